// The schedule's messages to the user, shown by the windows that own them from the results of
// the schedule model: word for word the texts of the store and the list.
#pragma once

#include <string>
#include <string_view>

#include "schedule/schedule_model.h"

class QWidget;

inline constexpr std::string_view kStoreFailedMessage = "Schedule Database Failed";
inline constexpr std::string_view kCorruptedMessage = "Schedule Database Corrupted!";
inline constexpr std::string_view kDuplicateMessage = "Duplicate Schedule entered";
inline constexpr std::string_view kNotOpenMessage = "Close Schedule: Table was not open.";

// "Schedule Database Error : 18".
std::string StoreErrorText(TableResult result);

// One message box owned by owner, with an OK button and no caption.
void ShowScheduleMessage(QWidget* owner, std::string_view text);
// The store error box of each failure the result met, in order.
void ShowStoreErrors(QWidget* owner, const ScheduleResult& result);
