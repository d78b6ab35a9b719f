// The menu "MainMenu".
#pragma once

#include <vector>

#include "platform/system/menu_data.h"

const std::vector<MenuEntry>& MainMenu();
