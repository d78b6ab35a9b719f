// The Format popup's photo option items: which option each command turns on and off.
#pragma once

#include "imaging/photo_options.h"

// The option a command toggles ("Full colour photos", "Smooth scaling", "Keep proportions"), or
// null for any other command.
bool PhotoOptions::*PhotoOptionOfCommand(int command);
