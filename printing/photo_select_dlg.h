// The print style dialog: six check boxes acting as one group of page styles, OK, Cancel and
// Help. The caller's style variable receives the code of the box last clicked, 0 on Cancel.
// Below the boxes the dialog names the photos that the chosen style would print at less than
// print resolution; the user may print them all the same.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/dialogs/dialog_builder.h"
#include "printing/print_style.h"

class QWidget;

struct StyleBox {
  int id;            // check box of dialog 16
  PrintStyle style;  // the style it stands for
};

// The boxes in id order with their styles.
inline constexpr std::array<StyleBox, 6> kStyleBoxes = {{
    {102, PrintStyle::kPhotoOnly},
    {103, PrintStyle::kMonthBelow},
    {104, PrintStyle::kMonthInCorner},
    {105, PrintStyle::kMonthAndSchedule},
    {106, PrintStyle::kPhotoAndYear},
    {107, PrintStyle::kYearOnly},
}};

// The label under the boxes that names photos printed below print resolution.
inline constexpr int kResolutionNoteId = 108;

class PhotoSelectDlg : public TemplateDialog {
 public:
  // For a style, the words about its photos' resolution on paper; empty when all is well.
  using ResolutionNote = std::function<std::string(PrintStyle)>;

  // style is the caller's variable; it keeps its value until a box is clicked or Cancel
  // writes 0, so a caller that starts it at 0 prints nothing after an OK with no box clicked.
  PhotoSelectDlg(QWidget* parent, std::int16_t& style, ResolutionNote note = {});

  void Command(int id) override;

 protected:
  // F1 asks for help, as the Help button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::int16_t& style_;
  ResolutionNote note_;
};
