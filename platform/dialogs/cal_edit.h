// An edit of a dialog with mouse copy and paste: text selected by dragging with the left button
// is copied as soon as the button is released (the clipboard is emptied first, so a drag that
// selects nothing leaves it empty), and a right click pastes at the caret.
#pragma once

#include <QObject>

class EditControl;
class TemplateDialog;

class TCalEdit : public QObject {
 public:
  // Wraps the edit with this id of the dialog's template; nothing happens for another control.
  TCalEdit(TemplateDialog& parent, int id);

  bool Dragging() const { return dragFlag_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EditControl* edit_;
  bool dragFlag_ = false;
};
