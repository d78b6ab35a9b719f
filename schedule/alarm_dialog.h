// The alarm notice: the clock reading and the entry's title, shown with the desktop's beep.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialogs/dialog_builder.h"

namespace alarm_dialog {
inline constexpr int kAlarmControl = 101;
inline constexpr int kText = 102;
inline constexpr int kOkButton = 103;
}  // namespace alarm_dialog

// "02:30PM : Dentist": the 12-hour clock text, " : " and the title as it is.
std::string AlarmNoticeText(int hour, int minute, std::string_view title);

class TAlarmDialog : public TemplateDialog {
 public:
  TAlarmDialog(QWidget* parent, int hour, int minute, std::string_view title);

  void Command(int id) override;

 protected:
  void SetupWindow() override;

 private:
  // Lets the notice wrap and grows it, and the dialog under it, until the whole text shows.
  void FitNotice();

  int hour_;
  int minute_;
  std::string title_;
};
