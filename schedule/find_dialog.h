// The "Find" dialog: entries whose title or note holds the typed text, without regard to case,
// listed with date, time and title, soonest first. A double-click on one picks its day and
// closes the dialog.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs/dialog_builder.h"
#include "schedule/schedule_search.h"

namespace find_dialog {
inline constexpr int kText = 101;
inline constexpr int kList = 102;
inline constexpr int kCount = 103;
// The most entries one search lists.
inline constexpr std::size_t kMaxListed = 1000;
}  // namespace find_dialog

// "March 7, 1996  09:30PM  Dentist": the day, the 12-hour time and the title.
std::string FoundLine(const FoundEntry& found);

class FindDlg : public TemplateDialog {
 public:
  // index is the caller's for the dialog's life.
  FindDlg(QWidget* parent, const ScheduleSearchIndex& index);

  void Command(int id) override;
  // The day picked by a double-click, if one was.
  std::optional<CalendarDate> Picked() const { return picked_; }

 protected:
  void Notify(int id, ControlNotification what) override;

 private:
  void Search();

  const ScheduleSearchIndex& index_;
  std::vector<const FoundEntry*> shown_;
  std::optional<CalendarDate> picked_;
};
