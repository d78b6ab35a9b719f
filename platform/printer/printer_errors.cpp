/*
 * Looks up the reason for a spooler code and builds the failure sentence around it.
 */
#include "platform/printer/printer_errors.h"

const char* SpoolerErrorText(int code) {
  switch (code) {
    case sp::kOutOfMemory: return "Out of memory";
    case sp::kOutOfDisk: return "Out of disk space";
    case sp::kUserAbort: return "Printing aborted in Print Manager";
    case sp::kAppAbort: return "Printing canceled";
    default: return "Error encountered during print";
  }
}

// Title "May" with sp::kOutOfDisk gives "'May' not printed. Out of disk space."
std::string NotPrintedMessage(std::string_view title, int code) {
  std::string text = "'";
  text += title;
  text += "' not printed. ";
  text += SpoolerErrorText(code);
  text += ".";
  return text;
}
