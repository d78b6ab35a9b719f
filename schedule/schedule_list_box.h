// The schedule list of the main window: a view of the schedule model showing the entries of
// one day, one line each (the 12-hour time and the title, a clock mark in front of an entry with
// an alarm), in the order of their stored time texts. It opens the model's store when its
// window is set up and closes it when destroyed, runs the input dialog for adding and editing
// entries, and shows the model's results in the store's and the list's words.
#pragma once

#include <QListWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/drawing/drawing_context.h"
#include "schedule/calendar_date.h"
#include "schedule/schedule_model.h"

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
  // model is the caller's, and outlives the list.
  TScheduleListBox(QWidget* parent, ScheduleModel& model);
  ~TScheduleListBox() override;

  // The set-up of the window: its grey ground, the alarm mark and the model's store. When the
  // store cannot be opened, "Schedule Database Failed" is shown and the list closes (hides)
  // itself; the program goes on without it, and every later operation finds no store and does
  // nothing that needs one.
  void SetupWindow();
  bool HasStore() const { return model_.HasStore(); }
  ScheduleModel& Model() const { return model_; }

  // The day to show; nothing is reloaded.
  void SetDate(const CalendarDate& date) { date_ = date; }
  const CalendarDate& Date() const { return date_; }
  void ClearEntries();
  // Lists the shown day's entries as the model gives them.
  void LoadDay();
  int GetEntryCount() const { return int(entries_.size()); }
  // The entry at a position in display order, or null.
  const ScheduleEntry* GetEntry(int position) const;
  // The selected position, or -1.
  int SelectedPosition() const;
  // Lines of a day shown after its entries, read-only and not selectable (birthdays from the
  // address book); asked for each time the day is listed. The source sets lines to the day's;
  // they come holding an earlier listing's, whose strings it may write over to reuse them.
  using ExtraLines = std::function<void(const CalendarDate&, std::vector<std::string>& lines)>;
  void SetExtraLines(ExtraLines source) { extraSource_ = std::move(source); }
  const std::vector<std::string>& ExtraLinesShown() const { return extraLines_; }
  // Called with the index of a read-only line double-clicked, which edits nothing.
  void SetExtraLineOpened(std::function<void(std::size_t)> opened) { extraOpened_ = std::move(opened); }
  // Called after each listing of a day, the schedule's changes included.
  void SetListed(std::function<void()> listed) { listed_ = std::move(listed); }

  // Edits the selected entry in the input dialog (a double click runs it). A repeating entry
  // is shown on the list's day, and its change is asked for: that day only (which then becomes
  // an entry of its own) or the whole series.
  void EditSelectedEntry();
  // Deletes the selected entry, without a question unless it repeats: then that day only, or
  // the whole series after a confirmation. When the store cannot delete it (busy, damaged) its
  // error is shown and the entry stays listed, with its alarm: false, as after a cancel.
  bool DeleteSelectedEntry();
  // Command "&Add Schedule": a new entry of the shown day from the input dialog.
  void AddScheduleEntry();
  // Command "&Delete Schedule".
  void DeleteScheduleEntry() { DeleteSelectedEntry(); }

  // Draws the item at position as the list paints it.
  void DrawEntry(DrawingContext& dc, int position, const Rect& item, bool focused) const;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class EntryDelegate;
  class ExtraLineItem;

  // The shown day listed again after a change, with no item selected.
  void Relist();
  void ShowEntries(std::vector<ScheduleEntry> entries);
  // Shows the lines of incomingLines_.
  void ShowExtraLines();

  ScheduleModel& model_;
  bool setUp_ = false;
  CalendarDate date_;
  std::vector<ScheduleEntry> entries_;  // in display order, one per item
  ExtraLines extraSource_;
  std::function<void(std::size_t)> extraOpened_;
  std::function<void()> listed_;
  // The lines of the last listing, one item each after the entries, which reads its text from
  // here. The items stay from one listing to the next.
  std::vector<std::string> extraLines_;
  std::vector<std::string> incomingLines_;  // the lines of a listing being made
  std::vector<std::uint8_t> alarmMark_;
  std::unique_ptr<EntryDelegate> delegate_;
};
