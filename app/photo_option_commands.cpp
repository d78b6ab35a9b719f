/*
 * Maps three menu commands to pointers to PhotoOptions members, so a caller can flip
 * options.*member without its own switch.
 */
#include "app/photo_option_commands.h"

#include "resources/commands.h"

bool PhotoOptions::*PhotoOptionOfCommand(int command) {
  switch (command) {
    case cmd::kFullColourPhotos: return &PhotoOptions::fullColour;
    case cmd::kSmoothScaling: return &PhotoOptions::smoothScaling;
    case cmd::kKeepProportions: return &PhotoOptions::keepProportions;
    default: return nullptr;
  }
}
