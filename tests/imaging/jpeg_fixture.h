// Moved to fixtures/jpeg_fixture.h, with the other writers of test pictures.
#pragma once

#include "fixtures/jpeg_fixture.h"
