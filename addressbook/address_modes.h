// The four modes of the address book dialog and what each makes of its eight push buttons.
#pragma once

#include <array>

enum class AddressMode { kBrowse = 1, kNew = 2, kUpdate = 3, kSearch = 4 };
enum class SearchPhase { kFirstSearch = 1, kNextSearch = 2 };

namespace address_button {
inline constexpr int kPrevious = 104;
inline constexpr int kNext = 107;
inline constexpr int kDelete = 105;
inline constexpr int kNewOk = 106;
inline constexpr int kUpdateOk = 110;
inline constexpr int kClose = 117;
inline constexpr int kSearch = 120;
inline constexpr int kHelp = 122;
}  // namespace address_button

struct ButtonState {
  int id = 0;
  bool enabled = false;
  const char* caption = nullptr;  // null: the caption stays as it is
};

// The buttons' states in a mode, in the order of the dialog's tab stops.
std::array<ButtonState, 8> ButtonsOf(AddressMode mode);
