#include "schedule/schedule_list_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/painter_context.h"
#include "platform/system/system_clock.h"
#include "schedule/alarm_dialog.h"
#include "schedule/alarm_mark.h"
#include "schedule/desktop_notice.h"
#include "schedule/schedule_input_dialog.h"
#include "schedule/time_text.h"

namespace {

constexpr std::string_view kStoreFailedMessage = "Schedule Database Failed";
constexpr std::string_view kCorruptedMessage = "Schedule Database Corrupted!";

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Runs the input dialog over entry and its repeat rule and stores what comes back with save. While the store is
// busy (another program holds the table for the moment; save has shown its error), the dialog
// opens again with what was typed, to be saved again or cancelled. The last save's result, or
// nothing when the input was cancelled.
template <typename Save>
std::optional<TableResult> InputAndSave(QWidget* parent, ScheduleEntry& entry, RepeatRule& rule,
                                        Save save) {
  for (;;) {
    if (!RunScheduleInput(parent, entry, rule)) return std::nullopt;
    const TableResult result = save(entry);
    if (result != table_result::kBusy) return result;
    entry.time = ToDisplayTime(entry.time);
  }
}

CalendarDate Today() {
  const SystemDateTime now = CurrentDateTime();
  return {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
}

}  // namespace

std::string ScheduleListLine(const ScheduleEntry& entry) {
  return ToDisplayTime(entry.time) + " " + entry.title;
}

void DrawScheduleEntry(DrawingContext& dc, const Rect& item, const ScheduleEntry& entry,
                       bool focused, std::span<const std::uint8_t> alarmMark) {
  dc.FillRect(item, kLightGrey);
  dc.SetBkColor(kLightGrey);
  dc.SetTextColor(kBlue);
  if (entry.alarm != 0 && !alarmMark.empty()) {
    // The mark's white ground lets the item's grey show through.
    const Rect dest{item.left, item.top, kAlarmMarkWidth, item.bottom};
    dc.StretchDIBits(dest, {0, 0, kAlarmMarkWidth, kAlarmMarkHeight}, alarmMark, rop::kSrcAnd);
  }
  Rect text = item;
  text.left = kScheduleTextLeft;
  // A title is shown as typed: "&" marks no mnemonic.
  dc.DrawText(ScheduleListLine(entry), text,
              dt::kSingleLine | dt::kVCenter | dt::kLeft | dt::kNoPrefix);
  if (focused) dc.DrawFocusRect(item);
}

// Paints every item through the drawing context; the item height is the font's.
class TScheduleListBox::EntryDelegate : public QStyledItemDelegate {
 public:
  explicit EntryDelegate(TScheduleListBox& list) : list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    PainterContext dc(*painter);
    const QRect r = option.rect;
    list_.DrawEntry(dc, index.row(), {r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                    option.state & QStyle::State_HasFocus);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), option.fontMetrics.height()};
  }

 private:
  TScheduleListBox& list_;
};

TScheduleListBox::TScheduleListBox(QWidget* parent, TableEngine& engine)
    : QListWidget(parent),
      store_(this, engine),
      repeats_(engine),
      delegate_(std::make_unique<EntryDelegate>(*this)) {
  setItemDelegate(delegate_.get());
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setUniformItemSizes(true);
}

TScheduleListBox::~TScheduleListBox() {
  // A list that was never set up never asked for the store.
  if (setUp_) store_.CloseStore();
}

void TScheduleListBox::SetupWindow() {
  if (setUp_) return;
  setUp_ = true;
  QPalette grey = palette();
  const QColor lightGrey(RedOf(kLightGrey), GreenOf(kLightGrey), BlueOf(kLightGrey));
  grey.setColor(QPalette::Base, lightGrey);
  grey.setColor(QPalette::Window, lightGrey);
  setPalette(grey);
  alarmMark_ = LoadAlarmMark();
  storeReady_ = store_.OpenStore() == 0;
  if (!storeReady_) {
    MessageBox(this, kStoreFailedMessage, "", mb::kOk);
    hide();
    return;
  }
  // Without its repeat table the schedule still works, each entry on its own day.
  store_.ReportStoreError(repeats_.Open());
  ReadSeries();
}

void TScheduleListBox::ClearEntries() {
  entries_.clear();
  clear();
}

void TScheduleListBox::LoadDay() {
  if (!storeReady_) return;
  const std::string dateText = FormatDateText(date_);
  if (store_.FindDate(dateText, false) != 0) {
    ClearEntries();
  } else {
    do {
      ScheduleEntry entry;
      if (store_.ReadCurrentEntry(entry) == 0) AddEntry(entry);
    } while (store_.FindDate(dateText, true) == 0);
  }
  for (const EntryKey& key : repeats_.FallingOn(date_)) {
    if (const auto found = series_.find(key); found != series_.end()) AddEntry(found->second);
  }
}

void TScheduleListBox::ReadSeries() {
  series_.clear();
  for (const EntryKey& key : repeats_.Keys()) {
    ScheduleEntry entry;
    if (ReadEntryByKey(key, entry) == 0) series_[key] = entry;
  }
}

void TScheduleListBox::KeepSeries(const ScheduleEntry& entry, const RepeatRule& rule) {
  EntryKey key{entry.date, entry.time};
  if (rule.kind == RepeatKind::kNone) {
    series_.erase(key);
  } else {
    series_[std::move(key)] = entry;
  }
}

int TScheduleListBox::ReadEntryByKey(const EntryKey& key, ScheduleEntry& entry) {
  // A rule whose entry is gone is left alone: the entry is simply not there.
  if (store_.FindEntryByKey(key.first, key.second) != 0) return 1;
  if (store_.ReportStoreError(store_.FetchCurrentEntry()) != 0) return 1;
  return store_.ReadCurrentEntry(entry);
}

bool TScheduleListBox::FallsOn(const ScheduleEntry& entry, const RepeatRule& rule,
                               const CalendarDate& day) {
  if (FormatDateText(day) == entry.date) return true;
  const std::optional<CalendarDate> start = ReadDateText(entry.date);
  return start && OccursOn(*start, rule, day);
}

void TScheduleListBox::AddEntry(const ScheduleEntry& entry) {
  // The stored time text is the sort key: its order is that of the time of day.
  const QString key = ToQString(entry.time);
  const int position = SortedInsertPosition(
      key, int(entries_.size()), [this](int i) { return ToQString(entries_[std::size_t(i)].time); });
  entries_.insert(entries_.begin() + position, entry);
  insertItem(position, key);
}

const ScheduleEntry* TScheduleListBox::GetEntry(int position) const {
  if (position < 0 || position >= GetEntryCount()) return nullptr;
  return &entries_[std::size_t(position)];
}

int TScheduleListBox::SelectedPosition() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void TScheduleListBox::RemoveItem(int position) {
  entries_.erase(entries_.begin() + position);
  std::unique_ptr<QListWidgetItem> removed(takeItem(position));
}

int TScheduleListBox::PositionOf(std::string_view date, std::string_view time) const {
  for (int i = 0; i < GetEntryCount(); ++i) {
    const ScheduleEntry& entry = entries_[std::size_t(i)];
    if (entry.date == date && entry.time == time) return i;
  }
  return -1;
}

bool TScheduleListBox::ShowsDay(std::string_view dateText) const {
  return FormatDateText(date_) == dateText;
}

CalendarDate TScheduleListBox::AlarmDay() const { return alarmDay_.value_or(Today()); }

void TScheduleListBox::ShowCorrupted() { MessageBox(this, kCorruptedMessage, "", mb::kOk); }

void TScheduleListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The list's own handling first selects the item under the pointer.
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) EditSelectedEntry();
}

void TScheduleListBox::EditSelectedEntry() {
  const int position = SelectedPosition();
  if (position < 0 || !storeReady_) return;
  // A copy and the record's key, never the item: a day change during the dialog reloads the
  // list and releases its entries.
  const ScheduleEntry selected = entries_[std::size_t(position)];
  if (store_.FindEntryByKey(selected.date, selected.time) != 0) {
    ShowCorrupted();
    return;
  }
  if (const TableResult fetched = store_.FetchCurrentEntry(); fetched != 0) {
    store_.ReportStoreError(fetched);
    ShowCorrupted();
    return;
  }
  ScheduleEntry stored;
  if (store_.ReadCurrentEntry(stored) != 0) {
    ShowCorrupted();
    return;
  }
  ScheduleEntry edited = stored;
  edited.time = ToDisplayTime(stored.time);
  const RepeatRule oldRule = repeats_.RuleOf(stored.date, stored.time);
  RepeatRule rule = oldRule;
  // The dialog's clock ticks may have moved the table's current record: find it again, and
  // change the list and the alarms only once the table holds the new values.
  const std::optional<TableResult> saved =
      InputAndSave(window(), edited, rule, [&](const ScheduleEntry& values) {
        const TableResult found = store_.FindEntryByKey(stored.date, stored.time);
        return found != table_result::kOk ? found : store_.UpdateCurrentEntry(values);
      });
  if (!saved) return;
  if (*saved != table_result::kOk) {
    ShowCorrupted();
    return;
  }
  // The rule follows its entry's key, which a new time changes.
  if (edited.time != stored.time) {
    repeats_.Remove(stored.date, stored.time);
    series_.erase({stored.date, stored.time});
  }
  store_.ReportStoreError(repeats_.Set(edited.date, edited.time, rule));
  KeepSeries(edited, rule);
  const CalendarDate alarmDay = AlarmDay();
  if (FallsOn(stored, oldRule, alarmDay)) {
    if (const auto old = ReadStoredTime(selected.time); old && selected.alarm != 0) {
      RemoveAlarm(old->hour, old->minute, old->pm ? 1 : 0);
    }
  }
  if (edited.alarm != 0 && FallsOn(edited, rule, alarmDay)) AddAlarm(edited.time, edited.title);
  if (const int at = PositionOf(stored.date, stored.time); at >= 0) RemoveItem(at);
  if (FallsOn(edited, rule, date_)) AddEntry(edited);
  clearSelection();
}

bool TScheduleListBox::DeleteSelectedEntry() {
  const int position = SelectedPosition();
  if (position < 0) return false;
  const ScheduleEntry& entry = entries_[std::size_t(position)];
  if (storeReady_) {
    // A record the store still holds would come back at the next load: the entry stays.
    if (store_.ReportStoreError(store_.DeleteEntryRecord(entry.date, entry.time))) return false;
    repeats_.Remove(entry.date, entry.time);
    series_.erase({entry.date, entry.time});
  }
  RemoveItem(position);
  clearSelection();
  return true;
}

void TScheduleListBox::AddScheduleEntry() {
  if (!storeReady_) return;
  ScheduleEntry entry;
  entry.date = FormatDateText(date_);
  RepeatRule rule;
  const std::optional<TableResult> saved =
      InputAndSave(window(), entry, rule,
                   [this](const ScheduleEntry& values) { return store_.InsertEntry(values); });
  if (saved != table_result::kOk) return;
  store_.ReportStoreError(repeats_.Set(entry.date, entry.time, rule));
  KeepSeries(entry, rule);
  // The day shown may have changed while the dialog was open; the entry keeps the day it was
  // typed for.
  if (ShowsDay(entry.date)) AddEntry(entry);
  if (entry.alarm != 0 && FallsOn(entry, rule, AlarmDay())) {
    AddAlarm(entry.time, entry.title);
  }
}

void TScheduleListBox::DeleteScheduleEntry() {
  const int position = SelectedPosition();
  if (position < 0) return;
  const ScheduleEntry selected = entries_[std::size_t(position)];
  if (!DeleteSelectedEntry()) return;
  if (date_ == AlarmDay()) RemoveAlarmOf(selected);
}

void TScheduleListBox::RebuildAlarms() {
  alarms_.Clear();
  alarmDay_ = Today();
  if (!storeReady_) return;
  // Another program may have changed the rules since the last day began.
  store_.ReportStoreError(repeats_.Reload());
  ReadSeries();
  for (const EntryKey& key : repeats_.FallingOn(*alarmDay_)) {
    const auto found = series_.find(key);
    if (found != series_.end() && found->second.alarm != 0) {
      AddAlarm(found->second.time, found->second.title);
    }
  }
  const std::string dateText = FormatDateText(*alarmDay_);
  for (int found = store_.FindDate(dateText, false); found == 0;
       found = store_.FindDate(dateText, true)) {
    // An Alarm field that cannot be read (its error is shown) counts as set, so no alarm the
    // user asked for is lost.
    std::int32_t alarm = 1;
    store_.GetField(ScheduleField::kAlarm, alarm);
    if (alarm == 0) continue;
    std::string time;
    std::string title;
    if (store_.GetField(ScheduleField::kTime, time) == 0 &&
        store_.GetField(ScheduleField::kTitle, title) == 0) {
      AddAlarm(time, title);
    }
  }
}

void TScheduleListBox::AddAlarm(std::string_view storedTime, std::string_view title) {
  const SystemDateTime now = CurrentDateTime();
  alarms_.Add(storedTime, title, now.hour, now.minute);
}

void TScheduleListBox::RemoveAlarm(int hour, int minute, int pmFlag) {
  alarms_.Remove(hour, minute, pmFlag);
}

void TScheduleListBox::RemoveAlarmOf(const ScheduleEntry& entry) {
  if (entry.alarm == 0) return;
  if (const auto time = ReadStoredTime(entry.time)) {
    RemoveAlarm(time->hour, time->minute, time->pm ? 1 : 0);
  }
}

bool TScheduleListBox::IsAlarmDue(int hour, int minute, std::string& title) const {
  const std::optional<std::string> due = alarms_.Due(hour, minute);
  if (!due) return false;
  title = *due;
  return true;
}

void TScheduleListBox::CheckAlarms(int hour, int minute) {
  std::string title;
  if (!IsAlarmDue(hour, minute, title)) return;
  // The alarm leaves the list before its notice opens, so a tick during the notice cannot
  // show it again.
  alarms_.RemoveEarliest();
  // The notice's modal loop must not run inside the clock timer's handler: a timer does not
  // fire again while its handler runs, so every later tick (alarms, a new day, the clock
  // text) would wait for the notice. It opens once the tick is over.
  QMetaObject::invokeMethod(this, [this, title] { ShowAlarmNotice(title); },
                            Qt::QueuedConnection);
}

void TScheduleListBox::ShowAlarmNotice(const std::string& title) {
  const SystemDateTime now = CurrentDateTime();
  SendDesktopNotice(AlarmNoticeText(now.hour, now.minute, title));
  TAlarmDialog notice(window(), now.hour, now.minute, title);
  notice.Execute();
}

void TScheduleListBox::DrawEntry(DrawingContext& dc, int position, const Rect& item,
                                 bool focused) const {
  if (const ScheduleEntry* entry = GetEntry(position)) {
    DrawScheduleEntry(dc, item, *entry, focused, alarmMark_);
  }
}
