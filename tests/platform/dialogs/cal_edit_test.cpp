// TCalEdit: a left-button drag copies the selection on release (emptying the clipboard even
// when nothing is selected), a right click pastes at the caret, nothing in a read-only edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include "platform/dialogs/dialog_builder.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/cal_edit.h"

namespace {

// Drives TCalEdit with synthetic mouse events on a dialog that has a one-line and a multi-line
// edit, then reads the clipboard and the edit texts. The fixture shows the dialog, fills the line
// edit and puts a known word on the clipboard before a test starts, so an untouched clipboard can
// be told from an emptied or overwritten one. Drag positions come from the widgets' own caret
// geometry, so they follow whatever font is in use.
constexpr int kLine = 101;
constexpr int kNote = 102;

DialogTemplate EditsTemplate() {
  constexpr std::uint32_t kEdit = ws::kChild | ws::kVisible | ws::kTabStop | ws::kBorder;
  return {50, dlg_class::kGrayDialog, "Edits", {0, 0, 200, 120}, "MS Sans Serif", 8,
          ws::kPopup | ws::kCaption,
          {{kLine, dlg_class::kEdit, "", {5, 5, 150, 12}, kEdit},
           {kNote, dlg_class::kEdit, "", {5, 25, 150, 60}, kEdit | es::kMultiLine | es::kWantReturn}}};
}

// A dialog with a TCalEdit on each of its two edits.
class EditsDialog : public TemplateDialog {
 public:
  // The base is constructed before the members, so both edits already exist when each TCalEdit is
  // given the dialog and a control id.
  EditsDialog() : TemplateDialog(nullptr, EditsTemplate()), line(*this, kLine), note(*this, kNote) {}
  TCalEdit line;
  TCalEdit note;
};

// button is the one that changed and buttons are those held after the event: Left/Left for a
// press, None/Left for a move, Left/None for a release. sendEvent delivers before returning, so
// the event can live on the stack and its effects can be checked at once.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(target, &event);
}

// The point of the line edit at which the caret goes before character index.
QPoint PointBefore(QLineEdit* edit, int index) {
  // Scans from the left edge and stops at the first pixel whose caret position is index; if there
  // is none, the left edge is returned.
  for (int x = 0; x < edit->width(); ++x) {
    if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == index) return {x, edit->height() / 2};
  }
  return {0, edit->height() / 2};
}

void Drag(QWidget* target, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
  // The left button must still be among those held, or the edit would not treat the move as part
  // of a selection.
  SendMouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
  SendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

class CalEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.show();
    dialog_.SetControlText(kLine, "hello world");
    line_ = dialog_.ControlAs<QLineEdit>(kLine);
    QApplication::clipboard()->setText(QStringLiteral("before"));
  }
  QString Clipboard() const { return QApplication::clipboard()->text(); }

  EditsDialog dialog_;
  QLineEdit* line_ = nullptr;
};

TEST_F(CalEditTest, DraggingOverTextCopiesItWhenTheButtonIsReleased) {
  Drag(line_, PointBefore(line_, 0), PointBefore(line_, 5));
  EXPECT_EQ(line_->selectedText(), QStringLiteral("hello"));
  EXPECT_EQ(Clipboard(), QStringLiteral("hello"));
  EXPECT_FALSE(dialog_.line.Dragging());
}

TEST_F(CalEditTest, ADragThatSelectsNothingStillEmptiesTheClipboard) {
  // Press, move and release at one point: the move makes this a drag although no text gets
  // selected.
  Drag(line_, PointBefore(line_, 3), PointBefore(line_, 3));
  EXPECT_FALSE(line_->hasSelectedText());
  EXPECT_EQ(Clipboard(), QString());
}

TEST_F(CalEditTest, AClickOrADragWithShiftOrCtrlLeavesTheClipboard) {
  // There is no move between press and release here, which is what separates a click from the
  // empty drag above.
  SendMouse(line_, QEvent::MouseButtonPress, PointBefore(line_, 2), Qt::LeftButton, Qt::LeftButton);
  SendMouse(line_, QEvent::MouseButtonRelease, PointBefore(line_, 2), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Clipboard(), QStringLiteral("before"));
  for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier}) {
    Drag(line_, PointBefore(line_, 0), PointBefore(line_, 5), held);
    EXPECT_EQ(Clipboard(), QStringLiteral("before"));
  }
}

TEST_F(CalEditTest, RightClickPastesAtTheCaretReplacingTheSelection) {
  line_->setCursorPosition(5);
  // The click lies at index 8 but the caret stays at 5, so the text becomes "hello" + "before" + "
  // world".
  SendMouse(line_, QEvent::MouseButtonPress, PointBefore(line_, 8), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(line_->text(), QStringLiteral("hellobefore world"));
  line_->setSelection(0, 5);
  QApplication::clipboard()->setText(QStringLiteral("HI"));
  // The selection 0 to 5 covers "hello", which "HI" replaces.
  SendMouse(line_, QEvent::MouseButtonPress, PointBefore(line_, 8), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(line_->text(), QStringLiteral("HIbefore world"));
  // With a context menu allowed, the right click could open the edit's menu as well as paste.
  EXPECT_EQ(line_->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(CalEditTest, RightClickInAReadOnlyEditPastesNothing) {
  dialog_.Edit(kLine)->SetReadOnly(true);
  dialog_.Edit(kNote)->SetReadOnly(true);
  line_->setCursorPosition(5);
  SendMouse(line_, QEvent::MouseButtonPress, PointBefore(line_, 5), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(line_->text(), QStringLiteral("hello world"));
  QWidget* noteArea = dialog_.Edit(kNote)->MouseTarget();
  SendMouse(noteArea, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(dialog_.ControlText(kNote), "");
}

TEST_F(CalEditTest, TheNoteCopiesAndPastesThroughItsTextArea) {
  auto* note = dialog_.ControlAs<QPlainTextEdit>(kNote);
  dialog_.SetControlText(kNote, "first line\nsecond");
  QTextCursor at = note->textCursor();
  at.setPosition(0);
  // cursorRect gives viewport coordinates, so the mouse events below go to the viewport and not to
  // the edit itself.
  const QPoint start = note->cursorRect(at).center();
  at.setPosition(5);
  const QPoint end = note->cursorRect(at).center();
  Drag(note->viewport(), start, end);
  EXPECT_EQ(Clipboard(), QStringLiteral("first"));

  at.setPosition(int(note->toPlainText().size()));
  note->setTextCursor(at);
  // The click falls at index 5 while the caret is at the end, so the paste must land after
  // "second".
  SendMouse(note->viewport(), QEvent::MouseButtonPress, end, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(note->toPlainText(), QStringLiteral("first line\nsecondfirst"));
}

}  // namespace
