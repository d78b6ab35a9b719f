// Prints one calendar page to a PDF file, with no dialogs:
//   printpage [--dpi N] [--page Letter|A4] STYLE PHOTO YYYY-MM-DD OUT.pdf
// STYLE is a print style 1 to 7; the page is portrait, without margins, 300 dots per inch and
// Letter unless told otherwise. In style 4 the day's schedule comes from schedule.db in the
// current directory. Exit status: 0 printed, 1 the photo cannot be loaded, 2 wrong usage,
// 3 the page could not be printed.
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/dialogs/message_box.h"
#include "platform/printer/printer.h"
#include "printing/calendar_printout.h"
#include "printing/day_schedule.h"
#include "printing/month_calendar.h"
#include "printing/print_style.h"
#include "schedule/calendar_date.h"
#include "schedule/schedule_table.h"

namespace {

constexpr int kExitPrinted = 0;
constexpr int kExitNoPhoto = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPrintFailed = 3;

// Resolutions that keep a Letter or A4 page within the 16-bit coordinates of the drawing.
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 1200;

struct Options {
  int dpi = 300;
  QPageSize::PageSizeId page = QPageSize::Letter;
  int style = 0;
  std::string photo;
  CalendarDate date;
  std::string output;
};

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A day that exists in the calendar, as YYYY-MM-DD.
std::optional<CalendarDate> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = ParseInt(text.substr(0, 4));
  const auto month = ParseInt(text.substr(5, 2));
  const auto day = ParseInt(text.substr(8, 2));
  if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12) return std::nullopt;
  const MonthCalendar calendar = SetCalendarMonth(std::int16_t(*year), *month);
  const bool changeover = calendar.IsChangeoverSeptember();
  const int last = changeover ? 30 : calendar.Length();
  if (*day < 1 || *day > last || (changeover && *day > 2 && *day < 14)) return std::nullopt;
  return CalendarDate{std::int16_t(*year), std::uint8_t(*day), std::uint8_t(*month)};
}

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--dpi" && i + 1 < argc) {
      const auto dpi = ParseInt(argv[++i]);
      if (!dpi || *dpi < kMinDpi || *dpi > kMaxDpi) return std::nullopt;
      options.dpi = *dpi;
    } else if (arg == "--page" && i + 1 < argc) {
      const std::string_view page = argv[++i];
      if (page == "Letter") {
        options.page = QPageSize::Letter;
      } else if (page == "A4") {
        options.page = QPageSize::A4;
      } else {
        return std::nullopt;
      }
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 4) return std::nullopt;
  const auto style = ParseInt(positional[0]);
  const auto date = ParseDate(positional[2]);
  if (!style || *style < kMonthBelow || *style > kYearOnly || !date) return std::nullopt;
  options.style = *style;
  options.photo = positional[1];
  options.date = *date;
  options.output = positional[3];
  return options;
}

class StoredDay : public DaySchedule {
 public:
  explicit StoredDay(std::vector<PrintedEntry> entries) : entries_(std::move(entries)) {}
  int EntryCount() const override { return int(entries_.size()); }
  PrintedEntry Entry(int index) const override { return entries_[std::size_t(index)]; }

 private:
  std::vector<PrintedEntry> entries_;
};

// The day's entries of schedule.db in time order; none when there is no such file, so that
// printing creates no table.
std::vector<PrintedEntry> ReadStoredDay(const CalendarDate& date) {
  std::vector<PrintedEntry> entries;
  if (!std::filesystem::exists("schedule.db")) return entries;
  ScheduleTable table(nullptr);
  if (table.OpenStore() != 0) return entries;
  const std::string dateText = FormatDateText(date);
  for (int found = table.FindDate(dateText, false); found == 0;
       found = table.FindDate(dateText, true)) {
    ScheduleEntry entry;
    if (table.ReadCurrentEntry(entry) != 0) break;
    entries.push_back({entry.time, entry.title});
  }
  table.CloseStore();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PrintedEntry& a, const PrintedEntry& b) { return a.time < b.time; });
  return entries;
}

void ReportMessages(const MessageBoxRecorder& boxes) {
  for (const auto& shown : boxes.Shown()) std::fprintf(stderr, "printpage: %s\n", shown.text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: printpage [--dpi N] [--page Letter|A4] STYLE PHOTO YYYY-MM-DD OUT.pdf\n"
                 "  STYLE 1 to 7, N %d to %d\n",
                 kMinDpi, kMaxDpi);
    return kExitUsage;
  }

  std::unique_ptr<TPhoto> photo = CreatePhoto(PhotoKindOf(options->photo));
  if (!photo || !photo->Load(options->photo.c_str())) {
    std::fprintf(stderr, "printpage: cannot load the photo %s\n", options->photo.c_str());
    return kExitNoPhoto;
  }

  // Messages of the store and the printer go to the error stream instead of a window.
  MessageBoxRecorder boxes;
  const StoredDay day(options->style == kMonthAndSchedule ? ReadStoredDay(options->date)
                                                          : std::vector<PrintedEntry>{});

  TPrinter printer;
  printer.ShowProgress(false);
  printer.PrintToFile(options->output);
  QPrinter& device = printer.Device();
  device.setResolution(options->dpi);
  device.setPageSize(QPageSize(options->page));
  device.setPageOrientation(QPageLayout::Portrait);
  device.setFullPage(true);

  CalendarPrintout printout(options->photo, options->date, options->style, photo.get(), printer,
                            &day);
  const int result = printer.Print(nullptr, printout, false);
  ReportMessages(boxes);
  return result == kPrintDone ? kExitPrinted : kExitPrintFailed;
}
