// The decorated frame: a main window with a menu, a control bar of gadgets and a status bar
// showing hints. Every menu item and button is an action carrying its command number; the
// command target executes commands and answers their enabled and checked state.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/system/menu_data.h"
#include "platform/system/pointer_hider.h"

class QToolBar;

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool checkable = false;  // the command can show itself checked, whether it is now or not
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual void OnCommand(int command) = 0;
  virtual CommandState QueryCommandState(int command) = 0;
  // Asked before the frame closes; false keeps it open.
  virtual bool CanClose() = 0;
};

// A text field of the control bar.
class TextGadget : public QLabel {
 public:
  // widthInChars average characters wide, with a recessed border and centred text.
  explicit TextGadget(int widthInChars);
  void SetText(const std::string& text);
  // Widens the gadget, if needed, so that text shows whole.
  void FitWidthTo(const std::string& text);
};

class FrameWindow : public QMainWindow {
  Q_OBJECT

 public:
  // hintOf gives the status-bar hint of a command, or null for none.
  FrameWindow(const QString& caption, const std::vector<MenuEntry>& menu,
              std::function<const char*(int)> hintOf);

  void SetClient(QWidget* client, CommandTarget* target);
  void AddButtonGadget(int command, const QPixmap& bitmap);
  void AddSeparatorGadget(int size);
  void AddTextGadget(TextGadget* gadget);  // the control bar takes ownership
  // Gives a command its keys, shown beside its menu item; a command without an item or button
  // is reached by its keys alone. Keys act while the frame is the active window, not while a
  // modal dialog is open.
  void SetCommandKeys(int command, const QList<QKeySequence>& keys);

  // The status bar's own text, shown whenever no hint is. A button's hint shows while the pointer
  // is on the button, until it leaves or this text changes (a new photo's name is news the
  // hint must not hide); a menu item's hint stays while its menu is open.
  void SetStatusText(const QString& text);
  QString StatusText() const { return statusText_->text(); }

  // Full screen: the frame covers its screen without caption, menu, control bar or status
  // bar, and the pointer hides after a while without movement; leaving it shows the frame
  // maximised with all of them again.
  void SetFullScreen(bool on);
  PointerHider& Pointer() { return *pointer_; }
  // Shows the frame maximised on its screen, also where no window manager maximises it.
  void ShowMaximizedOnScreen();

  QToolBar* ControlBar() const { return controlBar_; }
  // The one action of a command, shared by its menu item and its button; null if none.
  QAction* ActionFor(int command) const;
  QWidget* ButtonFor(int command) const;

  // Asks the command target for every command's state and shows it.
  void UpdateCommandStates();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // None: the control bar is always there, and a right click shows no menu to hide it.
  QMenu* createPopupMenu() override { return nullptr; }

 private:
  QAction* ActionOf(int command, const QString& text);
  // Clears the hint shown if it is a button's.
  void DropButtonHint();
  void BuildMenu(QMenu* parent, const std::vector<MenuEntry>& items);

  std::function<const char*(int)> hintOf_;
  QToolBar* controlBar_;
  PointerHider* pointer_;
  QLabel* statusText_;
  CommandTarget* target_ = nullptr;
  std::map<int, QAction*> actions_;
};
