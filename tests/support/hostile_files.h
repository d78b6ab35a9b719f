// Moved to fixtures/hostile_files.h, with the other writers of test pictures.
#pragma once

#include "fixtures/hostile_files.h"
