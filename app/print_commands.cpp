#include "app/print_commands.h"

#include <memory>
#include <vector>

#include "app/photo_list.h"
#include "app/settings.h"
#include "platform/printer/printer.h"
#include "printing/calendar_printout.h"
#include "printing/month_photos.h"
#include "printing/photo_select_dlg.h"
#include "printing/print_year_dlg.h"
#include "printing/schedule_list_entries.h"
#include "printing/year_printout.h"

namespace {

std::unique_ptr<MonthPhotos> PhotosOfTheYear(const PrintSources& sources,
                                             const PhotoList::PrintedPhoto& photo,
                                             bool photoPerMonth) {
  if (!photoPerMonth) return std::make_unique<SamePhotoEveryMonth>(photo.Get());
  std::vector<std::string> paths;
  for (const auto& name : sources.photos.FileList()) {
    // A path longer than the program's path buffer is not loaded, as on the screen: its month
    // goes without a photo.
    std::string path = sources.photoDirectory + name;
    paths.push_back(path.size() < kPathBufferSize ? std::move(path) : std::string());
  }
  return std::make_unique<FolderPhotoPerMonth>(
      std::move(paths), std::size_t(sources.photos.PhotoIndex()), sources.photos.Options());
}

}  // namespace

void PreviewCalendarPage(const PrintSources& sources) {
  if (!sources.photos.CurrentPhoto()) return;
  std::int16_t printStyle = kNoPrint;
  PhotoSelectDlg(sources.parent, printStyle).Execute();
  if (printStyle == kNoPrint) return;
  const ScheduleListEntries schedule(sources.scheduleList);
  const PhotoList::PrintedPhoto photo(sources.photos);
  CalendarPrintout printout(sources.photos.PhotoPath(), sources.selectedDate, printStyle,
                            photo.Get(), sources.printer, &schedule);
  printout.SetWeekStart(sources.weekStart);
  sources.printer.Preview(sources.parent, printout);
}

void PrintCalendarYear(const PrintSources& sources) {
  if (!sources.photos.CurrentPhoto()) return;
  YearChoice choice{sources.selectedDate.year, kMonthBelow, false};
  PrintYearDlg(sources.parent, choice).Execute();
  if (choice.style == kNoPrint) return;
  const PhotoList::PrintedPhoto photo(sources.photos);
  const std::unique_ptr<MonthPhotos> photos = PhotosOfTheYear(sources, photo, choice.photoPerMonth);
  YearPrintout printout(sources.photos.PhotoPath(), choice.year, choice.style, *photos,
                        sources.printer);
  printout.SetWeekStart(sources.weekStart);
  sources.printer.Print(sources.parent, printout, true);
}
