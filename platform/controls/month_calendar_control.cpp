/*
 * Shows one month as a grid of days and moves a selected date through it by mouse, keyboard or
 * property. date_ decides both the shown month and the selected day, and mirrors of its parts live
 * in the property store. User input goes through ChangeTo, which stores the parts and fires
 * events; a host setting a property goes through PropertyChanged, which moves the date without
 * events. Painting and hit testing share Measure and FirstColumn, so a click lands on the day
 * drawn there.
 */
#include "platform/controls/month_calendar_control.h"

#include <algorithm>

#include <QAccessible>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include "platform/system/system_clock.h"

namespace {
constexpr int kWeekRows = 6;
const char* const kDayLetters[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

const QColor kTodayColor(220, 0, 0);
// The keyboard's frame: neither blue nor the red of today, thick enough to see at a glance.
const QColor kFocusColor(255, 140, 0);
constexpr int kFocusWidth = 3;
// The week numbers stand in grey, apart from the days.
const QColor kWeekNumberColor(96, 96, 96);

// The lowest byte is red and the third is blue, so 0x00FF0000 gives pure blue.
QColor FromColorRef(long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

MonthCalendarControl::MonthCalendarControl(QWidget* parent, int childId)
    : VbxControl(parent, childId) {
  const SystemDateTime now = CurrentDateTime();
  date_ = QDate(now.year, now.month, now.day);
  // StoreProp bypasses PropertyChanged, so the starting values can be read by number at once
  // without moving the date or announcing it.
  StoreProp(monthcal::kDay, date_.day());
  StoreProp(monthcal::kMonth, date_.month());
  StoreProp(monthcal::kYear, date_.year());
  StoreProp(monthcal::kHeadingStyle, 1);
  StoreProp(monthcal::kDayStyle, 2);
  const long blue = 0x00FF0000;
  StoreProp(monthcal::kHeadingColor, blue);
  StoreProp(monthcal::kSelectionColor, blue);
  StoreProp(monthcal::kGridColor, blue);
  // A click picks a day and leaves the keys where they were (with the photos); the keyboard
  // reaches the calendar by Tab, and the calendar then shows that it has it.
  setFocusPolicy(Qt::TabFocus);
  // paintEvent fills the whole rectangle itself, so Qt need not erase first. A paint that left
  // pixels untouched would show stale content there.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

VbxControl::PlacementProperties MonthCalendarControl::Placement() const {
  return {monthcal::kLeft, monthcal::kTop, monthcal::kWidth, monthcal::kHeight, monthcal::kShown};
}

bool MonthCalendarControl::Compact() const {
  return GetProp(monthcal::kHeadingStyle) == 0 || GetProp(monthcal::kDayStyle) == 1;
}

QColor MonthCalendarControl::ColorOf(int property) const {
  return FromColorRef(GetProp(property));
}

// Only date_ is clamped; the stored parts stay as they were set. With day 31 stored, setting month
// 2 shows the 28th or 29th, and setting month 3 next shows the 31st again. No change event is
// fired for a date set this way.
void MonthCalendarControl::PropertyChanged(int property, long value) {
  // Setting a part of the date moves the calendar there. The parts arrive one at a time, so a
  // day beyond the shown month is only clamped for showing: the next part may make it valid.
  if (property == monthcal::kDay || property == monthcal::kMonth || property == monthcal::kYear) {
    const int year = int(GetProp(monthcal::kYear));
    const int month = std::clamp(int(GetProp(monthcal::kMonth)), 1, 12);
    const QDate first(year, month, 1);
    // QDate has no year 0, for example; such a year leaves the calendar on its former date until a
    // valid one arrives.
    if (first.isValid()) {
      date_ = QDate(year, month, std::clamp(int(GetProp(monthcal::kDay)), 1, first.daysInMonth()));
      AnnounceDate();
    }
  }
  update();
}

void MonthCalendarControl::ChangeTo(QDate date) {
  // An unchanged date stops here, so picking the selected day again fires nothing.
  if (!date.isValid() || date == date_) return;
  const QDate old = date_;
  date_ = date;
  // The date and all its parts are in place before the first event, so a handler that reads them
  // back sees the new day. The events compare against the local copies, year first: going from
  // December 31 to January 1 fires all three, while stepping from January 31 to February fires
  // month and day, since addMonths falls back to the last day of a shorter month.
  StoreProp(monthcal::kDay, date.day());
  StoreProp(monthcal::kMonth, date.month());
  StoreProp(monthcal::kYear, date.year());
  update();
  if (date.year() != old.year()) FireEvent(monthcal::kYearChanged);
  if (date.month() != old.month()) FireEvent(monthcal::kMonthChanged);
  if (date.day() != old.day()) FireEvent(monthcal::kDayChanged);
  AnnounceDate();
}

std::string MonthCalendarControl::SpokenDate() const {
  std::string text = QLocale::c().toString(date_, QStringLiteral("dddd, MMMM d, yyyy")).toStdString();
  if (dayNote_) {
    const std::string note = dayNote_(date_);
    if (!note.empty()) text += ", " + note;
  }
  return text;
}

void MonthCalendarControl::AnnounceDate() {
  // Without an active accessibility client the text is not built, which also spares the call to
  // the owner's note function.
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent changed(this, QString::fromStdString(SpokenDate()));
  QAccessible::updateAccessibility(&changed);
}

void MonthCalendarControl::SetFirstDayOfWeek(int weekday) {
  weekStart_ = weekday == 1 ? 1 : 0;
  update();
}

void MonthCalendarControl::SetMarkedDays(int year, int month, std::set<int> days) {
  if (year == markedYear_ && month == markedMonth_ && days == markedDays_) return;
  markedYear_ = year;
  markedMonth_ = month;
  markedDays_ = std::move(days);
  update();
}

bool MonthCalendarControl::IsMarked(QDate day) const {
  return day.isValid() && day.year() == markedYear_ && day.month() == markedMonth_ &&
         markedDays_.count(day.day()) != 0;
}

void MonthCalendarControl::SetWeekNumbers(bool on) {
  if (weekNumbers_ == on) return;
  weekNumbers_ = on;
  update();
}

int MonthCalendarControl::WeekNumberOfRow(int row) const {
  // The row's first cell may lie in the month before, as the negative offset allows. From there
  // the step to the Monday is one day for weeks starting on Sunday and none for weeks starting on
  // Monday. January 2027 begins on a Friday, so with Sunday first row 0 starts on December 27, its
  // Monday is the 28th, and the row shows 53.
  const QDate rowStart = QDate(date_.year(), date_.month(), 1).addDays(7 * row - FirstColumn());
  return rowStart.addDays((1 - weekStart_ + 7) % 7).weekNumber();
}

int MonthCalendarControl::FirstColumn() const {
  // QDate counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and keeps the
  // others.
  const int weekday = QDate(date_.year(), date_.month(), 1).dayOfWeek() % 7;  // 0 Sunday
  // Adding 7 keeps the result from going negative: a month starting on Sunday in a Monday-first
  // grid gives (0 - 1 + 7) % 7 = 6, the last column.
  return (weekday - weekStart_ + 7) % 7;
}

void MonthCalendarControl::StepMonth(int delta) { ChangeTo(date_.addMonths(delta)); }

MonthCalendarControl::Cells MonthCalendarControl::Measure() const {
  Cells c;
  const int rows = kWeekRows + 2;  // heading, weekday names, weeks
  const int columns = weekNumbers_ ? 8 : 7;
  // The lower limit of 1 keeps DayAt from dividing by zero while the control has no size.
  c.cellHeight = std::max(1, height() / rows);
  c.cellWidth = std::max(1, width() / columns);
  // Half of the pixels left over by the division goes before the grid, and the week number column
  // shifts the days one cell further. A width of 215 with week numbers gives 26-pixel cells and
  // left = 3 + 26 = 29.
  c.left = (width() - columns * c.cellWidth) / 2 + (columns - 7) * c.cellWidth;
  c.heading = QRect(0, 0, width(), c.cellHeight);
  c.previous = QRect(0, 0, std::min(width() / 5, c.cellWidth + 4), c.cellHeight);
  c.next = QRect(width() - c.previous.width(), 0, c.previous.width(), c.cellHeight);
  c.top = 2 * c.cellHeight + (height() - rows * c.cellHeight) / 2;
  if (weekNumbers_) {
    c.weekColumn = QRect(c.left - c.cellWidth, c.top, c.cellWidth, kWeekRows * c.cellHeight);
  }
  return c;
}

QRect MonthCalendarControl::CellRect(const Cells& c, int index) const {
  return QRect(c.left + (index % 7) * c.cellWidth, c.top + (index / 7) * c.cellHeight, c.cellWidth,
               c.cellHeight);
}

QDate MonthCalendarControl::DayAt(QPoint point) const {
  const Cells c = Measure();
  // These points must be turned away before dividing: integer division rounds towards zero, so a
  // point 5 pixels left of the grid would otherwise count as column 0.
  if (point.y() < c.top || point.x() < c.left) return {};
  const int row = (point.y() - c.top) / c.cellHeight;
  const int column = (point.x() - c.left) / c.cellWidth;
  if (row >= kWeekRows || column >= 7) return {};
  const QDate first(date_.year(), date_.month(), 1);
  const int offset = FirstColumn();
  // This inverts the index used in painting. With the first of the month in column 5, row 1 column
  // 0 is 7 - 5 + 1 = day 3; the blank cells around the month fall outside the range tested next.
  const int day = row * 7 + column - offset + 1;
  if (day < 1 || day > first.daysInMonth()) return {};
  return QDate(date_.year(), date_.month(), day);
}

void MonthCalendarControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Cells c = Measure();
  const QColor heading = ColorOf(monthcal::kHeadingColor);
  const QColor selection = ColorOf(monthcal::kSelectionColor);
  const QColor grid = ColorOf(monthcal::kGridColor);
  p.fillRect(rect(), QColor(255, 255, 255));

  // A raised edge gives the control its three-dimensional look.
  p.setPen(QColor(128, 128, 128));
  p.drawRect(rect().adjusted(0, 0, -1, -1));

  p.fillRect(c.heading, heading);
  QFont font = this->font();
  // Large calendars read better with text that stops growing.
  font.setPixelSize(std::max(6, std::min({c.cellHeight * 6 / 10, c.cellWidth * 2 / 5, 22})));
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  const QString title = Compact()
                            ? QLocale::c().monthName(date_.month(), QLocale::ShortFormat) +
                                  QStringLiteral(" %1").arg(date_.year())
                            : QLocale::c().monthName(date_.month()) + QStringLiteral(" %1").arg(date_.year());
  p.drawText(c.heading, Qt::AlignCenter, title);
  p.drawText(c.previous, Qt::AlignCenter, QStringLiteral("\u25C0"));
  p.drawText(c.next, Qt::AlignCenter, QStringLiteral("\u25B6"));

  font.setBold(!Compact());
  p.setFont(font);
  p.setPen(heading);
  for (int d = 0; d < 7; ++d) {
    const QRect cell(c.left + d * c.cellWidth, c.cellHeight, c.cellWidth, c.cellHeight);
    const char* letters = kDayLetters[(d + weekStart_) % 7];
    p.drawText(cell, Qt::AlignCenter,
               Compact() ? QString(QLatin1Char(letters[0])) : QLatin1String(letters));
  }
  p.setPen(grid);
  p.drawLine(c.left, c.top - 1, c.left + 7 * c.cellWidth, c.top - 1);
  if (weekNumbers_) {
    p.drawLine(c.left - 1, c.top, c.left - 1, c.top + kWeekRows * c.cellHeight);
  }

  font.setBold(false);
  p.setFont(font);
  const QDate first(date_.year(), date_.month(), 1);
  const int offset = FirstColumn();
  const SystemDateTime now = CurrentDateTime();
  const QDate today(now.year, now.month, now.day);
  if (weekNumbers_) {
    p.setPen(kWeekNumberColor);
    // Rounds up to the rows that hold days, so empty rows get no number: offset 5 with 31 days
    // gives 42 / 7 = 6 rows, offset 0 with 28 days gives 4.
    const int rows = (offset + first.daysInMonth() + 6) / 7;
    for (int row = 0; row < rows; ++row) {
      const QRect week(c.weekColumn.left(), c.top + row * c.cellHeight, c.cellWidth, c.cellHeight);
      p.drawText(week, Qt::AlignCenter, QString::number(WeekNumberOfRow(row)));
    }
  }
  // The mark sits inside today's frame, small enough to leave the number clear.
  const int mark = std::max(3, std::min(c.cellWidth, c.cellHeight) / 6);
  for (int day = 1; day <= first.daysInMonth(); ++day) {
    const int index = offset + day - 1;
    const QRect cell = CellRect(c, index);
    const QDate shown(date_.year(), date_.month(), day);
    const bool selected = day == date_.day();
    if (selected) {
      // The fill comes first because the mark and the number are drawn on top of it. The pen
      // chosen in either branch serves the number, and choosing it anew for each day also undoes
      // the red pen that today's frame leaves behind.
      p.fillRect(cell.adjusted(1, 1, -1, -1), selection);
      p.setPen(Qt::white);
    } else {
      // Adding the week start recovers the weekday from the column: with Monday first, Sunday is
      // column 6 and (6 + 1) % 7 is 0.
      const bool sunday = (index + weekStart_) % 7 == 0;
      p.setPen(sunday ? QColor(0, 0, 128) : grid);
    }
    if (IsMarked(shown)) {
      p.fillRect(QRect(cell.right() - 2 - mark, cell.top() + 3, mark, mark),
                 selected ? QColor(Qt::white) : grid);
    }
    p.drawText(cell, Qt::AlignCenter, QString::number(day));
    // Today keeps a frame of its own, in a colour the selection never has.
    if (shown == today) {
      p.setPen(QPen(kTodayColor, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cell.adjusted(1, 1, -2, -2));
    }
  }

  if (hasFocus()) {
    p.setPen(QPen(kFocusColor, kFocusWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so insetting by half the pen width keeps all of the frame
    // inside the control.
    p.drawRect(QRectF(rect()).adjusted(kFocusWidth / 2.0, kFocusWidth / 2.0, -kFocusWidth / 2.0,
                                       -kFocusWidth / 2.0));
  }
}

void MonthCalendarControl::focusInEvent(QFocusEvent* event) {
  VbxControl::focusInEvent(event);
  update();
}

void MonthCalendarControl::focusOutEvent(QFocusEvent* event) {
  VbxControl::focusOutEvent(event);
  update();
}

void MonthCalendarControl::mousePressEvent(QMouseEvent* event) {
  const Cells c = Measure();
  const QPoint at = event->position().toPoint();
  // The arrows lie in the heading, above the rows DayAt accepts. A press on neither an arrow nor a
  // day changes nothing.
  if (c.previous.contains(at)) {
    StepMonth(-1);
  } else if (c.next.contains(at)) {
    StepMonth(1);
  } else if (const QDate day = DayAt(at); day.isValid()) {
    ChangeTo(day);
  }
}

namespace {
bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_PageUp: case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}
}  // namespace

bool MonthCalendarControl::event(QEvent* event) {
  // With the focus here the arrows and page keys move through the days and months, before
  // the window's own keys for the same presses.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the press to keyPressEvent instead of triggering a
    // shortcut. The keypad flag is ignored so that arrows from the keypad count too, while a
    // combination such as Ctrl+Left is left to the window.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && IsNavigationKey(key->key())) {
      event->accept();
      return true;
    }
  }
  return VbxControl::event(event);
}

// Day steps may cross into another month, which the calendar then shows: Up on March 3 goes to
// late February and fires both the month and the day event.
void MonthCalendarControl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: ChangeTo(date_.addDays(-1)); break;
    case Qt::Key_Right: ChangeTo(date_.addDays(1)); break;
    case Qt::Key_Up: ChangeTo(date_.addDays(-7)); break;
    case Qt::Key_Down: ChangeTo(date_.addDays(7)); break;
    case Qt::Key_PageUp: StepMonth(-1); break;
    case Qt::Key_PageDown: StepMonth(1); break;
    // Escape hands the keys back to the window around the calendar.
    case Qt::Key_Escape:
      if (QWidget* window = parentWidget()) window->setFocus(Qt::OtherFocusReason);
      break;
    default: VbxControl::keyPressEvent(event); break;
  }
}
