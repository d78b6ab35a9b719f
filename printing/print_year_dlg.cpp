/*
 * Fills the dialog from the caller's YearChoice, keeps the resolution note in step with the
 * controls and writes the choice back on closing. SetupWindow has to fill the combo box in the
 * order of kMonthStyleItems, because Shown turns the box's index back into a style through that
 * table. Until OK or Cancel, choice_ stays as it was.
 */
#include "printing/print_year_dlg.h"

#include <QKeyEvent>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/help.h"
#include "resources/dialog_templates.h"

std::optional<std::int16_t> ParseYearText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  int year = 0;
  // from_chars skips no blanks and takes no plus sign, so "+5" fails, and "20x" fails because end
  // stops at the x. A number too large for int comes back as an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Checked while year is still an int, so the cast below can't lose anything.
  if (year < 1 || year > 9999) return std::nullopt;
  return std::int16_t(year);
}

PrintYearDlg::PrintYearDlg(QWidget* parent, YearChoice& choice, ResolutionNote note)
    : TemplateDialog(parent, PrintYearTemplate()), choice_(choice), note_(std::move(note)) {}

YearChoice PrintYearDlg::Shown() const {
  // With nothing selected currentIndex is -1, which the clamp turns into the first style.
  const int index = ControlAs<ComboBox>(print_year_id::kMonthStyle)->currentIndex();
  YearChoice shown = choice_;
  shown.style = kMonthStyleItems[std::size_t(std::clamp(index, 0, int(kMonthStyleItems.size()) - 1))].style;
  shown.photoPerMonth = IsChecked(print_year_id::kPhotoPerMonth);
  return shown;
}

void PrintYearDlg::UpdateNote() {
  if (note_) SetControlText(print_year_id::kResolutionNote, note_(Shown()));
}

void PrintYearDlg::Notify(int id, ControlNotification what) {
  if (id == print_year_id::kMonthStyle && what == ControlNotification::kSelectionChanged) {
    UpdateNote();
  }
}

void PrintYearDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    Command(dlg_id::kHelp);
    return;
  }
  TemplateDialog::keyPressEvent(event);
}

void PrintYearDlg::SetupWindow() {
  SetControlText(print_year_id::kYear, std::to_string(choice_.year));
  auto* styles = ControlAs<ComboBox>(print_year_id::kMonthStyle);
  // A style that is not in the list, such as code 2, leaves the first item selected.
  int selected = 0;
  for (std::size_t i = 0; i < kMonthStyleItems.size(); ++i) {
    styles->AddString(kMonthStyleItems[i].text);
    if (kMonthStyleItems[i].style == choice_.style) selected = int(i);
  }
  styles->setCurrentIndex(selected);
  SetChecked(print_year_id::kPhotoPerMonth, choice_.photoPerMonth);
  // Last, because Shown reads the controls set above.
  UpdateNote();
}

void PrintYearDlg::Command(int id) {
  switch (id) {
    case dlg_id::kOk: {
      const auto year = ParseYearText(ControlText(print_year_id::kYear));
      if (!year) {
        MessageBox(this, kYearRangeMessage, "", mb::kOk | mb::kIconExclamation);
        // Leaves without EndDialog: the dialog stays open and choice_ is untouched.
        return;
      }
      const YearChoice shown = Shown();
      choice_.year = *year;
      choice_.style = shown.style;
      choice_.photoPerMonth = shown.photoPerMonth;
      EndDialog(dlg_id::kOk);
      break;
    }
    case dlg_id::kCancel:
      choice_.style = PrintStyle::kNoPrint;
      EndDialog(dlg_id::kCancel);
      break;
    case print_year_id::kPhotoPerMonth:
      UpdateNote();
      break;
    case dlg_id::kHelp:
      ShowHelpTopic(this, kHelpPrintYear);
      break;
    default:
      break;
  }
}
