/*
 * Turns a row of a dialog template into the Qt widget that stands for its class and style.
 * CreateTemplateControl has MakeClassControl choose a maker by class name and, for buttons, by
 * button kind, then applies the disabled and hidden styles, which hold for every class. The widget
 * is a child of the given parent and is owned by the returned pointer too, so that pointer must be
 * released or destroyed before the parent deletes its children. The check, list and combo boxes at
 * the end add what the dialogs need beyond Qt's own widgets.
 */
#include "platform/dialogs/dialog_controls.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/drawing/bitmap_resource.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/system/name_order.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Where a list box item keeps the bytes it was added with.
constexpr int kBytesRole = Qt::UserRole + 1;

bool Is(const DialogControl& control, const char* className) {
  return control.className == className;
}

std::unique_ptr<QWidget> MakeButton(const DialogControl& control, QWidget* parent) {
  auto button = std::make_unique<QPushButton>(parent);
  // Only the template's default button is the default: Enter with none gives OK, and the
  // dialog, not the button, answers Enter on a focused button.
  button->setAutoDefault(false);
  // The kinds are values within the masked bits, not separate flags, so the masked style is
  // compared for equality.
  button->setDefault((control.style & bs::kKindMask) == bs::kDefPushButton);
  if (!Is(control, dlg_class::kBorButton)) {
    button->setText(ToQString(control.text));
    return button;
  }
  // The custom buttons OK, Cancel and Help carry the style's standard pictures.
  struct Face {
    int id;
    const char* text;
    QStyle::StandardPixmap icon;
  };
  static constexpr Face kFaces[] = {{dlg_id::kOk, "OK", QStyle::SP_DialogOkButton},
                                    {dlg_id::kCancel, "Cancel", QStyle::SP_DialogCancelButton},
                                    {dlg_id::kHelp, "Help", QStyle::SP_DialogHelpButton}};
  // Set first, so that an id outside the table keeps the template's text; a row with id
  // dlg_id::kOk and the text "Accept" ends up showing "OK".
  button->setText(ToQString(control.text));
  for (const Face& face : kFaces) {
    if (face.id == control.id) {
      button->setText(QString::fromLatin1(face.text));
      button->setIcon(button->style()->standardIcon(face.icon, nullptr, button.get()));
    }
  }
  return button;
}

std::unique_ptr<QWidget> MakeLabel(const DialogControl& control, QWidget* parent) {
  auto label = std::make_unique<QLabel>(parent);
  // Texts are shown as typed: never read as markup.
  label->setTextFormat(Qt::PlainText);
  const std::uint32_t kind = control.style & ss::kKindMask;
  if (kind == ss::kIcon) {
    // For this kind the row's text is the name of a bitmap, not a caption, so the label returns
    // before any text handling.
    label->setPixmap(LoadBitmapResource(control.text.c_str()));
    return label;
  }
  label->setWordWrap(true);
  const Qt::Alignment horizontal = kind == ss::kCenter  ? Qt::AlignHCenter
                                   : kind == ss::kRight ? Qt::AlignRight
                                                        : Qt::AlignLeft;
  // QLabel centres its text vertically by default; a template's text starts at the top of its
  // rectangle.
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setText(ToQString(control.text));
  return label;
}

std::unique_ptr<QWidget> MakeShade(const DialogControl& control, QWidget* parent) {
  const std::uint32_t kind = control.style & shade::kKindMask;
  // A plain QFrame draws no caption, so a frame with text becomes a group box. Without text it
  // falls through to the sunken box below, as does any kind that is not a line.
  if (kind == shade::kFrame && !control.text.empty()) {
    return std::make_unique<QGroupBox>(ToQString(control.text), parent);
  }
  auto frame = std::make_unique<QFrame>(parent);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setFrameShape(kind == shade::kVerticalLine     ? QFrame::VLine
                       : kind == shade::kHorizontalLine ? QFrame::HLine
                                                        : QFrame::Box);
  return frame;
}

// Read-only holds back the user alone: the program can still fill either kind of edit through
// SetText.
std::unique_ptr<QWidget> MakeEdit(const DialogControl& control, QWidget* parent) {
  const bool border = control.style & ws::kBorder;
  const bool readOnly = control.style & es::kReadOnly;
  if (control.style & es::kMultiLine) {
    auto edit = std::make_unique<TextEdit>(parent);
    if (!border) edit->setFrameShape(QFrame::NoFrame);
    edit->setReadOnly(readOnly);
    return edit;
  }
  auto edit = std::make_unique<LineEdit>(parent);
  edit->setFrame(border);
  edit->setReadOnly(readOnly);
  return edit;
}

std::unique_ptr<QWidget> MakeListBox(const DialogControl& control, QWidget* parent) {
  auto list = std::make_unique<ListBox>(parent, control.style & lbs::kSort);
  // A bar the style does not ask for is switched off, not merely hidden until needed, so a long
  // list without it shows none.
  list->setVerticalScrollBarPolicy((control.style & ws::kVScroll) ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
  list->setHorizontalScrollBarPolicy((control.style & ws::kHScroll) ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
  if (!(control.style & ws::kBorder)) list->setFrameShape(QFrame::NoFrame);
  return list;
}

std::unique_ptr<QWidget> MakeDateBox(QWidget* parent) {
  auto box = std::make_unique<QDateEdit>(parent);
  box->setCalendarPopup(true);
  box->setDisplayFormat(QStringLiteral("MMMM d, yyyy"));
  // Qt shows the special text only while the date equals the minimum, so the minimum and the
  // starting date must both be kNoDate. January 1, 1900 reads "None", and the day after reads as a
  // date.
  box->setMinimumDate(kNoDate);
  box->setSpecialValueText(QStringLiteral("None"));
  box->setDate(kNoDate);
  return box;
}

// The order of the tests matters: one button class covers push buttons, check boxes and group
// boxes, so its special kinds are picked out before the general case makes a push button.
std::unique_ptr<QWidget> MakeClassControl(const DialogControl& control, QWidget* parent) {
  const std::uint32_t buttonKind = control.style & bs::kKindMask;
  if (Is(control, dlg_class::kBorButton)) return MakeButton(control, parent);
  if (Is(control, dlg_class::kBorCheck) ||
      (Is(control, dlg_class::kButton) &&
       (buttonKind == bs::kCheckBox || buttonKind == bs::kAutoCheckBox))) {
    // The kind decides only whether a click toggles the box. A kBorCheck row becomes a check box
    // whatever its kind, but toggles itself only with kAutoCheckBox.
    auto box = std::make_unique<CheckBox>(parent, buttonKind == bs::kAutoCheckBox);
    box->setText(ToQString(control.text));
    return box;
  }
  if (Is(control, dlg_class::kButton) && buttonKind == bs::kGroupBox) {
    return std::make_unique<QGroupBox>(ToQString(control.text), parent);
  }
  if (Is(control, dlg_class::kButton)) return MakeButton(control, parent);
  if (Is(control, dlg_class::kBorStatic) || Is(control, dlg_class::kStatic)) {
    return MakeLabel(control, parent);
  }
  if (Is(control, dlg_class::kBorShade)) return MakeShade(control, parent);
  if (Is(control, dlg_class::kEdit)) return MakeEdit(control, parent);
  if (Is(control, dlg_class::kListBox)) return MakeListBox(control, parent);
  if (Is(control, dlg_class::kComboBox)) {
    return std::make_unique<ComboBox>(parent, control.style & cbs::kSort);
  }
  if (Is(control, dlg_class::kDateBox)) return MakeDateBox(parent);
  // A custom control, or a class this program does not draw: an empty placeholder.
  return std::make_unique<QWidget>(parent);
}

}  // namespace

CheckBox::CheckBox(QWidget* parent, bool toggledByClick)
    : QCheckBox(parent), toggledByClick_(toggledByClick) {}

// Qt calls this during a click, before it emits clicked. Doing nothing leaves the state as it was
// while the signal still goes out, so the program can answer the click by setting the state.
void CheckBox::nextCheckState() {
  if (toggledByClick_) QCheckBox::nextCheckState();
}

ListBox::ListBox(QWidget* parent, bool sorted) : QListWidget(parent), sorted_(sorted) {}

int ListBox::AddString(std::string_view text) {
  const QString value = DisplayName(text);
  // The binary search relies on the items already being in CompareNames order, so a sorted list
  // must not be filled or reordered by other means. With "apple" and "Cherry" held, "banana" is
  // first compared with "Cherry" (high becomes 1), then with "apple" (low becomes 1), and goes in
  // at 1. A duplicate goes after its equals.
  const int position =
      sorted_ ? SortedInsertPosition(value, count(), [this](int i) { return item(i)->text(); },
                                     CompareNames)
              : count();
  auto* entry = new QListWidgetItem(value);
  // The size is passed along because a string_view need not end in a zero byte.
  entry->setData(kBytesRole, QByteArray(text.data(), qsizetype(text.size())));
  // The list takes ownership of the entry here.
  insertItem(position, entry);
  return position;
}

std::string ListBox::TextAt(int index) const {
  // item() gives null for an index outside the list, -1 included, so the result of Selected can be
  // passed on unchecked.
  const QListWidgetItem* entry = item(index);
  if (!entry) return std::string();
  const QVariant bytes = entry->data(kBytesRole);
  return bytes.isValid() ? bytes.toByteArray().toStdString() : entry->text().toStdString();
}

int ListBox::Selected() const {
  // The selection is asked, not the current row, since Qt can have a current item that is not
  // selected.
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

ComboBox::ComboBox(QWidget* parent, bool sorted) : QComboBox(parent), sorted_(sorted) {}

// Only the decoded text is kept here, without the original bytes a list box stores, so TextAt
// returns that text encoded again as UTF-8.
int ComboBox::AddString(std::string_view text) {
  const QString value = ToQString(text);
  const int position =
      sorted_ ? SortedInsertPosition(value, count(), [this](int i) { return itemText(i); },
                                     CompareNames)
              : count();
  // Qt makes the first item put into an empty box the current one, so filling a box also selects
  // something.
  insertItem(position, value);
  return position;
}

std::string ComboBox::TextAt(int index) const {
  // An index of -1, which Qt gives for a box with no current item, yields an empty string.
  return index >= 0 && index < count() ? itemText(index).toStdString() : std::string();
}

void ComboBox::hidePopup() {
  // Qt also hides the popup when the box itself is hidden; only a list that was open closes up.
  const bool wasOpen = view() && view()->window()->isVisible();
  // The open state has to be read before this call, which takes the list off the screen.
  QComboBox::hidePopup();
  if (wasOpen) emit closedUp();
}

std::unique_ptr<QWidget> CreateTemplateControl(const DialogControl& control, QWidget* parent) {
  auto widget = MakeClassControl(control, parent);
  if (control.style & ws::kDisabled) widget->setEnabled(false);
  // Visibility is a style the row must carry: without kVisible the widget is hidden explicitly,
  // and Qt then leaves it hidden when the parent is shown.
  if (!(control.style & ws::kVisible)) widget->hide();
  return widget;
}
