#include "printing/photo_select_dlg.h"

#include <algorithm>

#include "resources/dialog_templates.h"

PhotoSelectDlg::PhotoSelectDlg(QWidget* parent, std::int16_t& style)
    : TemplateDialog(parent, PrintStyleTemplate()), style_(style) {}

void PhotoSelectDlg::Command(int id) {
  const auto box = std::find_if(kStyleBoxes.begin(), kStyleBoxes.end(),
                                [id](const StyleBox& b) { return b.id == id; });
  if (box != kStyleBoxes.end()) {
    for (const StyleBox& other : kStyleBoxes) SetChecked(other.id, false);
    SetChecked(id, true);
    style_ = box->code;
    return;
  }
  switch (id) {
    case dlg_id::kOk:
      EndDialog(dlg_id::kOk);
      break;
    case dlg_id::kCancel:
      style_ = kNoPrint;
      EndDialog(dlg_id::kCancel);
      break;
    default:
      break;  // Help has nothing to show
  }
}
