// The main window's command table: every menu item and key names a command the window has.
#include <gtest/gtest.h>

#include "app/calendar_window.h"
#include "resources/command_keys.h"
#include "resources/main_menu.h"

namespace {

void AddCommands(const std::vector<MenuEntry>& entries, std::vector<int>& commands) {
  for (const MenuEntry& entry : entries) {
    if (entry.command != 0) commands.push_back(entry.command);
    AddCommands(entry.items, commands);
  }
}

TEST(CommandTable, EveryMenuItemAndKeyIsACommandOfTheWindow) {
  std::vector<int> commands;
  AddCommands(MainMenu(), commands);
  for (const CommandKeys& keys : MainWindowKeys()) commands.push_back(keys.command);
  ASSERT_GT(commands.size(), 30u);
  for (const int command : commands) {
    EXPECT_TRUE(CalendarWindow::HandlesCommand(command)) << command;
  }
  EXPECT_FALSE(CalendarWindow::HandlesCommand(0));
  EXPECT_FALSE(CalendarWindow::HandlesCommand(9999));
}

}  // namespace
