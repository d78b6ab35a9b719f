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
}  // namespace dlg

// The template with this resource number, or null when there is none.
const DialogTemplate* FindDialogTemplate(int id);

const DialogTemplate& AddressBookTemplate();
const DialogTemplate& AboutTemplate();
const DialogTemplate& PhotoDirectoryTemplate();
const DialogTemplate& ScheduleInputTemplate();
const DialogTemplate& AlarmTemplate();
const DialogTemplate& PrintStyleTemplate();
