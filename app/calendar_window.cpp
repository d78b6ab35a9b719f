#include "app/calendar_window.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QTimerEvent>

#include "addressbook/address_dialog.h"
#include "app/about_dialog.h"
#include "app/date_gadget_text.h"
#include "app/layout.h"
#include "app/photo_option_commands.h"
#include "app/photo_order.h"
#include "app/photo_settings.h"
#include "app/photo_status.h"
#include "app/print_commands.h"
#include "app/schedule_commands.h"
#include "app/window_painting.h"
#include "imaging/dir_dialog.h"
#include "platform/drawing/bitmap_resource.h"
#include "platform/system/file_system_places.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/painter_context.h"
#include "platform/system/system_clock.h"
#include "printing/calendar_printout.h"
#include "printing/schedule_list_entries.h"
#include "schedule/time_text.h"
#include "printing/photo_select_dlg.h"
#include "resources/commands.h"

namespace {

CalendarDate DateOf(const SystemDateTime& now) {
  return {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
}

struct SlideCommand {
  int command;
  std::uint16_t interval;
};
constexpr SlideCommand kSlideCommands[] = {
    {cmd::kSlideNone, 0},      {cmd::kSlide5, 5000},   {cmd::kSlide10, 10000},
    {cmd::kSlide20, 20000},    {cmd::kSlide40, 40000}, {cmd::kSlide60, 60000},
};

int StyleOfCommand(int command) {
  switch (command) {
    case cmd::kStyleClockCalendar: return 2;
    case cmd::kStyleCalendarCorner: return 3;
    case cmd::kStyleCalendarSchedule: return 4;
    case cmd::kStylePhotoOnly: return 5;
    default: return 0;
  }
}

// The name at the list's index; empty when the list is empty.
std::string CurrentName(const PhotoList& photos) {
  const auto& names = photos.FileList();
  const int index = photos.PhotoIndex();
  return index >= 0 && std::size_t(index) < names.size() ? names[std::size_t(index)] : "";
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

CalendarWindow::CalendarWindow(QWidget* parent, TextGadget* dateGadget)
    : QWidget(parent),
      printer(std::make_unique<TPrinter>()),
      calendar(std::make_unique<TVbxMh3dCalendar>(this)),
      clock(std::make_unique<TVbxMhClock>(this)),
      scheduleList(std::make_unique<TScheduleListBox>(this)),
      dateGadget(dateGadget) {
  scheduleList->setGeometry(0, 0, 0, 0);
  setObjectName(QStringLiteral("CustomCalendarClass"));
  today = DateOf(CurrentDateTime());
  selectedDate = today;
}

CalendarWindow::~CalendarWindow() {
  printer.reset();
  calendar.reset();
  clock.reset();
  clockPicture = VbxPictureHandle();
  clockFace = QPixmap();
  photos.ReleasePhoto();
  scheduleList.reset();
  if (clockTimerId != 0) killTimer(clockTimerId);
  if (slideTimerId != 0) killTimer(slideTimerId);
}

void CalendarWindow::SetUp(int clockInterval) {
  scheduleList->SetupWindow();
  SetDateGadgetText();

  startDirectory = CurrentDirectoryText().value_or(std::string());
  settingsPath = startDirectory + kSettingsFileName;
  Settings read{photoDirectory, style, format};
  ReadSettings(settingsPath, read);
  photoDirectory = read.photoDirectory;
  style = read.style;
  format = read.format;
  ReadDesktopSettings(settingsPath, desktop);
  photoDirectoryRefused = read.directoryRefused;
  PhotoOptions photoOptions = kDefaultPhotoOptions;
  ReadPhotoOptions(settingsPath, photoOptions);
  photos.SetOptions(photoOptions, photoDirectory);

  photos.UseOrder({desktop.shuffle, desktop.subfolders});
  photos.BuildPhotoList(photoDirectory, LongestPhotoName(photoDirectory));
  if (photos.PhotoCount() > 0) photos.ShowListedPhotoSoon(photoDirectory);

  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(background);
  setAutoFillBackground(true);

  SetUpCalendarProperties(*calendar);
  calendar->SetFirstDayOfWeek(desktop.weekStart);
  clockFace = LoadBitmapResource("clock-face-18");
  clockPicture = VbxPictureHandle(clockFace);
  SetUpClockProperties(*clock, clockPicture.Get());
  calendar->SetEventSink([this](int child, int index) { OnControlEvent(child, index); });

  ShowScheduleOf(selectedDate);
  scheduleList->RebuildAlarms();

  clockTimerId = startTimer(clockInterval);
  slideTimerId = 0;
  slideInterval = 0;
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

void CalendarWindow::ShowScheduleOf(const CalendarDate& date) {
  scheduleList->SetDate(date);
  scheduleList->ClearEntries();
  scheduleList->LoadDay();
}

void CalendarWindow::MoveCalendarTo(const CalendarDate& date) {
  calendar->SetProp(calprop::kDay, date.day);
  calendar->SetProp(calprop::kMonth, date.month);
  calendar->SetProp(calprop::kYear, date.year);
}

void CalendarWindow::ShowToday() {
  MoveCalendarTo(today);
  selectedDate = today;
  ShowScheduleOf(selectedDate);
}

void CalendarWindow::SetFullScreen(bool on) {
  if (desktop.fullScreen == on) return;
  desktop.fullScreen = on;
  emit FullScreenChanged(on);
}

void CalendarWindow::SetPhotoOrder(bool shuffle, bool subfolders) {
  desktop.shuffle = shuffle;
  desktop.subfolders = subfolders;
  photos.SetOrder({shuffle, subfolders}, photoDirectory);
  InvalidatePhotoArea();
}

void CalendarWindow::ReloadSchedule() {
  scheduleList->RebuildAlarms();
  ShowScheduleOf(selectedDate);
}

void CalendarWindow::SelectDay(const CalendarDate& date) {
  MoveCalendarTo(date);
  selectedDate = date;
  ShowScheduleOf(selectedDate);
}

void CalendarWindow::SetDateGadgetText() {
  if (dateGadget) dateGadget->SetText(FormatGadgetDate(today));
}

void CalendarWindow::InvalidatePhotoArea() {
  paletteMessageShown = false;
  update(ToQRect(PhotoArea(style, width(), height())));
  emit StatusTextChanged();
}

std::string CalendarWindow::StatusText() const {
  return PhotoStatusText(CurrentName(photos), photos.PhotoIndex(), photos.PhotoCount(),
                         ShownFolder(photoDirectory, startDirectory));
}

std::string CalendarWindow::PhotoNotice() const {
  return ::PhotoNotice(photos.CurrentPhoto() != nullptr, CurrentName(photos), photos.PhotoCount(),
                       ShownFolder(photoDirectory, startDirectory));
}

void CalendarWindow::NextPhoto() {
  if (photos.NextPhoto(photoDirectory)) InvalidatePhotoArea();
}

void CalendarWindow::PreviousPhoto() {
  if (photos.PreviousPhoto(photoDirectory)) InvalidatePhotoArea();
}

void CalendarWindow::SetStyle(int newStyle) {
  if (style == newStyle) return;
  style = std::int16_t(newStyle);
  // The relayout is posted, as a size notification would be, and runs once.
  QTimer::singleShot(0, this, [this] { LayOut(); });
}

void CalendarWindow::SetFormat(int newFormat) {
  if (format == newFormat) return;
  format = std::int16_t(newFormat);
  UpdatePhotoFrame();
  InvalidatePhotoArea();
}

void CalendarWindow::StopSlideShow() {
  if (slideTimerId != 0) killTimer(slideTimerId);
}

void CalendarWindow::StartSlideShow(std::uint16_t interval) {
  StopSlideShow();
  slideInterval = interval;
  if (interval == 0) return;
  slideTimerId = startTimer(interval);
}

void CalendarWindow::TogglePhotoOption(bool PhotoOptions::*option) {
  PhotoOptions changed = photos.Options();
  changed.*option = !(changed.*option);
  photos.SetOptions(changed, photoDirectory);
  InvalidatePhotoArea();
}

void CalendarWindow::UpdatePhotoFrame() {
  PhotoOptions options = photos.Options();
  const Rect rect = PhotoRect(style, width(), height());
  // Original form shows the picture's own pixels, so only fitting may read it smaller.
  options.fitFrame = format == 2 || rect.IsEmpty() ? Size{} : Size{rect.Width(), rect.Height()};
  if (options != photos.Options()) photos.SetOptions(options, photoDirectory);
}

void CalendarWindow::OnCommand(int command) {
  if (const auto option = PhotoOptionOfCommand(command)) {
    TogglePhotoOption(option);
    return;
  }
  if (const int newStyle = StyleOfCommand(command)) {
    SetStyle(newStyle);
    return;
  }
  for (const auto& slide : kSlideCommands) {
    if (slide.command == command) {
      StartSlideShow(slide.interval);
      return;
    }
  }
  switch (command) {
    case cmd::kExit: emit CloseRequested(); break;
    case cmd::kFormatOriginal: SetFormat(2); break;
    case cmd::kFormatFit: SetFormat(1); break;
    case cmd::kNextPhoto: NextPhoto(); break;
    case cmd::kPreviousPhoto: PreviousPhoto(); break;
    case cmd::kAddress: RunAddressBook(this); break;
    case cmd::kDir: ChangePhotoDirectory(); break;
    case cmd::kPrintCalendar: PrintCalendar(); break;
    case cmd::kPrinterSetup: printer->Setup(this); break;
    case cmd::kPrintPreview: PreviewCalendarPage(PrintSourcesOf()); break;
    case cmd::kPrintYear: PrintCalendarYear(PrintSourcesOf()); break;
    case cmd::kHelpContents: ShowHelpTopic(this, kHelpContents); break;
    case cmd::kAbout: AboutDlg(this).Execute(); break;
    case cmd::kAddSchedule: scheduleList->AddScheduleEntry(); break;
    case cmd::kDeleteSchedule: scheduleList->DeleteScheduleEntry(); break;
    case cmd::kFullScreen: SetFullScreen(!desktop.fullScreen); break;
    case cmd::kLeaveFullScreen: SetFullScreen(false); break;
    case cmd::kCalendarToday: ShowToday(); break;
    case cmd::kShuffle: SetPhotoOrder(!desktop.shuffle, desktop.subfolders); break;
    case cmd::kSubfolders: SetPhotoOrder(desktop.shuffle, !desktop.subfolders); break;
    case cmd::kImportIcs:
      if (RunImportIcs(this, today)) ReloadSchedule();
      break;
    case cmd::kExportIcs: RunExportIcs(this); break;
    case cmd::kFind:
      if (const auto day = RunFind(this, *scheduleList, today)) SelectDay(*day);
      break;
    default: break;
  }
}

CommandState CalendarWindow::QueryCommandState(int command) {
  if (const auto option = PhotoOptionOfCommand(command)) {
    return {true, photos.Options().*option, true};
  }
  if (const int commandStyle = StyleOfCommand(command)) return {true, style == commandStyle, true};
  for (const auto& slide : kSlideCommands) {
    if (slide.command == command) return {true, slideInterval == slide.interval, true};
  }
  switch (command) {
    case cmd::kPrintCalendar:
    case cmd::kPrintPreview:
    case cmd::kPrintYear: return {photos.PhotoListed(), false};
    case cmd::kPrinterSetup: return {printer != nullptr, false};
    case cmd::kFormatOriginal: return {true, format == 2, true};
    case cmd::kFormatFit: return {true, format == 1, true};
    case cmd::kFullScreen: return {true, desktop.fullScreen, true};
    case cmd::kLeaveFullScreen: return {desktop.fullScreen, false};
    case cmd::kShuffle: return {true, desktop.shuffle, true};
    case cmd::kSubfolders: return {true, desktop.subfolders, true};
    default: return {};
  }
}

void CalendarWindow::ChangePhotoDirectory() {
  if (!photoDirectory.empty()) {
    const std::string directory = photoDirectory.substr(0, photoDirectory.size() - 1);
    // The root loses its only slash and stays where it is.
    if (!directory.empty()) ::ChangeDirectory(directory);
  }
  DirDlg(this).Execute();

  const std::optional<std::string> current = CurrentDirectoryText();
  if (!current) {
    // The folder the dialog was left in has been removed: the photo folder stays as it was.
    ::ChangeDirectory(startDirectory);
    return;
  }
  const std::string& chosen = *current;
  if (chosen.size() >= kPathBufferSize) {
    // Cut to the buffer the name would point somewhere else; the old folder stays.
    ::ChangeDirectory(startDirectory);
    MessageBox(this,
               "The folder name " + chosen + " is longer than 79 characters and cannot be "
               "used as the photo folder.",
               "", mb::kOk | mb::kIconExclamation);
    return;
  }
  photoDirectory = chosen;
  photoDirectoryRefused = false;
  photos.BuildPhotoList("", LongestPhotoName(photoDirectory));
  ::ChangeDirectory(startDirectory);
  if (photos.PhotoCount() > 0) photos.ShowFirstPhoto(photoDirectory);
  InvalidatePhotoArea();
}

void CalendarWindow::PrintCalendar() {
  if (!photos.CurrentPhoto()) return;
  std::int16_t printStyle = 0;
  PhotoSelectDlg(this, printStyle).Execute();
  if (printStyle == 0) return;
  printer->Setup(this);
  const ScheduleListEntries schedule(*scheduleList);
  const PhotoList::PrintedPhoto photo(photos);
  CalendarPrintout printout(photos.PhotoPath(), selectedDate, printStyle, photo.Get(), *printer,
                            &schedule);
  printout.SetWeekStart(desktop.weekStart);
  printer->Print(this, printout, true);
}

PrintSources CalendarWindow::PrintSourcesOf() {
  return {this, *printer, photos, photoDirectory, selectedDate, *scheduleList, desktop.weekStart};
}

bool CalendarWindow::CanClose() {
  WriteSettings(settingsPath, {photoDirectory, style, format, photoDirectoryRefused});
  WriteDesktopSettings(settingsPath, desktop);
  WritePhotoOptions(settingsPath, photos.Options());
  return true;
}

std::string CalendarWindow::CurrentTimeText() const {
  const SystemDateTime now = CurrentDateTime();
  return FormatClockTime(now.hour, now.minute);
}

void CalendarWindow::OnTimer(int timerId) {
  if (timerId == slideTimerId) {
    NextPhoto();
    emit CommandStatesChanged();
    return;
  }
  const SystemDateTime now = CurrentDateTime();
  const CalendarDate date = DateOf(now);
  if (date.year != today.year || date.month != today.month || date.day != today.day) {
    MoveCalendarTo(date);
    today = date;
    selectedDate = date;
    SetDateGadgetText();
    ShowScheduleOf(selectedDate);
    scheduleList->RebuildAlarms();
    NextPhoto();
  }
  scheduleList->CheckAlarms(now.hour, now.minute);
  if (style == 4) update(ToQRect(TimeTextRect(width(), height())));
  emit CommandStatesChanged();
}

void CalendarWindow::OnControlEvent(int childId, int eventIndex) {
  if (childId != TVbxMh3dCalendar::kChildId) return;
  switch (eventIndex) {
    case monthcal::kDayChanged:
      selectedDate.day = std::uint8_t(calendar->GetProp(calprop::kDay) & 0xFF);
      break;
    case monthcal::kMonthChanged:
      selectedDate.month = std::uint8_t(calendar->GetProp(calprop::kMonth) & 0xFF);
      break;
    case monthcal::kYearChanged:
      selectedDate.year = std::int16_t(calendar->GetProp(calprop::kYear));
      break;
    default:
      return;
  }
  ShowScheduleOf(selectedDate);
}

void CalendarWindow::ApplyLayoutStep(const LayoutStep& step) {
  switch (step.target) {
    case LayoutTarget::Calendar: calendar->SetProp(step.property, step.value); break;
    case LayoutTarget::Clock: clock->SetProp(step.property, step.value); break;
    case LayoutTarget::ScheduleList:
      if (step.property == kScheduleMove) {
        scheduleList->setGeometry(ToQRect(step.rect));
      } else {
        scheduleList->setVisible(step.value != 0);
      }
      break;
  }
}

void CalendarWindow::LayOut() {
  const QSize face = clockFace.isNull() ? QSize(128, 128) : clockFace.size();
  for (const LayoutStep& step : PlanLayout(style, width(), height(), {face.width(), face.height()})) {
    ApplyLayoutStep(step);
  }
  UpdatePhotoFrame();
  update();
  emit LaidOut();
}

void CalendarWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void CalendarWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PainterContext dc(painter, {width(), height()});
  const PhotoDrawing drawn = PaintCalendarWindow(
      dc, {{width(), height()}, style, format, photos.PhotoListed(), photos.CurrentPhoto(),
           style == 4 ? CurrentTimeText() : std::string(), PhotoNotice()});
  // A message box cannot open inside a paint; it follows it.
  if (drawn == PhotoDrawing::kNoPaletteMemory && !paletteMessageShown) {
    paletteMessageShown = true;
    QTimer::singleShot(0, this, [] {
      MessageBox(ActiveWindow(), kNoPaletteMemoryText, kNoPaletteMemoryCaption, mb::kOk);
    });
  }
  photos.PreloadNeighbours(photoDirectory);
  // A large first photo follows the window's first paint, decoded meanwhile.
  if (photos.PhotoPending()) {
    QTimer::singleShot(0, this, [this] {
      if (!photos.PhotoPending()) return;
      photos.FinishPendingPhoto(photoDirectory);
      InvalidatePhotoArea();
    });
  }
}

void CalendarWindow::timerEvent(QTimerEvent* event) { OnTimer(event->timerId()); }
