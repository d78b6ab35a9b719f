/*
 * Holds the main window's shortcut table, built on the first call and shared by later ones. Order
 * within a row matters: Left comes before PageUp, so Left is the key the menu shows.
 */
#include "resources/command_keys.h"

#include "resources/commands.h"

const std::vector<CommandKeys>& MainWindowKeys() {
  static const std::vector<CommandKeys> keys{
      {cmd::kPreviousPhoto, {QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_PageUp)}},
      {cmd::kNextPhoto, {QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_PageDown)}},
      {cmd::kFullScreen, {QKeySequence(Qt::Key_F11)}},
      {cmd::kLeaveFullScreen, {QKeySequence(Qt::Key_Escape)}},
      {cmd::kPrintCalendar, {QKeySequence(Qt::CTRL | Qt::Key_P)}},
      {cmd::kHelpContents, {QKeySequence(Qt::Key_F1)}},
      {cmd::kCalendarToday, {QKeySequence(Qt::Key_Home)}},
  };
  return keys;
}
