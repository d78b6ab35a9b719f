// Moved to fixtures/exif_fixture.h, with the other writers of test pictures.
#pragma once

#include "fixtures/exif_fixture.h"
