// Dialog edits without scrolling: typing and pasting are held to the visible area, text the
// program sets is taken whole, and a read-only edit takes no paste.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>

#include "platform/dialogs/dialog_edit.h"

namespace {

// Types, deletes and pastes into one-line and multi-line edits and checks which changes are taken.
// Two limits are at work, the area the edit can show and an optional number of characters, and
// user input past either is cut or refused. Text set by the program skips both, after which the
// user can still shorten it. Most tests type more than can fit and then check both sides of the
// limit: what was kept fits, and one more would not.
void Type(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    // Qt's key codes for letters are those of the capitals, so 'a' is sent as the A key with "a"
    // as its text. A line break goes as Return with a carriage return, as from a keyboard.
    const int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    const QString typed = c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QApplication::sendEvent(target, &press);
  }
}

void PressKey(QWidget* target, int key) {
  // Carries no text, which suits keys that act by their code alone, such as Backspace and Delete.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// Exposes the edit's own layout, to check that what the limit allows is what shows.
class InspectableTextEdit : public TextEdit {
 public:
  using TextEdit::TextEdit;
  int LaidOutBottom() const {
    // The last block's rectangle ends at its last line, so the margin below it is added to get the
    // full height of the content.
    return int(blockBoundingGeometry(document()->lastBlock()).translated(0, 0).bottom() +
               document()->documentMargin());
  }
};

class DialogEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 300);
    window_.show();
  }
  // The tests create their edits as locals with this window as parent. They are destroyed first
  // and leave the parent's child list, so the window does not delete them again.
  QWidget window_;
};

TEST_F(DialogEditTest, OneLineEditTakesNoMoreThanItsWidthShows) {
  LineEdit edit(&window_);
  edit.setGeometry(10, 10, 90, 24);
  edit.show();
  Type(&edit, QString(60, QLatin1Char('W')));
  const QString kept = edit.text();
  EXPECT_GT(kept.size(), 0);
  EXPECT_LT(kept.size(), 60);
  EXPECT_LE(edit.fontMetrics().horizontalAdvance(kept), edit.TextAreaWidth());
  // Together with the check above this pins the cut exactly: the kept text fits and a single
  // further W would not.
  EXPECT_GT(edit.fontMetrics().horizontalAdvance(kept + QLatin1Char('W')), edit.TextAreaWidth());
  Type(&edit, QStringLiteral("i"));
  EXPECT_EQ(edit.text(), kept) << "a narrow character that does not fit is refused too";
  EXPECT_TRUE(edit.IsModified());
}

TEST_F(DialogEditTest, TextSetByTheProgramIsWholeAndMayOnlyShrink) {
  LineEdit edit(&window_);
  edit.setGeometry(10, 10, 90, 24);
  edit.show();
  const std::string wide(40, 'M');
  edit.SetText(wide);
  EXPECT_EQ(edit.Text(), wide);
  EXPECT_FALSE(edit.IsModified());
  edit.setCursorPosition(40);
  Type(&edit, QStringLiteral("M"));
  EXPECT_EQ(edit.Text(), wide);
  // The 39 characters left are still too wide, but the change is accepted because it shortens the
  // text.
  PressKey(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), std::string(39, 'M'));
}

TEST_F(DialogEditTest, PasteTakesThePartThatFitsAndNothingWhenReadOnly) {
  LineEdit edit(&window_);
  edit.setGeometry(10, 10, 90, 24);
  edit.show();
  // Too long for the edit and followed by a second line, so the paste must be cut to the width and
  // must also stop at the line break.
  QApplication::clipboard()->setText(QString(80, QLatin1Char('x')) + QStringLiteral("\nsecond"));
  edit.SetText("ab");
  // The caret stands between a and b, so the pasted run has to end up between them, with room kept
  // for the b.
  edit.setCursorPosition(1);
  edit.PasteAtCaret();
  const QString pasted = edit.text();
  EXPECT_TRUE(pasted.startsWith(QStringLiteral("ax"))) << pasted.toStdString();
  EXPECT_TRUE(pasted.endsWith(QStringLiteral("xb"))) << pasted.toStdString();
  EXPECT_LE(edit.fontMetrics().horizontalAdvance(pasted), edit.TextAreaWidth());
  EXPECT_FALSE(pasted.contains(QStringLiteral("second")));

  edit.SetText("ab");
  edit.SetReadOnly(true);
  edit.PasteAtCaret();
  EXPECT_EQ(edit.Text(), "ab");

  TextEdit note(&window_);
  note.setGeometry(10, 50, 200, 100);
  note.SetText("kept");
  note.SetReadOnly(true);
  note.PasteAtCaret();
  EXPECT_EQ(note.Text(), "kept");
}

TEST_F(DialogEditTest, NoteWrapsAndTakesNoMoreLinesThanItsHeightShows) {
  InspectableTextEdit note(&window_);
  note.setGeometry(10, 10, 200, 100);
  note.show();
  for (int i = 0; i < 40; ++i) Type(&note, QStringLiteral("line\n"));
  const QString kept = note.toPlainText();
  const int lines = int(kept.count(QLatin1Char('\n'))) + 1;
  const int lineHeight = note.fontMetrics().lineSpacing();
  EXPECT_GT(lines, 1);
  EXPECT_LT(lines, 40);
  EXPECT_LE(note.TextHeight(), note.viewport()->height());
  // The edit's own layout agrees: the last line kept is inside the visible area and one more
  // would not be.
  EXPECT_LE(note.LaidOutBottom(), note.viewport()->height());
  // With the check above this shows the limit is tight: the last line fits and another one would
  // pass the bottom.
  EXPECT_GT(note.LaidOutBottom() + lineHeight, note.viewport()->height());

  // A long word wraps rather than scrolls, and stops at the bottom as well.
  InspectableTextEdit wrapped(&window_);
  wrapped.setGeometry(10, 120, 120, 60);
  wrapped.show();
  // There is no space to break at, so the text has to wrap inside the word.
  Type(&wrapped, QString(400, QLatin1Char('m')));
  EXPECT_GT(wrapped.toPlainText().size(), 0);
  EXPECT_LT(wrapped.toPlainText().size(), 400);
  EXPECT_LE(wrapped.LaidOutBottom(), wrapped.viewport()->height());
  // TextHeight, the height the edit reports, must agree with Qt's own layout even for wrapped
  // lines.
  EXPECT_EQ(wrapped.TextHeight(), wrapped.LaidOutBottom());
}

TEST_F(DialogEditTest, ATextLimitHoldsTypingAndPastingToThatManyCharacters) {
  LineEdit edit(&window_);
  edit.setGeometry(10, 10, 380, 24);
  edit.show();
  edit.SetTextLimit({5});
  Type(&edit, QStringLiteral("abcdefgh"));
  EXPECT_EQ(edit.Text(), "abcde") << "the width would show more";
  // Characters, not UTF-16 units: three characters outside the BMP still fit beside two.
  edit.SetText("ab");
  edit.setCursorPosition(2);
  // Each of these takes two UTF-16 units. Beside "ab", three of them make 5 characters but 8
  // units, so the fourth is the one dropped.
  QApplication::clipboard()->setText(QStringLiteral("\U0001F600\U0001F601\U0001F602\U0001F603"));
  edit.PasteAtCaret();
  EXPECT_EQ(edit.Text(), "ab\U0001F600\U0001F601\U0001F602");
  // Text the program sets is whole; the user may only shorten it.
  edit.SetText("abcdefg");
  Type(&edit, QStringLiteral("x"));
  EXPECT_EQ(edit.Text(), "abcdefg");
  // Six characters remain, still over the limit of 5; shortening is allowed all the same.
  PressKey(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.Text(), "abcdef");

  // A multi-line edit can count a line break as the two characters CR LF.
  TextEdit note(&window_);
  note.setGeometry(10, 50, 380, 200);
  note.show();
  note.SetTextLimit({10, 2});
  // "abcd" counts 4, the break 2 and "efgh" 4, which makes 10, so "ij" is refused.
  Type(&note, QStringLiteral("abcd\nefghij"));
  EXPECT_EQ(note.Text(), "abcd\nefgh");
  QApplication::clipboard()->setText(QStringLiteral("xyz"));
  note.PasteAtCaret();
  EXPECT_EQ(note.Text(), "abcd\nefgh");
  QTextCursor start = note.textCursor();
  start.setPosition(0);
  note.setTextCursor(start);
  // Removing the "a" brings the count down to 9, so only the x of "xyz" fits.
  PressKey(&note, Qt::Key_Delete);
  note.PasteAtCaret();
  EXPECT_EQ(note.Text(), "xbcd\nefgh");
}

TEST_F(DialogEditTest, RefusedTypingKeepsTheEarlierTextAndCaret) {
  TextEdit note(&window_);
  note.setGeometry(10, 10, 200, 60);
  note.show();
  for (int i = 0; i < 20; ++i) Type(&note, QStringLiteral("row\n"));
  const QString full = note.toPlainText();
  QTextCursor start = note.textCursor();
  start.setPosition(0);
  note.setTextCursor(start);
  // A break at the start would push the last line past the bottom, so it is refused and the caret
  // must stay at 0.
  Type(&note, QStringLiteral("\n"));
  EXPECT_EQ(note.toPlainText(), full);
  EXPECT_EQ(note.textCursor().position(), 0);
  // Two letters on the first row add no line, so they are accepted although the edit is full.
  Type(&note, QStringLiteral("ab"));
  EXPECT_EQ(note.toPlainText(), QStringLiteral("ab") + full);
}

}  // namespace
