/*
 * Holds what the user types or pastes into an edit to its visible area and its text limit.
 * LineEdit refuses a change beforehand, through a validator that asks Accepts; TextEdit lets the
 * change reach the document, then KeepToVisibleArea measures it and takes it back if it is too
 * much. Both remember the size of the last accepted text, so an oversized text set by the program
 * stays and can be shortened. Pasting first cuts the clipboard's text to the longest prefix that
 * passes the same tests.
 */
#include "platform/dialogs/dialog_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Inner horizontal margin QLineEdit keeps on each side of its text, and the caret's width.
constexpr int kLineEditInnerMargin = 2;
constexpr int kCaretWidth = 1;

// The longest prefix of addition whose insertion still fits, by fits(prefix); the test is
// monotonic in the prefix length, so a binary search finds it.
template <typename Fits>
QString LongestFittingPrefix(const QString& addition, Fits fits) {
  // A prefix of low characters is known to fit, or is empty and taken to fit untested; nothing
  // longer than high does. If 6 of 10 characters fit, the search tries 5, 8, 6 and 7 and ends at
  // 6.
  qsizetype low = 0;
  qsizetype high = addition.size();
  while (low < high) {
    // Rounded up, because low = mid would never advance with low 3 and high 4 if mid came out as
    // 3.
    const qsizetype mid = (low + high + 1) / 2;
    if (fits(addition.left(mid))) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // A prefix never ends inside a surrogate pair.
  if (low > 0 && low < addition.size() && addition[low - 1].isHighSurrogate()) --low;
  return addition.left(low);
}

// Height of text wrapped as the plain-text edit lays it out: each paragraph in lines of the
// available width with the leading included, and the document margin above and below.
int WrappedHeight(const QString& text, const QFont& font, qreal width, qreal margin) {
  // At least one pixel, so that a viewport narrower than its margins still gives a usable line
  // width.
  const qreal lineWidth = std::max<qreal>(1, width - 2 * margin);
  qreal height = 0;
  // An empty paragraph still gets one line from the layout, so "a\n\nb" counts three lines and a
  // trailing break adds one.
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLeadingIncluded(true);
      // The width lays the line out, so it must be set before the height is read.
      line.setLineWidth(lineWidth);
      height += line.height();
    }
    layout.endLayout();
  }
  // Adding 0.5 before the cast rounds to the nearest pixel: 41.6 with margins of 4 makes 49.6 and
  // returns 50.
  return int(height + 2 * margin + 0.5);
}

}  // namespace

// With a lineBreakWidth of 2, "ab\nc" counts 2 + 2 + 1 = 5. A character stored as a surrogate pair
// counts once, and so does an unpaired half.
int LimitedLength(const QString& text, const TextLimit& limit) {
  int length = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The second half of a surrogate pair belongs to the character before it.
    if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) continue;
    length += text[i] == QLatin1Char('\n') ? limit.lineBreakWidth : 1;
  }
  return length;
}

// Refuses every change of a LineEdit's text that would not fit its width.
class FitWidthValidator : public QValidator {
 public:
  explicit FitWidthValidator(LineEdit& edit) : QValidator(nullptr), edit_(edit) {}
  // Answers Invalid rather than Intermediate, since QLineEdit lets a user's edit stand when it is
  // Intermediate.
  State validate(QString& input, int&) const override {
    return edit_.Accepts(input) ? Acceptable : Invalid;
  }

 private:
  // The edit owns this validator, so the reference stays good for as long as the validator is
  // used.
  LineEdit& edit_;
};

LineEdit::LineEdit(QWidget* parent)
    : QLineEdit(parent), validator_(std::make_unique<FitWidthValidator>(*this)) {
  setValidator(validator_.get());
  // The text held is only known here: while a change is checked, text() already gives it.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The allowance shrinks with the text: in an edit 200 pixels wide, a program text of 300 cut
    // by the user to 250 cannot grow past 250 again.
    acceptedWidth_ = fontMetrics().horizontalAdvance(text);
    acceptedLength_ = LimitedLength(text, limit_);
  });
}

// Defined here because destroying the unique_ptr needs the complete FitWidthValidator, which the
// header only declares.
LineEdit::~LineEdit() = default;

std::string LineEdit::Text() const { return text().toStdString(); }

void LineEdit::SetText(std::string_view text) {
  const QString value = ToQString(text);
  // Measured before setText, which consults the validator: the new text then passes as no wider
  // and no longer than the accepted one, whatever its size.
  acceptedWidth_ = fontMetrics().horizontalAdvance(value);
  acceptedLength_ = LimitedLength(value, limit_);
  setText(value);
  setModified(false);
}

void LineEdit::SetTextLimit(const TextLimit& limit) {
  limit_ = limit;
  // Counted again because the new limit may weigh line breaks differently. A text already over the
  // limit is kept.
  acceptedLength_ = LimitedLength(text(), limit_);
}

int LineEdit::TextAreaWidth() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                             .marginsRemoved(textMargins());
  // A contents rectangle of 100 pixels leaves 100 - 4 - 1 = 95 for text.
  return contents.width() - 2 * kLineEditInnerMargin - kCaretWidth;
}

bool LineEdit::Accepts(const QString& text) const {
  const int width = fontMetrics().horizontalAdvance(text);
  if (width > std::max(TextAreaWidth(), acceptedWidth_)) return false;
  // With a limit of 10 and a program text of 14 characters, an edit may leave 14 but not 15.
  return limit_.characters == 0 ||
         LimitedLength(text, limit_) <= std::max(limit_.characters, acceptedLength_);
}

void LineEdit::PasteAtCaret() {
  if (isReadOnly()) return;
  QString addition = QApplication::clipboard()->text();
  // A one-line edit takes the first line of the clipboard's text.
  addition = addition.left(addition.indexOf(QLatin1Char('\n'))).remove(QLatin1Char('\r'));
  if (addition.isEmpty()) return;
  const QString current = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? int(selectedText().size()) : 0;
  const QString fitting = LongestFittingPrefix(addition, [&](const QString& prefix) {
    // Tried on a copy with the selection already replaced, so the room the selection frees is
    // counted.
    return Accepts(QString(current).replace(start, length, prefix));
  });
  insert(fitting);
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
  // Qt's own paste would offer the whole clipboard text to the validator, which would refuse it
  // entirely if it were too wide.
  if (event->matches(QKeySequence::Paste)) {
    PasteAtCaret();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

TextEdit::TextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  // The signal arrives after the document has changed, so the slot can only accept the new text or
  // undo it.
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) { KeepToVisibleArea(position, removed, added); });
}

std::string TextEdit::Text() const { return toPlainText().toStdString(); }

void TextEdit::SetText(std::string_view text) {
  // Keeps KeepToVisibleArea from judging the program's text, which is taken whole.
  restoring_ = true;
  setPlainText(ToQString(text));
  restoring_ = false;
  // Read back from the document, so that later comparisons use the document's own form of the
  // text.
  acceptedText_ = toPlainText();
  acceptedHeight_ = TextHeight();
  document()->setModified(false);
}

int TextEdit::TextHeight() const {
  return WrappedHeight(toPlainText(), font(), viewport()->width(), document()->documentMargin());
}

bool TextEdit::WithinLimit(const QString& text) const {
  return limit_.characters == 0 ||
         LimitedLength(text, limit_) <=
             std::max(limit_.characters, LimitedLength(acceptedText_, limit_));
}

void TextEdit::KeepToVisibleArea(int position, int removed, int added) {
  // The repairs below change the document and so emit the same signal; without this guard they
  // would be judged in turn.
  if (restoring_) return;
  const int height = TextHeight();
  // With a viewport of 60 pixels and an accepted height of 90, a result of 90 stays and one of 105
  // is undone.
  if ((height <= viewport()->height() || height <= acceptedHeight_) &&
      WithinLimit(toPlainText())) {
    acceptedText_ = toPlainText();
    acceptedHeight_ = height;
    return;
  }
  // Undo just this change, leaving the caret where the change began.
  restoring_ = true;
  QTextCursor cursor(document());
  // The reported counts are trusted only if they explain the new length: 10 accepted characters
  // with 2 removed and 5 added must give 13. Otherwise the whole accepted text is put back.
  if (acceptedText_.size() - removed + added == toPlainText().size()) {
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    // The removed characters are gone from the document, so they come from the accepted text,
    // where they stood at the same position.
    cursor.insertText(acceptedText_.mid(position, removed));
    cursor.setPosition(position);
  } else {
    setPlainText(acceptedText_);
    cursor.movePosition(QTextCursor::End);
  }
  setTextCursor(cursor);
  restoring_ = false;
}

void TextEdit::PasteAtCaret() {
  if (isReadOnly()) return;
  // Dropping the CR turns each CR LF into the single break the document uses.
  const QString addition = QApplication::clipboard()->text().remove(QLatin1Char('\r'));
  if (addition.isEmpty()) return;
  const QTextCursor cursor = textCursor();
  const QString current = toPlainText();
  const int start = cursor.selectionStart();
  const int length = cursor.selectionEnd() - start;
  const qreal width = viewport()->width();
  const qreal margin = document()->documentMargin();
  // The same bounds as in KeepToVisibleArea, which judges the insertion again; looser ones here
  // would get the paste undone.
  const int limit = std::max(viewport()->height(), acceptedHeight_);
  const QString fitting = LongestFittingPrefix(addition, [&](const QString& prefix) {
    const QString pasted = QString(current).replace(start, length, prefix);
    return WrappedHeight(pasted, font(), width, margin) <= limit && WithinLimit(pasted);
  });
  QTextCursor editing = textCursor();
  editing.insertText(fitting);
  // The cursor is a copy, so the caret on the screen moves only when it is handed back.
  setTextCursor(editing);
}

void TextEdit::keyPressEvent(QKeyEvent* event) {
  // Qt's own paste would insert everything, and KeepToVisibleArea would then undo all of it if it
  // were too tall.
  if (event->matches(QKeySequence::Paste)) {
    PasteAtCaret();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}
