// The keys of the main window's commands. Each is shown beside its menu item where the command
// has one; commands without an item are reached by their keys alone.
#pragma once

#include <QKeySequence>
#include <QList>

#include <vector>

struct CommandKeys {
  int command;
  QList<QKeySequence> keys;  // the first is the one shown in the menu
};

const std::vector<CommandKeys>& MainWindowKeys();
