/*
 * Turns a dialog template into a live Qt dialog and runs it. The constructor fixes the font and
 * base units, then sizes the window and creates the controls, whose signals are wired to Command
 * and Notify by id. Execute runs Setup and then the modal loop, which EndDialog closes with the
 * result. The text, check and enable helpers look controls up by id and do nothing for an id they
 * cannot find.
 */
#include "platform/dialogs/dialog_builder.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/dialog_placement.h"
#include "platform/drawing/font_mapping.h"
#include "platform/drawing/geometry.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Qt::WindowFlags FlagsOf(std::uint32_t style) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  // The whole mask is compared because a caption style may span several bits, and sharing just one
  // of them must not give a title bar.
  if ((style & ws::kCaption) == ws::kCaption) {
    flags |= Qt::WindowTitleHint;
    if (style & ws::kSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  return flags;
}

bool TakesFocus(const QWidget* widget) {
  // Comparing meta-objects excludes only plain QFrame and QWidget objects; a cast would also
  // reject the controls derived from them.
  return !qobject_cast<const QLabel*>(widget) && !qobject_cast<const QGroupBox*>(widget) &&
         widget->metaObject() != &QFrame::staticMetaObject &&
         widget->metaObject() != &QWidget::staticMetaObject;
}

}  // namespace

TemplateDialog::TemplateDialog(QWidget* parent, const DialogTemplate& dialogTemplate)
    : QDialog(parent, FlagsOf(dialogTemplate.style)), templateId_(dialogTemplate.id) {
  setWindowTitle(ToQString(dialogTemplate.caption));
  QFont font(MapFaceName(dialogTemplate.fontFace));
  font.setPointSize(dialogTemplate.fontPoints);
  setFont(font);
  // The base units come from the dialog's font, so the font must be settled before any template
  // rectangle is converted to pixels.
  baseUnits_ = BaseUnitsOf(font);

  if (dialogTemplate.className == dlg_class::kGrayDialog) {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(RedOf(kLightGrey), GreenOf(kLightGrey), BlueOf(kLightGrey)));
    setPalette(grey);
    setAutoFillBackground(true);
  }

  const Rect frame = DialogUnitsToPixels(dialogTemplate.place, baseUnits_);
  if (dialogTemplate.style & ws::kThickFrame) {
    resize(frame.Width(), frame.Height());
  } else {
    setFixedSize(frame.Width(), frame.Height());
  }
  if (parent) move(parent->mapToGlobal(QPoint(frame.left, frame.top)));
  KeepOnScreen();

  BuildControls(dialogTemplate);
}

void TemplateDialog::KeepOnScreen() {
  const QRect window = frameGeometry();
  // No screen is found when the centre lies outside them all; the parent's screen, or the dialog's
  // own, then decides where the window goes.
  QScreen* screen = QGuiApplication::screenAt(window.center());
  if (!screen) screen = parentWidget() ? parentWidget()->screen() : this->screen();
  if (!screen) return;
  const QPoint place = PlaceOnScreen(window, screen->availableGeometry());
  if (place != window.topLeft()) move(place);
}

void TemplateDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed again here because the frame's real size may be known only once the window is shown,
  // and the dialog may have been moved since it was built.
  KeepOnScreen();
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::BuildControls(const DialogTemplate& dialogTemplate) {
  // Tab order follows the template's row order: each tab stop is chained to the one before it, and
  // the first is remembered for the initial focus.
  QWidget* previousTabStop = nullptr;
  for (const DialogControl& row : dialogTemplate.controls) {
    std::unique_ptr<QWidget> widget = CreateTemplateControl(row, this);
    const Rect place = DialogUnitsToPixels(row.place, baseUnits_);
    // A drop-down list's height in a template includes its dropped list; closed, the box is
    // as tall as its text.
    const bool dropDown = dynamic_cast<ComboBox*>(widget.get()) != nullptr;
    // The template height can only shrink here: a box given 100 pixels whose hint is 24 becomes 24
    // high, while one given 20 stays at 20.
    const int height = dropDown ? std::min(place.Height(), widget->sizeHint().height())
                                : place.Height();
    widget->setGeometry(place.left, place.top, place.Width(), height);
    // A hidden dialog keeps its children's resizes pending; edits lay out their text by their
    // size, so it is delivered now.
    QResizeEvent resized(widget->size(), QSize());
    QApplication::sendEvent(widget.get(), &resized);

    if (!TakesFocus(widget.get())) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else if (row.style & ws::kTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousTabStop) {
        QWidget::setTabOrder(previousTabStop, widget.get());
      } else {
        firstTabStop_ = widget.get();
      }
      previousTabStop = widget.get();
    } else {
      widget->setFocusPolicy(Qt::ClickFocus);
    }

    if (row.id != dlg_id::kNone) {
      // When an id occurs twice, emplace keeps the first control for lookups, though the later one
      // is still connected under the same id. The map holds bare pointers; ownership moves to
      // controls_ below.
      byId_.emplace(row.id, widget.get());
      Connect(row.id, widget.get());
    }
    controls_.push_back(std::move(widget));
  }
}

// Buttons report as commands, lists and combo boxes as notifications. Other kinds, such as labels,
// get no connection here.
void TemplateDialog::Connect(int id, QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { Command(id); });
  } else if (auto* list = dynamic_cast<ListBox*>(widget)) {
    connect(list, &QListWidget::itemSelectionChanged, this,
            [this, id] { Notify(id, ControlNotification::kSelectionChanged); });
    connect(list, &QListWidget::itemDoubleClicked, this,
            [this, id] { Notify(id, ControlNotification::kDoubleClicked); });
  } else if (auto* combo = dynamic_cast<ComboBox*>(widget)) {
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, id] { Notify(id, ControlNotification::kSelectionChanged); });
    connect(combo, &ComboBox::closedUp, this,
            [this, id] { Notify(id, ControlNotification::kCloseUp); });
  }
}

int TemplateDialog::Execute() {
  Setup();
  // SetupWindow may already have ended the dialog; entering the modal loop then would show a
  // dialog that is finished. The result comes from result_, which EndDialog sets in either case.
  if (!ended_) exec();
  return result_;
}

void TemplateDialog::Setup() {
  if (setupDone_) return;
  // Set before SetupWindow runs, so a nested call returns at once instead of setting up twice.
  setupDone_ = true;
  SetupWindow();
  // The first tab stop gets the focus only if SetupWindow gave it to no other control.
  if (!ended_ && firstTabStop_ && !focusWidget()) firstTabStop_->setFocus();
}

void TemplateDialog::Command(int id) {
  if (id == dlg_id::kOk || id == dlg_id::kCancel) EndDialog(id);
}

void TemplateDialog::EndDialog(int result) {
  // Both fields are set before done, which ends the modal loop and lets Execute read them.
  ended_ = true;
  result_ = result;
  done(result);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries the keypad modifier by nature, so it still counts as unmodified.
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (!enter || !plain) {
    QDialog::keyPressEvent(event);
    return;
  }
  // Enter clicks the focused push button, else the default button, else gives OK.
  int defaultId = dlg_id::kOk;
  // A focused button wins and ends the search. A visible default button replaces OK as the choice,
  // but when it is disabled the id becomes 0 and Enter does nothing. Without either, the initial
  // OK stands.
  for (const auto& [id, widget] : byId_) {
    auto* button = qobject_cast<QPushButton*>(widget);
    if (!button || button->isHidden()) continue;
    if (button == focusWidget()) {
      defaultId = id;
      break;
    }
    if (button->isDefault()) defaultId = button->isEnabled() ? id : 0;
  }
  if (defaultId != 0) Command(defaultId);
}

// QDialog calls this for Escape and for closing the window, so both take the same path as a Cancel
// button. EndDialog uses done, which does not come back here.
void TemplateDialog::reject() { Command(dlg_id::kCancel); }

QWidget* TemplateDialog::Control(int id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

EditControl* TemplateDialog::Edit(int id) const { return dynamic_cast<EditControl*>(Control(id)); }

std::string TemplateDialog::ControlText(int id) const {
  QWidget* widget = Control(id);
  // The edit is tried first, and a control of none of these kinds, or an unknown id, gives an
  // empty string.
  if (auto* edit = dynamic_cast<EditControl*>(widget)) return edit->Text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText().toStdString();
  return {};
}

void TemplateDialog::SetControlText(int id, std::string_view text) {
  QWidget* widget = Control(id);
  if (auto* edit = dynamic_cast<EditControl*>(widget)) {
    edit->SetText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(ToQString(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(ToQString(text));
  }
}

bool TemplateDialog::IsChecked(int id) const {
  // The cast gives null for a missing control as well as for one that is not a button, and both
  // read as unchecked.
  auto* button = qobject_cast<QAbstractButton*>(Control(id));
  return button && button->isChecked();
}

void TemplateDialog::SetChecked(int id, bool checked) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) button->setChecked(checked);
}

void TemplateDialog::EnableControl(int id, bool enabled) {
  if (QWidget* widget = Control(id)) widget->setEnabled(enabled);
}
