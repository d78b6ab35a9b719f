// Moved to fixtures/bmp_fixture.h, with the other writers of test pictures.
#pragma once

#include "fixtures/bmp_fixture.h"
