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

#include "platform/system/system_clock.h"
#include "schedule/schedule_folder.h"
#include "schedule/schedule_messages.h"
#include "schedule/schedule_model.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

void PrintStoreErrors(const ScheduleResult& result) {
  for (const TableResult error : result.storeErrors) {
    std::fprintf(stderr, "%s\n", StoreErrorText(error).c_str());
  }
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
  if (folder.UidReadFailure() != table_result::kOk) {
    std::fprintf(stderr, "%s\n", StoreErrorText(folder.UidReadFailure()).c_str());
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
  ScheduleModel model;
  const ScheduleResult opened = model.Open();
  PrintStoreErrors(opened);
  if (!opened.Ok()) {
    if (opened.storeErrors.empty()) std::fprintf(stderr, "%s\n", kStoreFailedMessage.data());
    return kFailed;
  }
  ScheduleFolder folder(model);
  const TableResult uids = folder.Open();
  if (uids != table_result::kOk) {
    std::fprintf(stderr, "%s\n", StoreErrorText(uids).c_str());
    return kFailed;
  }
  return command == "import" ? Import(folder, argv[2]) : Export(folder, argv[2]);
}
