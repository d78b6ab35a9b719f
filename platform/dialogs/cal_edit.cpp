/*
 * Watches the mouse events of a dialog's edit to copy on the end of a drag and paste on a right
 * click. A move with the left button held sets dragFlag_, and the release acts only when it is
 * set, so a plain click leaves the clipboard alone.
 */
#include "platform/dialogs/cal_edit.h"

#include <QMouseEvent>

#include "platform/system/clipboard.h"
#include "platform/dialogs/dialog_builder.h"
#include "platform/dialogs/dialog_edit.h"

TCalEdit::TCalEdit(TemplateDialog& parent, int id) : edit_(parent.Edit(id)) {
  // No filter is installed without an edit, so eventFilter can use edit_ unchecked.
  if (!edit_) return;
  // The right button pastes; the edit's own menu would take that click.
  edit_->Widget()->setContextMenuPolicy(Qt::NoContextMenu);
  edit_->MouseTarget()->setContextMenuPolicy(Qt::NoContextMenu);
  edit_->MouseTarget()->installEventFilter(this);
}

bool TCalEdit::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() == Qt::LeftButton &&
          !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        dragFlag_ = true;
      }
      break;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dragFlag_) {
        ClipboardSession clipboard;
        if (clipboard.Empty()) edit_->CopySelection();
        dragFlag_ = false;
      }
      break;
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        ClipboardSession clipboard;
        edit_->PasteAtCaret();
      }
      break;
    default:
      break;
  }
  // The base filter returns false, so the edit still handles the event itself.
  return QObject::eventFilter(watched, event);
}
