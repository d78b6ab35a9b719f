// The edit controls of dialog templates. They do not scroll: a one-line edit takes no more text
// than its width shows and a multi-line edit wraps its lines and takes no more lines than its
// height shows. A text limit, when set, holds them to a number of characters as well. Text set
// by the program is taken whole; only the user's typing and pasting are held to the visible
// area and the limit.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <string>
#include <string_view>

// The most characters an edit takes from the user; 0 for no limit besides the visible area.
// Characters are code points. A line break counts lineBreakWidth characters, for a text that is
// kept with CR LF breaks.
struct TextLimit {
  int characters = 0;
  int lineBreakWidth = 1;
};

// The length of text as a TextLimit counts it.
int LimitedLength(const QString& text, const TextLimit& limit);

// What a dialog and the controls that wrap an edit use of either kind of edit.
class EditControl {
 public:
  virtual ~EditControl() = default;

  virtual QWidget* Widget() = 0;
  // The widget that receives the mouse (a multi-line edit's viewport).
  virtual QWidget* MouseTarget() = 0;

  virtual std::string Text() const = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual bool IsReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  // The changed mark: set by the user's edits, cleared by SetText and ClearModified.
  virtual bool IsModified() const = 0;
  virtual void ClearModified() = 0;
  // Copies the selected text to the clipboard; nothing when nothing is selected.
  virtual void CopySelection() = 0;
  // Puts the clipboard's text at the caret, replacing the selection; nothing when read-only.
  virtual void PasteAtCaret() = 0;
  // Holds the user's typing and pasting to limit from now on.
  virtual void SetTextLimit(const TextLimit& limit) = 0;
};

class FitWidthValidator;

class LineEdit : public QLineEdit, public EditControl {
 public:
  explicit LineEdit(QWidget* parent);
  ~LineEdit() override;

  QWidget* Widget() override { return this; }
  QWidget* MouseTarget() override { return this; }
  std::string Text() const override;
  void SetText(std::string_view text) override;
  bool IsReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
  bool IsModified() const override { return isModified(); }
  void ClearModified() override { setModified(false); }
  void CopySelection() override { copy(); }
  void PasteAtCaret() override;
  void SetTextLimit(const TextLimit& limit) override;

  // Width in pixels that the text may take.
  int TextAreaWidth() const;
  // True when text may replace the current text: it fits the width and the limit, or it is no
  // wider and no longer than the text the edit holds now (which the program may have set).
  bool Accepts(const QString& text) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<FitWidthValidator> validator_;
  int acceptedWidth_ = 0;
  int acceptedLength_ = 0;
  TextLimit limit_;
};

class TextEdit : public QPlainTextEdit, public EditControl {
 public:
  explicit TextEdit(QWidget* parent);

  QWidget* Widget() override { return this; }
  QWidget* MouseTarget() override { return viewport(); }
  std::string Text() const override;
  void SetText(std::string_view text) override;
  bool IsReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
  bool IsModified() const override { return document()->isModified(); }
  void ClearModified() override { document()->setModified(false); }
  void CopySelection() override { copy(); }
  void PasteAtCaret() override;
  void SetTextLimit(const TextLimit& limit) override { limit_ = limit; }

  // Height in pixels that the wrapped text takes.
  int TextHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void KeepToVisibleArea(int position, int removed, int added);

  // True when text is no longer than the limit, or than the text accepted last.
  bool WithinLimit(const QString& text) const;

  QString acceptedText_;
  int acceptedHeight_ = 0;
  TextLimit limit_;
  bool restoring_ = false;
};
