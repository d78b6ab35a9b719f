// The print style dialog: six check boxes acting as one group of page styles, OK, Cancel and
// Help. The caller's style variable receives the code of the box last clicked, 0 on Cancel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dialogs/dialog_builder.h"
#include "printing/print_style.h"

class QWidget;

struct StyleBox {
  int id;             // check box of dialog 16
  std::int16_t code;  // print style it stands for
};

// The boxes in id order with their codes.
inline constexpr std::array<StyleBox, 6> kStyleBoxes = {{
    {102, kPhotoOnly},
    {103, kMonthBelow},
    {104, kMonthInCorner},
    {105, kMonthAndSchedule},
    {106, kPhotoAndYear},
    {107, kYearOnly},
}};

class PhotoSelectDlg : public TemplateDialog {
 public:
  // style is the caller's variable; it keeps its value until a box is clicked or Cancel
  // writes 0, so a caller that starts it at 0 prints nothing after an OK with no box clicked.
  PhotoSelectDlg(QWidget* parent, std::int16_t& style);

  void Command(int id) override;

 private:
  std::int16_t& style_;
};
