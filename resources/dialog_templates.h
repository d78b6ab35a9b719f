// The program's dialog templates, by resource number.
#pragma once

#include "platform/dialogs/dialog_template.h"

namespace dlg {
inline constexpr int kAddressBook = 1;
inline constexpr int kAbout = 2;
inline constexpr int kPhotoDirectory = 6;
inline constexpr int kScheduleInput = 9;
inline constexpr int kAlarm = 10;
inline constexpr int kPrintStyle = 16;
inline constexpr int kPrintYear = 3010;
inline constexpr int kFind = 3210;
}  // namespace dlg

// Controls of the Print Year dialog.
namespace print_year_id {
inline constexpr int kYear = 3011;        // edit: the year
inline constexpr int kMonthStyle = 3012;  // drop-down list: the month styles 1 to 5
inline constexpr int kPhotoPerMonth = 3013;  // check box: a new photo from the folder each month
inline constexpr int kResolutionNote = 3014;  // label: photos that print below print resolution
}  // namespace print_year_id

// The template with this resource number, or null when there is none.
const DialogTemplate* FindDialogTemplate(int id);

const DialogTemplate& AddressBookTemplate();
const DialogTemplate& AboutTemplate();
const DialogTemplate& PhotoDirectoryTemplate();
const DialogTemplate& ScheduleInputTemplate();
const DialogTemplate& AlarmTemplate();
const DialogTemplate& PrintStyleTemplate();
const DialogTemplate& PrintYearTemplate();
const DialogTemplate& FindTemplate();
