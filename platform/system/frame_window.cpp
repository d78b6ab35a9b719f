#include "platform/system/frame_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {
// The bitmap for each scale of high-resolution screens, its pixels repeated rather than
// smoothed, so that the drawing stays sharp.
QIcon SharpIcon(const QPixmap& bitmap) {
  QIcon icon(bitmap);
  for (const int scale : {2, 3, 4}) {
    QPixmap scaled = bitmap.scaled(bitmap.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(scale);
    icon.addPixmap(scaled);
  }
  return icon;
}

QFont TenPointFont(const QFont& base) {
  QFont font = base;
  font.setPointSize(10);
  font.setBold(false);
  font.setItalic(false);
  return font;
}
}  // namespace

TextGadget::TextGadget(int widthInChars) {
  setFont(TenPointFont(font()));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  setFixedWidth(widthInChars * fontMetrics().averageCharWidth() + 2 * frameWidth() + 4);
}

void TextGadget::SetText(const std::string& text) { setText(QString::fromStdString(text)); }

void TextGadget::FitWidthTo(const std::string& text) {
  const int needed = fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 2 * frameWidth() + 8;
  if (needed > width()) setFixedWidth(needed);
}

FrameWindow::FrameWindow(const QString& caption, const std::vector<MenuEntry>& menu,
                         std::function<const char*(int)> hintOf)
    : hintOf_(std::move(hintOf)), controlBar_(new QToolBar(this)), pointer_(new PointerHider(this)),
      statusText_(new QLabel(this)) {
  setWindowTitle(caption);
  // The frame has no maximise box; it is shown maximised instead.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  for (const auto& entry : menu) {
    if (entry.IsPopup()) {
      QMenu* popup = menuBar()->addMenu(QString::fromStdString(entry.text));
      BuildMenu(popup, entry.items);
    } else if (!entry.separator) {
      menuBar()->addAction(ActionOf(entry.command, QString::fromStdString(entry.text)));
    }
  }

  controlBar_->setObjectName(QStringLiteral("controlBar"));
  controlBar_->setMovable(false);
  controlBar_->setFloatable(false);
  controlBar_->setFont(TenPointFont(font()));
  controlBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  controlBar_->setIconSize(QSize(50, 40));
  // A checked command shows its button pressed in, as a latched push button. Both looks have
  // the same border and padding, so a button keeps its size and place whatever is pressed;
  // pressed, the picture moves one pixel down and right.
  controlBar_->setStyleSheet(QStringLiteral(
      "QToolBar { spacing: 0px; padding: 0px; }"
      "QToolButton { border: 1px solid; border-color: #ffffff #404040 #404040 #ffffff;"
      " background: #d4d4d4; padding: 0px 1px 1px 0px; margin: 0px; }"
      "QToolButton:checked, QToolButton:pressed { border-color: #404040 #ffffff #ffffff #404040;"
      " background: #a0a0a0; padding: 1px 0px 0px 1px; }"));
  addToolBar(Qt::TopToolBarArea, controlBar_);

  statusBar()->setFont(TenPointFont(font()));
  statusBar()->setSizeGripEnabled(false);
  // A normal status-bar widget: a hint covers it while shown, and it is back once the hint goes.
  statusBar()->addWidget(statusText_, 1);
}

void FrameWindow::BuildMenu(QMenu* parent, const std::vector<MenuEntry>& items) {
  // States are asked for just before a menu opens.
  connect(parent, &QMenu::aboutToShow, this, &FrameWindow::UpdateCommandStates);
  for (const auto& item : items) {
    if (item.separator) {
      parent->addSeparator();
    } else if (item.IsPopup()) {
      BuildMenu(parent->addMenu(QString::fromStdString(item.text)), item.items);
    } else {
      parent->addAction(ActionOf(item.command, QString::fromStdString(item.text)));
    }
  }
}

QAction* FrameWindow::ActionOf(int command, const QString& text) {
  if (auto it = actions_.find(command); it != actions_.end()) {
    if (it->second->text().isEmpty()) it->second->setText(text);
    return it->second;
  }
  auto* action = new QAction(text, this);
  action->setData(command);
  const char* hint = hintOf_ ? hintOf_(command) : nullptr;
  // An empty tip still clears the status bar when the item is highlighted.
  action->setStatusTip(hint ? QString::fromUtf8(hint) : QString());
  connect(action, &QAction::triggered, this, [this, command] {
    if (!target_) return;
    target_->OnCommand(command);
    UpdateCommandStates();
  });
  actions_.emplace(command, action);
  return action;
}

QAction* FrameWindow::ActionFor(int command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

QWidget* FrameWindow::ButtonFor(int command) const {
  QAction* action = ActionFor(command);
  return action ? controlBar_->widgetForAction(action) : nullptr;
}

void FrameWindow::SetClient(QWidget* client, CommandTarget* target) {
  setCentralWidget(client);
  target_ = target;
  UpdateCommandStates();
}

void FrameWindow::AddButtonGadget(int command, const QPixmap& bitmap) {
  QAction* action = ActionOf(command, QString());
  action->setIcon(SharpIcon(bitmap));
  // The button's tooltip is its hint, as the status bar shows it.
  action->setToolTip(action->statusTip());
  // In the menu a checked item shows a check mark; with its icon it would show only the icon.
  action->setIconVisibleInMenu(false);
  controlBar_->addAction(action);
  if (auto* button = qobject_cast<QToolButton*>(controlBar_->widgetForAction(action))) {
    // The bitmap, its border and the one pixel it moves when pressed; the style's size hint
    // adds a margin that would push the last buttons off a 640-pixel bar.
    button->setFixedSize(controlBar_->iconSize() + QSize(3, 3));
    button->setAutoRaise(false);
  }
}

void FrameWindow::DropButtonHint() {
  const QString shown = statusBar()->currentMessage();
  // A menu's item hints stay while the menu is open.
  if (shown.isEmpty() || QApplication::activePopupWidget()) return;
  for (const auto& [command, action] : actions_) {
    if (action->statusTip() == shown && controlBar_->widgetForAction(action)) {
      statusBar()->clearMessage();
      return;
    }
  }
}

void FrameWindow::AddSeparatorGadget(int size) {
  auto* gap = new QWidget(controlBar_);
  gap->setFixedWidth(size);
  controlBar_->addWidget(gap);
}

void FrameWindow::AddTextGadget(TextGadget* gadget) { controlBar_->addWidget(gadget); }

void FrameWindow::SetCommandKeys(int command, const QList<QKeySequence>& keys) {
  QAction* action = ActionOf(command, QString());
  action->setShortcuts(keys);
  // The frame carries every keyed action, so its keys work with the menu bar hidden too.
  addAction(action);
}

void FrameWindow::SetStatusText(const QString& text) {
  if (text == statusText_->text()) return;
  statusText_->setText(text);
  DropButtonHint();
}

void FrameWindow::ShowMaximizedOnScreen() {
  // Without a window manager a maximise request does nothing; take the whole screen first.
  if (const QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
  showMaximized();
}

void FrameWindow::SetFullScreen(bool on) {
  menuBar()->setVisible(!on);
  controlBar_->setVisible(!on);
  statusBar()->setVisible(!on);
  if (on) {
    if (const QScreen* screen = this->screen()) setGeometry(screen->geometry());
    showFullScreen();
  } else {
    ShowMaximizedOnScreen();
  }
  pointer_->SetEnabled(on);
}

void FrameWindow::UpdateCommandStates() {
  if (!target_) return;
  for (auto& [command, action] : actions_) {
    const CommandState state = target_->QueryCommandState(command);
    action->setEnabled(state.enabled);
    action->setCheckable(state.checkable || state.checked);
    action->setChecked(state.checked);
  }
}

void FrameWindow::closeEvent(QCloseEvent* event) {
  if (target_ && !target_->CanClose()) {
    event->ignore();
    return;
  }
  event->accept();
}
