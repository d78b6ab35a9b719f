/*
 * Lists what the search index finds for the typed text and remembers the day of a double-clicked
 * row. Search fills the list and shown_ in the same order, so Notify can turn a row number back
 * into an entry through shown_ before it closes the dialog.
 */
#include "schedule/find_dialog.h"

#include "platform/dialogs/dialog_controls.h"
#include "resources/dialog_templates.h"
#include "schedule/time_text.h"

std::string FoundLine(const FoundEntry& found) {
  return FormatDateText(found.day) + "  " + ToDisplayTime(found.entry.time) + "  " +
         found.entry.title;
}

FindDlg::FindDlg(QWidget* parent, const ScheduleSearchIndex& index)
    : TemplateDialog(parent, FindTemplate()), index_(index) {}

void FindDlg::Command(int id) {
  // Enter and the Find button search; the dialog stays open for the next search.
  if (id == dlg_id::kOk) {
    Search();
    return;
  }
  TemplateDialog::Command(id);
}

void FindDlg::Search() {
  auto* list = ControlAs<ListBox>(find_dialog::kList);
  if (!list) return;
  list->clear();
  // One entry more than the list takes is asked for, only to learn whether there are more: 1001
  // found leaves 1000 and the "The first 1000 entries" wording.
  shown_ = index_.Find(ControlText(find_dialog::kText), find_dialog::kMaxListed + 1);
  const bool more = shown_.size() > find_dialog::kMaxListed;
  if (more) shown_.pop_back();
  for (const FoundEntry* found : shown_) list->AddString(FoundLine(*found));
  std::string count = std::to_string(shown_.size()) + (shown_.size() == 1 ? " entry" : " entries");
  if (more) count = "The first " + count + " are listed";
  SetControlText(find_dialog::kCount, count + ".");
}

void FindDlg::Notify(int id, ControlNotification what) {
  if (id != find_dialog::kList || what != ControlNotification::kDoubleClicked) return;
  const int at = ControlAs<ListBox>(find_dialog::kList)->Selected();
  if (at < 0 || at >= int(shown_.size())) return;
  picked_ = shown_[std::size_t(at)]->day;
  EndDialog(dlg_id::kOk);
}
