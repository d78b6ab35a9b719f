// The help topic of the print dialogs: what each page style prints and how to print a year.
#pragma once

// Context number of the printing topic in the help book.
inline constexpr int kPrintingHelpTopic = 24335;
