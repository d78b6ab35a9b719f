// The Print Year dialog: the year to print, the month style of its twelve pages, and whether
// each month takes a new photo from the folder or every month the photo on show.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs/dialog_builder.h"
#include "printing/print_style.h"

class QWidget;

struct YearChoice {
  std::int16_t year = 0;
  PrintStyle style = PrintStyle::kMonthBelow;  // a month style; kNoPrint when cancelled
  bool photoPerMonth = false;  // else the photo on show on every page
};

struct MonthStyleItem {
  PrintStyle style;
  const char* text;
};

// The month styles offered, in list order (code 2 prints as code 1 and is not offered).
inline constexpr std::array<MonthStyleItem, 4> kMonthStyleItems = {{
    {PrintStyle::kMonthBelow, "Photo with Month Calendar at the bottom half."},
    {PrintStyle::kMonthInCorner, "Photo with Month Calendar at the bottom right corner."},
    {PrintStyle::kMonthAndSchedule, "Photo beside the Month Calendar."},
    {PrintStyle::kPhotoOnly, "Photo Only."},
}};

inline constexpr const char* kYearRangeMessage = "Please enter a year from 1 to 9999.";

// A year from 1 to 9999 typed in the year box, surrounding blanks allowed.
std::optional<std::int16_t> ParseYearText(std::string_view text);

class PrintYearDlg : public TemplateDialog {
 public:
  // For the style and photos shown in the dialog (its year is the one it opened with), the
  // words naming the photos that would print below print resolution; empty when all is well.
  using ResolutionNote = std::function<std::string(const YearChoice&)>;

  // choice holds what the dialog opens with; OK writes what was chosen, Cancel writes
  // kNoPrint as its style.
  PrintYearDlg(QWidget* parent, YearChoice& choice, ResolutionNote note = {});

  void Command(int id) override;

 protected:
  void SetupWindow() override;
  void Notify(int id, ControlNotification what) override;
  // F1 asks for help, as the Help button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The style and photos as the controls show them.
  YearChoice Shown() const;
  void UpdateNote();

  YearChoice& choice_;
  ResolutionNote note_;
};
