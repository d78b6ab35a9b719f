// The schedule list of the main window: the entries of one day, one line each (the 12-hour time
// and the title, a clock mark in front of an entry with an alarm), in the order of their stored
// time texts. It owns the schedule store and today's pending alarms, and carries out adding,
// editing and deleting entries.
#pragma once

#include <QListWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/drawing_context.h"
#include "schedule/calendar_date.h"
#include "schedule/pending_alarms.h"
#include "schedule/repeat_book.h"
#include "schedule/schedule_table.h"

inline constexpr int kScheduleListId = 1003;
inline constexpr int kScheduleTextLeft = 18;  // the mark's width and 2

// The line of an entry: "02:30PM Dentist" (display time, a space, the title as it is).
std::string ScheduleListLine(const ScheduleEntry& entry);

// Draws one item: light grey ground, blue text from kScheduleTextLeft, the alarm mark (a packed
// bitmap) stretched to the item's height with AND when the entry has an alarm, and a focus
// rectangle as the only sign of the focused item.
void DrawScheduleEntry(DrawingContext& dc, const Rect& item, const ScheduleEntry& entry,
                       bool focused, std::span<const std::uint8_t> alarmMark);

class TScheduleListBox : public QListWidget {
 public:
  explicit TScheduleListBox(QWidget* parent, TableEngine& engine = SharedTableEngine());
  ~TScheduleListBox() override;

  // The set-up of the window: its grey ground, the alarm mark and the store. When the store
  // cannot be opened, "Schedule Database Failed" is shown and the list closes (hides) itself;
  // the program goes on without it, and every later operation finds no store and does
  // nothing that needs one.
  void SetupWindow();
  bool HasStore() const { return storeReady_; }

  // The day to show; nothing is reloaded.
  void SetDate(const CalendarDate& date) { date_ = date; }
  const CalendarDate& Date() const { return date_; }
  void ClearEntries();
  // Adds the shown day's records (the list is expected to be empty).
  void LoadDay();
  // An item for a copy of entry, at the place of its stored time text.
  void AddEntry(const ScheduleEntry& entry);
  int GetEntryCount() const { return int(entries_.size()); }
  // The entry at a position in display order, or null.
  const ScheduleEntry* GetEntry(int position) const;
  // The selected position, or -1.
  int SelectedPosition() const;

  // Edits the selected entry in the input dialog (a double click runs it).
  void EditSelectedEntry();
  // Deletes the selected entry from the table and the list, without a question. When the store
  // cannot delete it (busy, damaged) its error is shown and the entry stays listed: false.
  bool DeleteSelectedEntry();
  // Command "&Add Schedule": a new entry of the shown day from the input dialog.
  void AddScheduleEntry();
  // Command "&Delete Schedule": the selected entry goes, and with it its pending alarm when the
  // shown day is today; an entry the store keeps keeps its alarm too.
  void DeleteScheduleEntry();

  // The pending alarms are those of the day of the last rebuild: today.
  void RebuildAlarms();
  void AddAlarm(std::string_view storedTime, std::string_view title);
  void RemoveAlarm(int hour, int minute, int pmFlag);
  // The pending alarm of entry, if it has one.
  void RemoveAlarmOf(const ScheduleEntry& entry);
  bool IsAlarmDue(int hour, int minute, std::string& title) const;
  // The alarm step of the clock tick: the earliest due alarm leaves the list, and its notice
  // opens (modally, with the clock read then) as soon as the running handler has returned.
  void CheckAlarms(int hour, int minute);
  const PendingAlarmList& PendingAlarms() const { return alarms_; }

  // The repeat rules of the entries; a repeating entry is listed on every day it falls on,
  // carrying its first day's date text, so editing or deleting it changes the whole series.
  RepeatBook& Repeats() { return repeats_; }
  // The table the list keeps its entries in, for work on the whole schedule (import, search).
  ScheduleTable& Store() { return store_; }

  // Draws the item at position as the list paints it.
  void DrawEntry(DrawingContext& dc, int position, const Rect& item, bool focused) const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class EntryDelegate;

  // The day the pending alarms belong to: that of the last rebuild, else today.
  CalendarDate AlarmDay() const;
  bool ShowsDay(std::string_view dateText) const;
  int PositionOf(std::string_view date, std::string_view time) const;
  void RemoveItem(int position);
  void ShowCorrupted();
  void ShowAlarmNotice(const std::string& title);
  // Whether an entry with this rule is one of day's entries.
  static bool FallsOn(const ScheduleEntry& entry, const RepeatRule& rule, const CalendarDate& day);
  // Reads the record of a key into entry: 0 or 1.
  int ReadEntryByKey(const EntryKey& key, ScheduleEntry& entry);
  // Reads every repeating entry into series_, so a day's repeats need no table reads.
  void ReadSeries();
  // Keeps series_ in step with an entry this list stored.
  void KeepSeries(const ScheduleEntry& entry, const RepeatRule& rule);

  ScheduleTable store_;
  RepeatBook repeats_;
  // The repeating entries as of the last rebuild (start-up, a new day) and this list's changes.
  std::map<EntryKey, ScheduleEntry> series_;
  bool setUp_ = false;
  bool storeReady_ = false;
  CalendarDate date_;
  std::vector<ScheduleEntry> entries_;  // in display order, one per item
  PendingAlarmList alarms_;
  std::optional<CalendarDate> alarmDay_;
  std::vector<std::uint8_t> alarmMark_;
  std::unique_ptr<EntryDelegate> delegate_;
};
