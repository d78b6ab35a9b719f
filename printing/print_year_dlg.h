// The Print Year dialog: the year to print, the month style of its twelve pages, and whether
// each month takes a new photo from the folder or every month the photo on show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dialogs/dialog_builder.h"
#include "printing/print_style.h"

class QWidget;

struct YearChoice {
  std::int16_t year = 0;
  int style = kMonthBelow;     // a month style; kNoPrint when cancelled
  bool photoPerMonth = false;  // else the photo on show on every page
};

struct MonthStyleItem {
  int style;
  const char* text;
};

// The month styles offered, in list order (code 2 prints as code 1 and is not offered).
inline constexpr std::array<MonthStyleItem, 4> kMonthStyleItems = {{
    {kMonthBelow, "Photo with Month Calendar at the bottom half."},
    {kMonthInCorner, "Photo with Month Calendar at the bottom right corner."},
    {kMonthAndSchedule, "Photo beside the Month Calendar."},
    {kPhotoOnly, "Photo Only."},
}};

inline constexpr const char* kYearRangeMessage = "Please enter a year from 1 to 9999.";

// A year from 1 to 9999 typed in the year box, surrounding blanks allowed.
std::optional<std::int16_t> ParseYearText(std::string_view text);

class PrintYearDlg : public TemplateDialog {
 public:
  // choice holds what the dialog opens with; OK writes what was chosen, Cancel writes
  // kNoPrint as its style.
  PrintYearDlg(QWidget* parent, YearChoice& choice);

  void Command(int id) override;

 protected:
  void SetupWindow() override;

 private:
  YearChoice& choice_;
};
