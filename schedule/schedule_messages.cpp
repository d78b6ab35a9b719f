/*
 * Turns the table codes gathered in a result into message boxes, one after another; a result
 * without codes shows nothing.
 */
#include "schedule/schedule_messages.h"

#include "platform/dialogs/message_box.h"

std::string StoreErrorText(TableResult result) {
  return "Schedule Database Error : " + std::to_string(result);
}

void ShowScheduleMessage(QWidget* owner, std::string_view text) {
  MessageBox(owner, text, "", mb::kOk);
}

void ShowStoreErrors(QWidget* owner, const ScheduleResult& result) {
  for (const TableResult error : result.storeErrors) {
    ShowScheduleMessage(owner, StoreErrorText(error));
  }
}
