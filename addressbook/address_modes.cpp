/*
 * Works out from the mode alone which of the eight buttons are enabled and what they say; a null
 * caption means that the one showing stays.
 */
#include "addressbook/address_modes.h"

std::array<ButtonState, 8> ButtonsOf(AddressMode mode) {
  using namespace address_button;
  const bool browse = mode == AddressMode::kBrowse;
  // Disabled buttons keep their captions; Help stays enabled with its caption in every mode.
  auto browseOnly = [browse](int id, const char* caption) {
    return ButtonState{id, browse, browse ? caption : nullptr};
  };
  auto ownMode = [mode, browse](int id, AddressMode own, const char* browseCaption,
                                const char* ownCaption) {
    // In Browse each of the three can start its mode. Later only the mode's own button is enabled:
    // in kNew, New reads "Ok" while Update and Search are disabled.
    if (browse) return ButtonState{id, true, browseCaption};
    return mode == own ? ButtonState{id, true, ownCaption} : ButtonState{id, false, nullptr};
  };
  // This button stays enabled throughout, and its caption says what a press ends: the dialog in
  // Browse, otherwise the mode.
  const char* closeCaption = browse                         ? "Close"
                             : mode == AddressMode::kSearch ? "End Search"
                                                            : "Cancel";
  return {
      browseOnly(kPrevious, "<<"),
      browseOnly(kNext, ">>"),
      browseOnly(kDelete, "Delete"),
      ownMode(kNewOk, AddressMode::kNew, "New", "Ok"),
      ownMode(kUpdateOk, AddressMode::kUpdate, "Update", "Ok"),
      ButtonState{kHelp, true, browse ? "Help" : nullptr},
      ButtonState{kClose, true, closeCaption},
      ownMode(kSearch, AddressMode::kSearch, "Search", "Start Search"),
  };
}
