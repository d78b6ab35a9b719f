// A menu described as data: popups and items with their command numbers.
#pragma once

#include <string>
#include <vector>

struct MenuEntry {
  std::string text;              // with "&" before the mnemonic letter
  int command = 0;               // 0 for a popup or a separator
  std::vector<MenuEntry> items;  // a popup's items
  bool separator = false;

  bool IsPopup() const { return !items.empty(); }
};
