// Prints calendar pages to a PDF file, with no dialogs, as the program prints them:
//   printpage [OPTIONS] STYLE PHOTO YYYY-MM-DD OUT.pdf        one page, print style 1 to 7
//   printpage --year YYYY [OPTIONS] STYLE PHOTO_DIR OUT.pdf   twelve pages, month style 1 to 5
// OPTIONS: --dpi N (72 to 1200, default 300), --page Letter|A4|A6 (default Letter),
// --landscape, --full-page (the whole sheet, without the printer's margins), --bleed MM (with
// --full-page: the sheet grows by the bleed and a slug for crop marks on every side, photos at
// the paper's edge run MM millimetres past it, and crop marks show the paper's size), --weeknumbers
// (ISO week numbers beside the weeks), --marks (days with schedule entries or birthdays
// marked), and, over the settings of solven.ini in the current directory (read as the program
// reads them), --weekstart 0|1, --proportions keep|stretch and --colour full|palette. A year's months
// take the folder's photos one a month in list order, wrapping round. In style 4 the day's
// schedule comes from the schedule tables in the current directory, repeating entries included,
// as the program lists it. Exit status: 0 printed, 1 no photo can be loaded, 2 wrong usage, 3 the
// pages could not be printed.
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/birthday_entries.h"
#include "app/photo_list.h"
#include "app/settings.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/dialogs/message_box.h"
#include "platform/printer/printer.h"
#include "printing/calendar_printout.h"
#include "printing/month_calendar.h"
#include "printing/month_photos.h"
#include "printing/page_trim.h"
#include "printing/print_style.h"
#include "printing/schedule_list_entries.h"
#include "printing/year_printout.h"
#include "schedule/calendar_date.h"
#include "schedule/schedule_model.h"

namespace {

constexpr int kExitPrinted = 0;
constexpr int kExitNoPhoto = 1;
constexpr int kExitUsage = 2;
constexpr int kExitPrintFailed = 3;

// Resolutions that keep a Letter or A4 page within the 16-bit coordinates of the drawing.
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 1200;
constexpr int kMaxBleedMm = 10;
// Beyond the bleed, the room the crop marks are drawn in.
constexpr int kSlugMm = 6;

struct Options {
  int dpi = 300;
  QPageSize::PageSizeId page = QPageSize::Letter;
  bool landscape = false;
  bool fullPage = false;
  std::optional<std::int16_t> year;  // a year of pages instead of one page
  PrintStyle style = PrintStyle::kNoPrint;
  std::string photo;  // the photo, or the folder of a year's photos
  CalendarDate date;
  std::string output;
  bool weekNumbers = false;
  bool marks = false;
  int bleedMm = 0;  // with fullPage only
  // Over the folder's settings when given.
  std::optional<int> weekStart;
  std::optional<bool> keepProportions;
  std::optional<bool> fullColour;
};

constexpr const char* kUsage =
    "usage: printpage [OPTIONS] STYLE PHOTO YYYY-MM-DD OUT.pdf\n"
    "       printpage --year YYYY [OPTIONS] STYLE PHOTO_DIR OUT.pdf\n"
    "  OPTIONS: --dpi N, --page Letter|A4|A6, --landscape, --full-page, --weeknumbers,\n"
    "           --marks, --weekstart 0|1, --proportions keep|stretch, --colour full|palette,\n"
    "           --bleed MM (1 to 10, with --full-page)\n"
    "  STYLE 1 to 7 (1 to 5 with --year), N %d to %d\n";

std::optional<QPageSize::PageSizeId> ParsePaper(std::string_view name) {
  if (name == "Letter") return QPageSize::Letter;
  if (name == "A4") return QPageSize::A4;
  if (name == "A6") return QPageSize::A6;
  return std::nullopt;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// True for on, false for off, nothing for any other word.
std::optional<bool> ParseChoice(std::string_view text, std::string_view on, std::string_view off) {
  if (text == on) return true;
  if (text == off) return false;
  return std::nullopt;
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
    const bool hasValue = i + 1 < argc;
    if (arg == "--dpi" && hasValue) {
      const auto dpi = ParseInt(argv[++i]);
      if (!dpi || *dpi < kMinDpi || *dpi > kMaxDpi) return std::nullopt;
      options.dpi = *dpi;
    } else if (arg == "--page" && hasValue) {
      const auto paper = ParsePaper(argv[++i]);
      if (!paper) return std::nullopt;
      options.page = *paper;
    } else if (arg == "--year" && hasValue) {
      const auto year = ParseInt(argv[++i]);
      if (!year || *year < 1 || *year > 9999) return std::nullopt;
      options.year = std::int16_t(*year);
    } else if (arg == "--weekstart" && hasValue) {
      const auto start = ParseInt(argv[++i]);
      if (!start || (*start != 0 && *start != 1)) return std::nullopt;
      options.weekStart = *start;
    } else if (arg == "--proportions" && hasValue) {
      const auto choice = ParseChoice(argv[++i], "keep", "stretch");
      if (!choice) return std::nullopt;
      options.keepProportions = *choice;
    } else if (arg == "--colour" && hasValue) {
      const auto choice = ParseChoice(argv[++i], "full", "palette");
      if (!choice) return std::nullopt;
      options.fullColour = *choice;
    } else if (arg == "--bleed" && hasValue) {
      const auto bleed = ParseInt(argv[++i]);
      if (!bleed || *bleed < 1 || *bleed > kMaxBleedMm) return std::nullopt;
      options.bleedMm = *bleed;
    } else if (arg == "--weeknumbers") {
      options.weekNumbers = true;
    } else if (arg == "--marks") {
      options.marks = true;
    } else if (arg == "--landscape") {
      options.landscape = true;
    } else if (arg == "--full-page") {
      options.fullPage = true;
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  if (options.bleedMm > 0 && !options.fullPage) return std::nullopt;
  const std::size_t wanted = options.year ? 3 : 4;
  if (positional.size() != wanted) return std::nullopt;
  const auto style = ParseInt(positional[0]);
  const PrintStyle lastStyle = options.year ? PrintStyle::kPhotoOnly : PrintStyle::kYearOnly;
  if (!style || *style < PrintStyleCode(PrintStyle::kMonthBelow) ||
      *style > PrintStyleCode(lastStyle))
    return std::nullopt;
  options.style = PrintStyleOf(*style);
  options.photo = positional[1];
  options.output = positional.back();
  if (!options.year) {
    const auto date = ParseDate(positional[2]);
    if (!date) return std::nullopt;
    options.date = *date;
  }
  return options;
}

// The folder's photo files in the program's list order.
std::vector<std::string> ListedPhotos(const std::string& folder) {
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  PhotoList list;
  list.BuildPhotoList(prefix);
  std::vector<std::string> paths;
  for (const auto& name : list.FileList()) paths.push_back(prefix + name);
  return paths;
}

// The paper as asked for, printed within the printer's margins unless the whole sheet is.
void UsePaper(QPrinter& device, const Options& options) {
  device.setResolution(options.dpi);
  if (options.bleedMm > 0) {
    const QSizeF paper = QPageSize(options.page).size(QPageSize::Millimeter);
    const double grown = 2.0 * (options.bleedMm + kSlugMm);
    device.setPageSize(QPageSize(QSizeF(paper.width() + grown, paper.height() + grown),
                                 QPageSize::Millimeter, "Paper with bleed and crop marks"));
  } else {
    device.setPageSize(QPageSize(options.page));
  }
  device.setPageOrientation(options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  device.setFullPage(options.fullPage);
}

// The days to mark on printed months, as the window marks them: entries and birthdays of the
// tables of the current folder. A schedule is opened only where there is one, as opening makes
// its table.
class FolderMarks {
 public:
  FolderMarks() {
    std::error_code error;
    opened_ = std::filesystem::exists(std::string(kScheduleTableName) + ".db", error) &&
              model_.Open().Ok();
  }
  ~FolderMarks() {
    if (opened_) model_.Close();
  }
  FolderMarks(const FolderMarks&) = delete;
  FolderMarks& operator=(const FolderMarks&) = delete;

  std::set<int> DaysOf(int year, int month) {
    return MarkedDaysOf(model_, SharedTableEngine(), year, month);
  }

 private:
  ScheduleModel model_;
  bool opened_ = false;
};

// The bleed and slug of the sheet in device pixels; none without --bleed.
PageTrim TrimOf(const Options& options) {
  if (options.bleedMm == 0) return {};
  auto pixels = [&](int mm) { return int(std::lround(mm * options.dpi / 25.4)); };
  return {pixels(options.bleedMm), pixels(kSlugMm)};
}

// The folder's settings with the command line's choices over them.
Settings SettingsFor(const Options& options) {
  Settings settings = ReadFolderSettings("");
  if (options.weekStart) settings.desktop.weekStart = *options.weekStart;
  if (options.keepProportions) settings.photo.keepProportions = *options.keepProportions;
  if (options.fullColour) settings.photo.fullColour = *options.fullColour;
  return settings;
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
    std::fprintf(stderr, kUsage, kMinDpi, kMaxDpi);
    return kExitUsage;
  }

  // Messages of the store and the printer go to the error stream instead of a window.
  MessageBoxRecorder boxes;
  TPrinter printer;
  printer.ShowProgress(false);
  printer.PrintToFile(options->output);
  UsePaper(printer.Device(), *options);

  const Settings settings = SettingsFor(*options);
  int result = kPrintDone;
  if (options->year) {
    std::vector<std::string> paths = ListedPhotos(options->photo);
    if (paths.empty()) {
      std::fprintf(stderr, "printpage: no photos in %s\n", options->photo.c_str());
      return kExitNoPhoto;
    }
    const std::string title = paths.front();
    FolderPhotoPerMonth photos(std::move(paths), 0, settings.photo);
    YearPrintout printout(title, *options->year, options->style, photos, printer);
    printout.SetWeekStart(settings.desktop.weekStart);
    printout.SetWeekNumbers(options->weekNumbers);
    printout.SetTrim(TrimOf(*options));
    if (options->marks) {
      FolderMarks marks;
      for (int month = 1; month <= YearPrintout::kPages; ++month) {
        printout.SetMarkedDays(month, marks.DaysOf(*options->year, month));
      }
    }
    result = printer.Print(nullptr, printout, false);
  } else {
    std::unique_ptr<TPhoto> photo = CreatePhoto(PhotoKindOf(options->photo));
    if (photo) {
      PhotoOptions printed = settings.photo;  // as the program reads it for printing
      printed.overWhite = true;
      photo->SetOptions(printed);
    }
    if (!photo || !photo->Load(options->photo.c_str())) {
      std::fprintf(stderr, "printpage: cannot load the photo %s\n", options->photo.c_str());
      return kExitNoPhoto;
    }
    const ScheduleListEntries day(options->style == PrintStyle::kMonthAndSchedule
                                      ? FolderDaySchedule(options->date)
                                      : ScheduleListEntries());
    CalendarPrintout printout(options->photo, options->date, options->style, photo.get(),
                              printer, &day);
    printout.SetWeekStart(settings.desktop.weekStart);
    printout.SetWeekNumbers(options->weekNumbers);
    printout.SetTrim(TrimOf(*options));
    if (options->marks) {
      printout.SetMarkedDays(FolderMarks().DaysOf(options->date.year, options->date.month));
    }
    result = printer.Print(nullptr, printout, false);
  }
  ReportMessages(boxes);
  return result == kPrintDone ? kExitPrinted : kExitPrintFailed;
}
