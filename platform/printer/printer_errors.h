// The print job's failure codes and the texts that report them to the user.
#pragma once

#include <string>
#include <string_view>

// Spooler results of a failed job.
namespace sp {
inline constexpr int kError = -1;        // the job failed in the print system
inline constexpr int kAppAbort = -2;     // the user cancelled it in the progress dialog
inline constexpr int kUserAbort = -3;    // it was cancelled in the print system's queue
inline constexpr int kOutOfDisk = -4;
inline constexpr int kOutOfMemory = -5;
}  // namespace sp

inline constexpr const char* kPrintErrorCaption = "Print Error";
// Shown when no drawing surface can be made for the chosen printer.
inline constexpr const char* kPrinterErrorText = "Printer error";

// "Out of memory", ..., "Error encountered during print" for the codes above; unknown codes
// read as the general error.
const char* SpoolerErrorText(int code);

// "'<title>' not printed. <reason>."
std::string NotPrintedMessage(std::string_view title, int code);
