// Moved to fixtures/gif_writer.h, with the other writers of test pictures.
#pragma once

#include "fixtures/gif_writer.h"
