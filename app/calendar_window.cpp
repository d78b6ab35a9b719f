/*
 * The main window's behaviour: it shows a photo with a calendar, clock and schedule list laid over
 * or beside it, and runs the commands. The constructor makes the child controls; SetUp then reads
 * the settings, connects the parts and starts the clock timer, and most commands rely on it having
 * run. The day shown lives in selectedDate, which calendar events, commands and the change of day
 * all update before ShowScheduleOf lists it. Photo changes end in InvalidatePhotoArea, which
 * repaints and refreshes the status text, and each clock tick rings alarms and notices a new day.
 */
#include "app/calendar_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QTimerEvent>

#include <cmath>

#include "addressbook/address_dialog.h"
#include "app/about_dialog.h"
#include "app/account_dialog.h"
#include "app/birthday_entries.h"
#include "app/birthday_reminders.h"
#include "app/clock_face.h"
#include "app/date_gadget_text.h"
#include "app/layout.h"
#include "app/photo_order.h"
#include "app/photo_status.h"
#include "app/print_commands.h"
#include "app/sync_center.h"
#include "app/sync_subscriptions_dialog.h"
#include "app/window_accessibility.h"
#include "app/schedule_commands.h"
#include "app/window_painting.h"
#include "app/dir_dialog.h"
#include "platform/drawing/bitmap_resource.h"
#include "platform/system/file_system_places.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/painter_context.h"
#include "platform/system/system_clock.h"
#include "schedule/alarm_ring.h"
#include "schedule/schedule_messages.h"
#include "schedule/time_text.h"
#include "resources/commands.h"

namespace {

// The fields are filled by position, with the day before the month; swapping them would still
// compile.
CalendarDate DateOf(const SystemDateTime& now) {
  return {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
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
      scheduleList(std::make_unique<TScheduleListBox>(this, scheduleModel)),
      dateGadget(dateGadget) {
  scheduleList->setGeometry(0, 0, 0, 0);
  // The subscribed calendars' events, then birthdays: read-only lines after the day's entries.
  scheduleList->SetExtraLines([this](const CalendarDate& date, std::vector<std::string>& lines) {
    // Counts the subscribed lines at the front, so that the birthdays are written right behind
    // them. With 2 subscribed events and 1 birthday, a list that held 5 old lines gets indexes 0
    // and 1 from the calendars, index 2 from the birthdays, and then ends.
    std::size_t subscribed = 0;
    // The sync centre is made only in SetUp; until then there are only birthdays to add.
    if (syncCenter) {
      std::vector<std::string> fromCalendars = syncCenter->SubscribedLinesOn(date);
      subscribed = fromCalendars.size();
      // Only grows the list: surplus old lines are kept here so their strings can be reused, and
      // WriteBirthdayLinesOf cuts the rest off.
      if (lines.size() < subscribed) lines.resize(subscribed);
      std::copy(fromCalendars.begin(), fromCalendars.end(), lines.begin());
    }
    WriteBirthdayLinesOf(SharedTableEngine(), date, lines, subscribed);
  });
  scheduleList->SetExtraLineOpened([this](std::size_t line) { RefuseSubscribedLine(line); });
  setObjectName(QStringLiteral("CustomCalendarClass"));
  InstallWindowAccessibility();
  today = DateOf(CurrentDateTime());
  selectedDate = today;
}

// The order matters: the calendar goes before the schedule list, because its day note reads that
// list, and the clock goes before the picture it was given. Deleting the child widgets here also
// takes them off this widget's child list, so QWidget's destructor does not delete them again.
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

// Runs once, before the window is shown. The settings are read early because the sync centre, the
// photo list and the calendar are all configured from them, and the callbacks are installed before
// the first listing, so that this listing already marks the month.
void CalendarWindow::SetUp(int clockInterval) {
  scheduleList->SetupWindow();
  SetDateGadgetText();

  // Remembered because ChangePhotoDirectory moves the process's current folder about and has to
  // come back here.
  startDirectory = CurrentDirectoryText().value_or(std::string());
  settingsPath = startDirectory + kSettingsFileName;
  ReadSettings(settingsPath, settings);
  syncCenter = std::make_unique<SyncCenter>(scheduleModel, settings.sync);
  syncCenter->SetPromptParent(this);
  connect(syncCenter.get(), &SyncCenter::statusChanged, this, [this] { emit StatusTextChanged(); });
  connect(syncCenter.get(), &SyncCenter::scheduleChanged, this, [this] { ReloadSchedule(); });
  photos.SetOptions(settings.photo);
  photos.UseOrder({settings.desktop.shuffle, settings.desktop.subfolders});
  photos.BuildPhotoList(PhotoFolderOf(settings.photoDirectory));
  // A photo decoded in the background is shown from the window's own thread.
  photos.SetOnDecoded([this] {
    // Queued, so that the decoding thread only posts the call and does not touch the window
    // itself.
    QMetaObject::invokeMethod(this, [this] { OnPhotoDecoded(); }, Qt::QueuedConnection);
  });
  // The first photo is read for a frame, however rough before the first layout, and not at its
  // full size: a larger frame later reads it again, reduced less.
  UpdatePhotoFrame();
  if (photos.PhotoCount() > 0) photos.ShowListedPhotoSoon();

  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(background);
  setAutoFillBackground(true);

  SetUpCalendarProperties(*calendar);
  calendar->SetFirstDayOfWeek(settings.desktop.weekStart);
  calendar->SetWeekNumbers(settings.desktop.weekNumbers);
  // Each listing of a day, the schedule's changes included, marks the month again; the
  // calendar goes first when the window closes, and its marks with it.
  scheduleList->SetListed([this] {
    if (calendar) MarkDaysWithEntries();
  });
  clockFace = LoadBitmapResource("clock-face-18");
  clockPicture = VbxPictureHandle(clockFace, ClockFaceAt);
  SetUpClockProperties(*clock, clockPicture.Get());
  calendar->SetEventSink([this](int child, int index) { OnControlEvent(child, index); });
  // The list knows the entries of one day only, the one it shows; other days get an empty note.
  calendar->SetDayNote([this](QDate day) {
    const CalendarDate listed = scheduleList->Date();
    const bool shown = listed.year == day.year() && listed.month == day.month() &&
                       listed.day == day.day();
    return shown ? EntryCountText(scheduleList->GetEntryCount()) : std::string();
  });
  NameScheduleEntries(*scheduleList);

  ShowScheduleOf(selectedDate);
  ShowStoreErrors(this, scheduleModel.RebuildAlarms());
  // The birthdays' look comes first: the schedule's keeps the minute of this start.
  birthdayAlarms = std::make_unique<BirthdayAlarms>();
  // Kept as a statement of its own: the order in which function arguments are evaluated is
  // unspecified, so inside the call below the schedule might record this start before the
  // birthdays had read the last look.
  std::vector<PendingAlarm> missedBirthdays = birthdayAlarms->TakeMissedAtStart();
  ShowMissedAlarms(this, MergedMissedAlarms(scheduleModel.TakeMissedAlarms(true),
                                            std::move(missedBirthdays)));
  syncCenter->Start(today);

  clockTimerId = startTimer(clockInterval);
  slideTimerId = 0;
  slideInterval = 0;
  // The window needs the keyboard focus for the Shift and arrow keys that move a photo.
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

void CalendarWindow::ShowScheduleOf(const CalendarDate& date) {
  scheduleList->SetDate(date);
  // LoadDay replaces the whole listing, and keeps the rows of the read-only lines for reuse.
  scheduleList->LoadDay();
}

// The calendar takes the date as three separate properties, so it passes through mixed dates on
// the way. Callers set selectedDate to the whole date afterwards, whatever was reported meanwhile.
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

// The early return keeps a repeated request from sending the signal again; the new value is
// written to the settings file when the window closes.
void CalendarWindow::SetFullScreen(bool on) {
  if (settings.desktop.fullScreen == on) return;
  settings.desktop.fullScreen = on;
  emit FullScreenChanged(on);
}

void CalendarWindow::SetPhotoOrder(bool shuffle, bool subfolders) {
  settings.desktop.shuffle = shuffle;
  settings.desktop.subfolders = subfolders;
  photos.SetOrder({shuffle, subfolders});
  InvalidatePhotoArea();
}

// The alarms are rebuilt along with the listing, since the entries behind both may have changed.
void CalendarWindow::ReloadSchedule() {
  ShowStoreErrors(this, scheduleModel.RebuildAlarms());
  ShowScheduleOf(selectedDate);
}

void CalendarWindow::SelectDay(const CalendarDate& date) {
  MoveCalendarTo(date);
  selectedDate = date;
  ShowScheduleOf(selectedDate);
}

void CalendarWindow::MarkDaysWithEntries() {
  // The month shown in the calendar decides, not selectedDate. The days from entries, birthdays
  // and subscriptions go into one set, so a day found in several is marked once.
  const QDate shown = calendar->Date();
  std::set<int> days =
      MarkedDaysOf(scheduleModel, SharedTableEngine(), shown.year(), shown.month());
  // Holidays and the like of the subscribed calendars are marked as well.
  if (syncCenter) days.merge(syncCenter->SubscribedDaysOf(shown.year(), shown.month()));
  calendar->SetMarkedDays(shown.year(), shown.month(), std::move(days));
}

void CalendarWindow::SetDateGadgetText() {
  if (dateGadget) dateGadget->SetText(FormatGadgetDate(today));
}

void CalendarWindow::InvalidatePhotoArea() {
  // A new photo, format or frame starts at the photo's top left again.
  photoOrigin = {};
  // A drag in progress measures from the old photo's origin, so it ends here. Clearing the flag
  // below lets the palette message appear once more for the new picture.
  drag.reset();
  paletteMessageShown = false;
  update(ToQRect(PhotoArea(settings.style, width(), height())));
  emit StatusTextChanged();
}

std::string CalendarWindow::StatusText() const {
  const TPhoto* photo = photos.CurrentPhoto();
  std::string text = PhotoStatusText(CurrentName(photos), photos.PhotoIndex(), photos.PhotoCount(),
                                     ShownFolder(photos.Folder(), startDirectory),
                                     photo && photo->Incomplete());
  // The sync's note follows the photo's text, which stays where it was.
  if (syncCenter && !syncCenter->StatusNote().empty()) text += "   " + syncCenter->StatusNote();
  return text;
}

// While a photo is still being decoded its name is already given; the notice stands in only when
// there is neither a photo nor one pending.
std::string CalendarWindow::PhotoName() const {
  return photos.CurrentPhoto() || photos.PhotoPending() ? CurrentName(photos) : PhotoNotice();
}

std::string CalendarWindow::PhotoNotice() const {
  // The leading :: picks the free function; the member of the same name would otherwise hide it.
  return ::PhotoNotice(photos.CurrentPhoto() != nullptr, CurrentName(photos), photos.PhotoCount(),
                       ShownFolder(photos.Folder(), startDirectory),
                       PhotoReasonText(photos.Failure()));
}

void CalendarWindow::NextPhoto() {
  if (photos.StepSoon(1)) InvalidatePhotoArea();
}

void CalendarWindow::PreviousPhoto() {
  if (photos.StepSoon(-1)) InvalidatePhotoArea();
}

void CalendarWindow::OnPhotoDecoded() {
  // The call was posted from the decoder and may arrive late, when the photo now pending is not
  // ready yet.
  if (!photos.PendingPhotoSettled()) return;
  photos.FinishPendingPhoto();
  InvalidatePhotoArea();
}

void CalendarWindow::SetStyle(LayoutStyle newStyle) {
  if (settings.style == newStyle) return;
  settings.style = newStyle;
  // The relayout is posted, as a size notification would be, and runs once.
  QTimer::singleShot(0, this, [this] { LayOut(); });
}

void CalendarWindow::SetFormat(PhotoFormat newFormat) {
  if (settings.format == newFormat) return;
  settings.format = newFormat;
  // The frame comes first: Original lifts the limit on the size a photo is read at, and the
  // repaint should use the new options.
  UpdatePhotoFrame();
  InvalidatePhotoArea();
}

void CalendarWindow::StopSlideShow() {
  if (slideTimerId != 0) killTimer(slideTimerId);
}

void CalendarWindow::StartSlideShow(std::uint16_t interval) {
  StopSlideShow();
  slideInterval = interval;
  // Zero means no slide show. Passed on to startTimer it would fire whenever the event loop had
  // nothing else to do.
  if (interval == 0) return;
  slideTimerId = startTimer(interval);
}

// The option is named by a pointer to member, so one method flips any of the bool options. It
// works on a copy and hands the whole set back, which lets photos see the change.
void CalendarWindow::TogglePhotoOption(bool PhotoOptions::*option) {
  PhotoOptions changed = photos.Options();
  changed.*option = !(changed.*option);
  photos.SetOptions(changed);
  InvalidatePhotoArea();
}

void CalendarWindow::UpdatePhotoFrame() {
  PhotoOptions options = photos.Options();
  const Rect rect = PhotoRect(settings.style, width(), height());
  // Original form shows the picture's own pixels, so only fitting may read it smaller.
  const bool original = settings.format == PhotoFormat::Original;
  // Read for the screen's own pixels, which may be finer than the window's.
  const double ratio = devicePixelRatioF();
  // Rounded up so that the photo is not read a pixel too small: a frame of 301 by 200 at a ratio
  // of 1.5 asks for 452 by 300.
  const Size onScreen{int(std::ceil(rect.Width() * ratio)), int(std::ceil(rect.Height() * ratio))};
  // An empty size sets no limit, for Original and for a window too small to have a photo area.
  options.fitFrame = original || rect.IsEmpty() ? Size{} : onScreen;
  // Every layout comes through here, so unchanged options are not set again.
  if (options != photos.Options()) photos.SetOptions(options);
}

// A command missing from the table is ignored.
void CalendarWindow::OnCommand(int command) {
  if (const WindowCommand* entry = FindCommand(command)) entry->run(*this);
}

// A command that is unknown or has no state function of its own gets the default CommandState.
CommandState CalendarWindow::QueryCommandState(int command) {
  const WindowCommand* entry = FindCommand(command);
  return entry && entry->state ? entry->state(*this) : CommandState{};
}

void CalendarWindow::OpenAddressBook() { RunAddressBook(this); }
void CalendarWindow::PreviewCalendar() { PrintCalendarPage(PrintSourcesOf(), PrintMode::kPreview); }
void CalendarWindow::PrintYear() { PrintCalendarYear(PrintSourcesOf()); }
void CalendarWindow::AddSchedule() { scheduleList->AddScheduleEntry(); }
void CalendarWindow::DeleteSchedule() {
  // A read-only line is current but never selected: Delete says why it leaves it.
  const int current = scheduleList->currentRow();
  if (scheduleList->SelectedPosition() < 0 && current >= scheduleList->GetEntryCount()) {
    RefuseSubscribedLine(std::size_t(current - scheduleList->GetEntryCount()));
    return;
  }
  scheduleList->DeleteScheduleEntry();
}
void CalendarWindow::RefuseSubscribedLine(std::size_t line) {
  if (syncCenter && line < syncCenter->SubscribedLinesOn(scheduleList->Date()).size()) {
    MessageBox(this, kSubscribedReadOnlyMessage, "", mb::kOk | mb::kIconInformation);
  }
}
void CalendarWindow::ImportIcs() {
  if (!RunImportIcs(this, scheduleModel, today)) return;
  // The import writes the tables directly; its entries are the model's changes all the same.
  scheduleModel.TellChanged();
  ReloadSchedule();
}
void CalendarWindow::ExportIcs() { RunExportIcs(this, scheduleModel); }
void CalendarWindow::OpenSyncAccounts() { RunAccountDialog(this, *syncCenter, settings.sync); }
void CalendarWindow::OpenSubscriptions() { RunSubscriptionsDialog(this, *syncCenter); }
void CalendarWindow::FindInSchedule() {
  // No day comes back when the search ends without a choice, and the selection then stays.
  if (const auto day = RunFind(this, scheduleModel, today)) SelectDay(*day);
}

// The process's current folder carries the choice: it is moved to the photo folder, the dialog
// runs, and where it stands afterwards is the answer. Each way out goes back to startDirectory.
void CalendarWindow::ChangePhotoDirectory() {
  const std::string folder = photos.Folder();
  if (!folder.empty()) {
    // Takes off the closing slash: "/home/photos/" becomes "/home/photos", and "/" becomes empty.
    const std::string directory = folder.substr(0, folder.size() - 1);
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
  // A name exactly as long as the buffer is refused too; the longest accepted is one character
  // shorter.
  if (chosen.size() >= kPathBufferSize) {
    // Cut to the buffer the name would point somewhere else; the old folder stays.
    ::ChangeDirectory(startDirectory);
    MessageBox(this,
               "The folder name " + chosen + " is longer than 79 characters and cannot be "
               "used as the photo folder.",
               "", mb::kOk | mb::kIconExclamation);
    return;
  }
  // Stored only once the name has passed both checks, so a refused choice leaves the settings as
  // they were.
  settings.photoDirectory = chosen;
  settings.directoryRefused = false;
  ::ChangeDirectory(startDirectory);
  photos.BuildPhotoList(chosen);
  if (photos.PhotoCount() > 0) photos.ShowFirstPhoto();
  InvalidatePhotoArea();
}

void CalendarWindow::PrintCalendar() { PrintCalendarPage(PrintSourcesOf(), PrintMode::kPrint); }

PrintSources CalendarWindow::PrintSourcesOf() {
  return {this,         *printer,      photos, photos.Folder(), selectedDate,
          *scheduleList, settings.desktop.weekStart, settings.desktop.weekNumbers};
}

bool CalendarWindow::CanClose() {
  Settings written = settings;
  // The photo options are changed in photos and not in settings, so the current ones are copied in
  // before writing.
  written.photo = photos.Options();
  if (!WriteSettings(settingsPath, written)) {
    // The window closes all the same: staying open would not make the disk take the file.
    MessageBox(this, "Corvi Solvenna could not save its settings in " + settingsPath + ".", "",
               mb::kOk | mb::kIconExclamation);
  }
  return true;
}

std::string CalendarWindow::CurrentTimeText() const {
  const SystemDateTime now = CurrentDateTime();
  return FormatClockTime(now.hour, now.minute);
}

// Serves both timers; any id other than the slide show's counts as the clock's. The time is read
// once, so the date check and the alarm use the same moment. Tick measures from its own last look,
// so unlike in SetUp it does not matter whether it or the schedule's look runs first.
void CalendarWindow::OnTimer(int timerId) {
  if (timerId == slideTimerId) {
    NextPhoto();
    emit CommandStatesChanged();
    return;
  }
  const SystemDateTime now = CurrentDateTime();
  const CalendarDate date = DateOf(now);
  // Before a new day's rebuild, which drops what is past: alarms passed over by a clock that
  // jumped (a machine waking) are shown together, once.
  // Birthday reminders due ring, as their notices' snoozes; those passed over come along.
  ShowMissedAlarms(this, MergedMissedAlarms(scheduleModel.TakeMissedAlarms(false),
                                            birthdayAlarms->Tick(this)));
  // At a new day the calendar and the selection move to it, even if the user was viewing another
  // day. The alarms are rebuilt before RingDueAlarm below, so one set for midnight can still ring.
  if (date.year != today.year || date.month != today.month || date.day != today.day) {
    MoveCalendarTo(date);
    today = date;
    selectedDate = date;
    SetDateGadgetText();
    ShowScheduleOf(selectedDate);
    ShowStoreErrors(this, scheduleModel.RebuildAlarms());
    NextPhoto();
  }
  RingDueAlarm(this, scheduleModel, now.hour, now.minute);
  // Only the time's own rectangle is repainted, which spares drawing the whole photo on each tick.
  if (HasTimeText(settings.style)) update(ToQRect(TimeTextRect(width(), height())));
  emit CommandStatesChanged();
}

// The calendar reports day, month and year as separate events. Each replaces just its own field of
// selectedDate and lists the schedule again, so a move that changes several fields lists more than
// once.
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

// Carries out one step of the plan. Calendar and clock are placed through their properties, while
// the list is a plain widget: a move step uses the step's rectangle, and other steps use its value
// to show or hide the list.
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
  // Without a clock face picture the plan still needs a size, so 128 by 128 is assumed.
  const QSize face = clockFace.isNull() ? QSize(128, 128) : clockFace.size();
  const Size faceSize{face.width(), face.height()};
  for (const LayoutStep& step : PlanLayout(settings.style, width(), height(), faceSize)) {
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
      dc, {{width(), height()}, settings.style, settings.format, photos.PhotoListed(),
           photos.CurrentPhoto(), HasTimeText(settings.style) ? CurrentTimeText() : std::string(),
           PhotoNotice(), photoOrigin});
  // A message box cannot open inside a paint; it follows it.
  if (drawn == PhotoDrawing::kNoPaletteMemory && !paletteMessageShown) {
    // Set before the message is posted, so that further paints, such as those behind the open box,
    // do not post it again.
    paletteMessageShown = true;
    QTimer::singleShot(0, this, [] {
      MessageBox(ActiveWindow(), kNoPaletteMemoryText, kNoPaletteMemoryCaption, mb::kOk);
    });
  }
  // Asked for after the shown photo has been painted, so the neighbours do not hold it up.
  photos.PreloadNeighbours();
}

void CalendarWindow::timerEvent(QTimerEvent* event) { OnTimer(event->timerId()); }

// Tells whether panning applies at all, not whether the photo moved: at an edge it still answers
// true, so the arrow key counts as used. It answers false without a photo or in a fitted format.
bool CalendarWindow::PanPhotoTo(Point wanted) {
  const TPhoto* photo = photos.CurrentPhoto();
  if (!photo || settings.format != PhotoFormat::Original) return false;
  const Rect frame = PhotoRect(settings.style, width(), height());
  const Point origin =
      PanOrigin(wanted, {photo->Width(), photo->Height()}, {frame.Width(), frame.Height()});
  if (origin == photoOrigin) return true;
  photoOrigin = origin;
  update(ToQRect(frame));
  return true;
}

void CalendarWindow::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::LeftButton && settings.format == PhotoFormat::Original &&
      ToQRect(PhotoRect(settings.style, width(), height())).contains(at)) {
    // Keeps the pointer's place and the photo's origin at the press; later moves are measured from
    // these, so rounding and edges do not add up.
    drag = Drag{at, photoOrigin};
  }
}

void CalendarWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!drag || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint moved = event->position().toPoint() - drag->start;
  // The photo follows the pointer, so the origin moves the opposite way. Pressed at (200, 200)
  // with origin (100, 50) and now at (180, 210), the pointer has moved by (-20, 10) and the origin
  // wanted is (120, 40).
  if (PanPhotoTo({drag->origin.x - moved.x(), drag->origin.y - moved.y()})) {
    setCursor(Qt::ClosedHandCursor);
  }
}

void CalendarWindow::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  drag.reset();
  unsetCursor();
}

void CalendarWindow::keyPressEvent(QKeyEvent* event) {
  // Shift with an arrow moves a photo shown in its original form by an eighth of its frame.
  const Rect frame = PhotoRect(settings.style, width(), height());
  // At least 16 pixels, so small frames still move visibly: a frame 800 wide gives steps of 100,
  // while one 100 wide would give 12 and gets 16.
  const int dx = std::max(16, frame.Width() / 8);
  const int dy = std::max(16, frame.Height() / 8);
  Point wanted = photoOrigin;
  switch (event->key()) {
    case Qt::Key_Left: wanted.x -= dx; break;
    case Qt::Key_Right: wanted.x += dx; break;
    case Qt::Key_Up: wanted.y -= dy; break;
    case Qt::Key_Down: wanted.y += dy; break;
    default: QWidget::keyPressEvent(event); return;
  }
  // An arrow without Shift, with further modifiers, or with nothing to pan goes on to QWidget,
  // which lets a parent handle it.
  if (event->modifiers() != Qt::ShiftModifier || !PanPhotoTo(wanted)) {
    QWidget::keyPressEvent(event);
  }
}
