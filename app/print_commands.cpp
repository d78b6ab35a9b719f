#include "app/print_commands.h"

#include <QImageReader>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/birthday_entries.h"
#include "app/photo_list.h"
#include "app/settings.h"
#include "imaging/photo.h"
#include "platform/printer/printer.h"
#include "printing/calendar_printout.h"
#include "printing/month_photos.h"
#include "printing/photo_select_dlg.h"
#include "printing/print_resolution.h"
#include "printing/print_year_dlg.h"
#include "printing/schedule_list_entries.h"
#include "printing/year_printout.h"
#include "schedule/schedule_list_box.h"

namespace {

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::vector<std::string> FolderPaths(const PrintSources& sources) {
  std::vector<std::string> paths;
  for (const auto& name : sources.photos.FileList()) {
    // A path longer than the program's path buffer is not loaded, as on the screen: its month
    // goes without a photo.
    std::string path = sources.photoDirectory + name;
    paths.push_back(path.size() < kPathBufferSize ? std::move(path) : std::string());
  }
  return paths;
}

// The picture size of a photo file as it is shown (turned upright where the photo options
// turn it), read from its header; empty when the header cannot be read.
Size PictureSizeOf(const std::string& path, bool upright) {
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  if (!size.isValid()) return {};
  const bool turned = upright && (reader.transformation() & QImageIOHandler::TransformationRotate90);
  return turned ? Size{size.height(), size.width()} : Size{size.width(), size.height()};
}

// The photos of the list whose place on a page of style prints them below print resolution.
std::string NoteFor(const PrintSources& sources, PrintStyle style, bool dayPage,
                    const std::vector<std::pair<std::string, Size>>& photos) {
  const QPrinter& device = sources.printer.Device();
  const std::optional<Size> frame = PhotoFrameOf(style, sources.printer.PageSize(), dayPage);
  if (!frame) return {};
  std::vector<LowResolutionPhoto> low;
  for (const auto& [name, size] : photos) {
    const int ppi =
        PrintedPpi(size, *frame, device.resolution(), sources.photos.Options().keepProportions);
    if (ppi > 0 && ppi < kPrintResolutionPpi) low.push_back({name, ppi});
  }
  return LowResolutionNote(low);
}

std::unique_ptr<MonthPhotos> PhotosOfTheYear(const PrintSources& sources,
                                             const PhotoList::PrintedPhoto& photo,
                                             bool photoPerMonth) {
  if (!photoPerMonth) return std::make_unique<SamePhotoEveryMonth>(photo.Get());
  return std::make_unique<FolderPhotoPerMonth>(
      FolderPaths(sources), std::size_t(sources.photos.PhotoIndex()), sources.photos.Options());
}

// The photo on show with the size of its whole picture, which it may have been read smaller than.
std::pair<std::string, Size> ShownPhotoSize(const PrintSources& sources) {
  const TPhoto& shown = *sources.photos.CurrentPhoto();
  return {FileNameOf(sources.photos.PhotoPath()), shown.PictureSize()};
}

// The photos a printed year takes, named with their picture sizes: the twelve of the folder
// from the one on show, or the one on show alone.
std::vector<std::pair<std::string, Size>> YearPhotoSizes(const PrintSources& sources,
                                                         bool photoPerMonth) {
  if (!photoPerMonth) return {ShownPhotoSize(sources)};
  const FolderPhotoPerMonth folder(FolderPaths(sources), std::size_t(sources.photos.PhotoIndex()));
  std::vector<std::pair<std::string, Size>> photos;
  for (int month = 1; month <= YearPrintout::kPages; ++month) {
    const std::string path = folder.PathFor(month);
    if (path.empty()) continue;
    const std::string name = FileNameOf(path);
    const bool seen = std::any_of(photos.begin(), photos.end(),
                                  [&](const auto& photo) { return photo.first == name; });
    if (!seen) photos.push_back({name, PictureSizeOf(path, sources.photos.Options().upright)});
  }
  return photos;
}

}  // namespace

void PrintCalendarPage(const PrintSources& sources, PrintMode mode) {
  if (!sources.photos.CurrentPhoto()) return;
  const std::vector<std::pair<std::string, Size>> shown = {ShownPhotoSize(sources)};
  std::int16_t code = PrintStyleCode(PrintStyle::kNoPrint);
  PhotoSelectDlg(sources.parent, code, [&](PrintStyle style) {
    return NoteFor(sources, style, true, shown);
  }).Execute();
  const PrintStyle style = PrintStyleOf(code);
  if (style == PrintStyle::kNoPrint) return;
  if (mode == PrintMode::kPrint) sources.printer.Setup(sources.parent);
  const ScheduleListEntries schedule(sources.scheduleList);
  const PhotoList::PrintedPhoto photo(sources.photos);
  CalendarPrintout printout(sources.photos.PhotoPath(), sources.selectedDate, style, photo.Get(),
                            sources.printer, &schedule);
  printout.SetWeekStart(sources.weekStart);
  printout.SetWeekNumbers(sources.weekNumbers);
  printout.SetMarkedDays(MarkedDaysOf(sources.scheduleList.Model(), SharedTableEngine(),
                                      sources.selectedDate.year, sources.selectedDate.month));
  if (mode == PrintMode::kPrint) {
    sources.printer.Print(sources.parent, printout, true);
  } else {
    sources.printer.Preview(sources.parent, printout);
  }
}

void PrintCalendarYear(const PrintSources& sources) {
  if (!sources.photos.CurrentPhoto()) return;
  YearChoice choice{sources.selectedDate.year, PrintStyle::kMonthBelow, false};
  PrintYearDlg(sources.parent, choice, [&](const YearChoice& shown) {
    return NoteFor(sources, shown.style, false, YearPhotoSizes(sources, shown.photoPerMonth));
  }).Execute();
  if (choice.style == PrintStyle::kNoPrint) return;
  const PhotoList::PrintedPhoto photo(sources.photos);
  const std::unique_ptr<MonthPhotos> photos = PhotosOfTheYear(sources, photo, choice.photoPerMonth);
  YearPrintout printout(sources.photos.PhotoPath(), choice.year, choice.style, *photos,
                        sources.printer);
  printout.SetWeekStart(sources.weekStart);
  printout.SetWeekNumbers(sources.weekNumbers);
  for (int month = 1; month <= 12; ++month) {
    printout.SetMarkedDays(month,
                           MarkedDaysOf(sources.scheduleList.Model(), SharedTableEngine(),
                                        choice.year, month));
  }
  sources.printer.Preview(sources.parent, printout);
}
