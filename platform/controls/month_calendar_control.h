// A month calendar control: shows one month in blue, lets the user pick a day or step through
// months and years, and reports each change as an event. It can be set to a date. It takes the
// keyboard by Tab only, framed while it has it, and Escape gives the keys back to its parent.
// Days of a month can carry a mark (those with entries), and the weeks their ISO 8601 numbers
// in a column of their own.
#pragma once

#include <QDate>

#include <functional>
#include <set>
#include <string>

#include "platform/controls/vbx_control.h"

namespace monthcal {
// Property numbers.
inline constexpr int kHeight = 14;
inline constexpr int kLeft = 15;
inline constexpr int kTop = 21;
inline constexpr int kShown = 22;
inline constexpr int kWidth = 23;
inline constexpr int kGridColor = 27;
inline constexpr int kHeadingColor = 33;
inline constexpr int kDay = 38;
inline constexpr int kHeadingStyle = 42;  // 1 full heading, 0 compact
inline constexpr int kMonth = 44;
inline constexpr int kYear = 56;
inline constexpr int kDayStyle = 59;      // 2 full day cells, 1 compact
inline constexpr int kSelectionColor = 94;
// Events.
inline constexpr int kDayChanged = 1;
inline constexpr int kMonthChanged = 10;
inline constexpr int kYearChanged = 14;
}  // namespace monthcal

class MonthCalendarControl : public VbxControl {
 public:
  MonthCalendarControl(QWidget* parent, int childId);

  QDate Date() const { return date_; }
  bool Compact() const;
  // The day cell under a point of the control, or a null date.
  QDate DayAt(QPoint point) const;
  // The weekday of the first column: 0 Sunday (the default), 1 Monday.
  void SetFirstDayOfWeek(int weekday);
  // Marks days of one month with a small square in their cells' top right corner; a shown
  // month other than that one shows no marks.
  void SetMarkedDays(int year, int month, std::set<int> days);
  bool IsMarked(QDate day) const;
  // Leads each week row with the ISO 8601 week number of its Monday.
  void SetWeekNumbers(bool on);
  bool WeekNumbers() const { return weekNumbers_; }
  // The week number shown beside row (0 to 5) of the shown month.
  int WeekNumberOfRow(int row) const;
  // Steps the shown month by delta months as the arrows do, firing the events of the parts
  // that changed.
  void StepMonth(int delta);
  // What assistive technologies read as the calendar's value: the day shown, in words
  // ("Friday, December 25, 2026"), and the owner's note on that day after a comma when the
  // note is not empty.
  using DayNote = std::function<std::string(QDate)>;
  void SetDayNote(DayNote note) { dayNote_ = std::move(note); }
  std::string SpokenDate() const;

 protected:
  PlacementProperties Placement() const override;
  void PropertyChanged(int property, long value) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  struct Cells {
    QRect heading, previous, next;
    int top, cellWidth, cellHeight, left;  // left: the first day column's
    QRect weekColumn;                      // empty without week numbers
  };
  Cells Measure() const;
  // Moves to date, storing the parts and firing an event for each part that changed.
  void ChangeTo(QDate date);
  QColor ColorOf(int property) const;
  // The column of the first day of the shown month.
  int FirstColumn() const;

  // Tells assistive technologies that the value changed.
  void AnnounceDate();

  // The rectangle of a day cell; index counts the cells from the first row's first column.
  QRect CellRect(const Cells& c, int index) const;

  QDate date_;
  int weekStart_ = 0;
  bool weekNumbers_ = false;
  int markedYear_ = 0;
  int markedMonth_ = 0;
  std::set<int> markedDays_;
  DayNote dayNote_;
};
