// Moves the schedule of the current folder in and out of iCalendar files, as the Schedule
// menu's Import and Export commands do.
//
//   schedule-ics import FILE.ics
//   schedule-ics export OUT.ics
//
// An import prints what it added, skipped and refused, and why. Exit status: 0 done, 1 the
// tables or the file could not be used, or the tables could not be written (nothing was
// changed), 2 wrong usage.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/schedule_folder.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The tables' error boxes, printed rather than shown.
void PrintMessages(const MessageBoxRecorder& boxes) {
  for (const std::string& text : boxes.Texts()) std::fprintf(stderr, "%s\n", text.c_str());
}

int Import(ScheduleFolder& folder, const std::string& path) {
  const SystemDateTime now = CurrentDateTime();
  const IcsImportCounts counts = ImportIcsFile(
      folder, path, {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)});
  std::printf("%s\n", ImportReportText(counts).c_str());
  return counts.unreadable || counts.notCalendar || counts.notSaved ? kFailed : kDone;
}

int Export(ScheduleFolder& folder, const std::string& path) {
  int written = 0;
  if (!ExportIcsFile(folder, path, CurrentUtcStamp(), written)) {
    std::fprintf(stderr, "%s could not be written.\n", path.c_str());
    return kFailed;
  }
  std::printf("%s\n", ExportReportText(written, folder.LeftOut(), path).c_str());
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: schedule-ics import FILE.ics | export OUT.ics\n");
    return kUsage;
  }
  const std::string_view command = argv[1];
  if (command != "import" && command != "export") {
    std::fprintf(stderr, "usage: schedule-ics import FILE.ics | export OUT.ics\n");
    return kUsage;
  }
  MessageBoxRecorder boxes;
  ScheduleFolder folder(nullptr);
  if (folder.Open() != 0) {
    PrintMessages(boxes);
    return kFailed;
  }
  const int status = command == "import" ? Import(folder, argv[2]) : Export(folder, argv[2]);
  PrintMessages(boxes);
  return status;
}
