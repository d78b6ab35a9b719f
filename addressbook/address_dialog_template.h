// The address book's dialog resource with what a contact holds beyond the nine fields: the
// Mobile, Birthday and second E-mail boxes and the line that tells a search found nothing,
// below the controls of the resource, after them in the tab order.
#pragma once

#include "platform/dialogs/dialog_template.h"

namespace address_more_box {
inline constexpr int kMobile = 126;
inline constexpr int kBirthday = 127;
inline constexpr int kEmail2 = 128;
inline constexpr int kSearchNote = 129;
inline constexpr int kBirthdayReminder = 130;
}  // namespace address_more_box

const DialogTemplate& AddressBookWithMoreTemplate();
