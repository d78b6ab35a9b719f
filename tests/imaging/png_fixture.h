// Moved to fixtures/png_fixture.h, with the other writers of test pictures.
#pragma once

#include "fixtures/png_fixture.h"
