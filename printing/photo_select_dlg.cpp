/*
 * Makes six check boxes act as one group and writes the chosen style's code straight into the
 * caller's variable. Command handles boxes and buttons alike, and F1 goes through it as Help.
 */
#include "printing/photo_select_dlg.h"

#include <QKeyEvent>

#include <algorithm>

#include "platform/system/help.h"
#include "resources/dialog_templates.h"

PhotoSelectDlg::PhotoSelectDlg(QWidget* parent, std::int16_t& style, ResolutionNote note)
    : TemplateDialog(parent, PrintStyleTemplate()), style_(style), note_(std::move(note)) {}

void PhotoSelectDlg::Command(int id) {
  const auto box = std::find_if(kStyleBoxes.begin(), kStyleBoxes.end(),
                                [id](const StyleBox& b) { return b.id == id; });
  if (box != kStyleBoxes.end()) {
    // Clearing the whole group before setting the clicked box leaves exactly one checked, even
    // when that box was checked already.
    for (const StyleBox& other : kStyleBoxes) SetChecked(other.id, false);
    SetChecked(id, true);
    style_ = PrintStyleCode(box->style);
    if (note_) SetControlText(kResolutionNoteId, note_(box->style));
    return;
  }
  switch (id) {
    case dlg_id::kOk:
      // Nothing to write here: style_ has held the choice since the last click on a box.
      EndDialog(dlg_id::kOk);
      break;
    case dlg_id::kCancel:
      style_ = PrintStyleCode(PrintStyle::kNoPrint);
      EndDialog(dlg_id::kCancel);
      break;
    case dlg_id::kHelp:
      ShowHelpTopic(this, kHelpPrintStyle);
      break;
    default:
      break;
  }
}

void PhotoSelectDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    Command(dlg_id::kHelp);
    return;
  }
  TemplateDialog::keyPressEvent(event);
}
