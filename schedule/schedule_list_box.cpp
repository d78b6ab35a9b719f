#include "schedule/schedule_list_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/drawing/painter_context.h"
#include "schedule/alarm_mark.h"
#include "schedule/schedule_input_dialog.h"
#include "schedule/repeat_mark.h"
#include "schedule/schedule_messages.h"
#include "schedule/series_question.h"
#include "platform/dialogs/message_box.h"
#include "schedule/time_text.h"

namespace {

// Runs the input dialog over entry, its repeat rule and lead and stores what comes back with
// save, showing the store's failures. After a time that cannot be used, a minute another entry
// of the day holds ("Duplicate Schedule entered") or a store busy for the moment (another
// program holds the table), the dialog opens again with what was typed, to be saved again or
// cancelled. The last save's result, or nothing when the input was cancelled, in the dialog or
// by save (which then gives nothing).
template <typename Save>
std::optional<ScheduleResult> InputAndSave(QWidget* parent, QWidget* owner, ScheduleEntry& entry,
                                           RepeatRule& rule, int& lead, Save save) {
  for (;;) {
    const InputEnd end = RunScheduleInput(parent, entry, rule, lead);
    if (end == InputEnd::kCancelled) return std::nullopt;
    if (end == InputEnd::kRejected) continue;
    const std::optional<ScheduleResult> result = save(entry);
    if (!result) return std::nullopt;
    ShowStoreErrors(owner, *result);
    if (result->outcome == ScheduleOutcome::kDuplicate) {
      ShowScheduleMessage(owner, kDuplicateMessage);
    } else if (result->outcome != ScheduleOutcome::kBusy) {
      return result;
    }
    entry.time = ToDisplayTime(entry.time);
  }
}

// The failures of a later step go with the result of the first.
void Absorb(ScheduleResult& result, const ScheduleResult& later) {
  result.storeErrors.insert(result.storeErrors.end(), later.storeErrors.begin(),
                            later.storeErrors.end());
}

// The date text of start moved by as many days as from is to to; start's own text when they
// are the same day, or when a text names no day.
std::string ShiftedDate(const std::string& start, const CalendarDate& from, const std::string& to) {
  const std::optional<CalendarDate> first = ReadDateText(start);
  const std::optional<CalendarDate> target = ReadDateText(to);
  if (!first || !target || *target == from) return start;
  return FormatDateText(DateOfDayNumber(DayNumber(*first) + DayNumber(*target) - DayNumber(from)));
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

TScheduleListBox::TScheduleListBox(QWidget* parent, ScheduleModel& model)
    : QListWidget(parent), model_(model), delegate_(std::make_unique<EntryDelegate>(*this)) {
  setItemDelegate(delegate_.get());
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  setUniformItemSizes(true);
}

TScheduleListBox::~TScheduleListBox() {
  // A list that was never set up never asked for the store.
  if (!setUp_) return;
  const ScheduleResult closed = model_.Close();
  if (closed.outcome == ScheduleOutcome::kNoStore) ShowScheduleMessage(this, kNotOpenMessage);
  ShowStoreErrors(this, closed);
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
  const ScheduleResult opened = model_.Open();
  ShowStoreErrors(this, opened);
  if (opened.outcome == ScheduleOutcome::kFailed) {
    ShowScheduleMessage(this, kStoreFailedMessage);
    hide();
  }
}

void TScheduleListBox::ClearEntries() {
  entries_.clear();
  extraLines_.clear();
  clear();
}

void TScheduleListBox::ShowEntries(std::vector<ScheduleEntry> entries) {
  // The entries' rows go; the read-only lines after them stay for ShowExtraLines to reuse.
  if (extraLines_.empty()) {
    clear();
  } else {
    model()->removeRows(0, GetEntryCount());
    setCurrentItem(nullptr);
  }
  entries_ = std::move(entries);
  // Each item's text is its stored time, the list's sort key in the manner of a sorted list.
  QStringList times;
  times.reserve(qsizetype(entries_.size()));
  for (const ScheduleEntry& entry : entries_) {
    times.append(QString::fromUtf8(entry.time.data(), qsizetype(entry.time.size())));
  }
  insertItems(0, times);
  if (extraSource_) {
    extraSource_(date_, incomingLines_);
  } else {
    incomingLines_.clear();
  }
  ShowExtraLines();
  if (listed_) listed_();
}

// A read-only line after the entries. Its text is read from the list's line of its index when
// asked for, so that another day's lines cost no update of the items, only one change signal.
class TScheduleListBox::ExtraLineItem : public QListWidgetItem {
 public:
  ExtraLineItem(const TScheduleListBox& list, std::size_t index)
      : QListWidgetItem(nullptr, QListWidgetItem::UserType), list_(list), index_(index) {
    setFlags(Qt::ItemIsEnabled);
  }

  QVariant data(int role) const override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QListWidgetItem::data(role);
    const std::vector<std::string>& lines = list_.extraLines_;
    if (index_ >= lines.size()) return QString();
    const std::string& line = lines[index_];
    return QString::fromUtf8(line.data(), qsizetype(line.size()));
  }

 private:
  const TScheduleListBox& list_;
  std::size_t index_;
};

void TScheduleListBox::ShowExtraLines() {
  // A day listed again, or another day with the same lines, keeps its items as they are.
  if (incomingLines_ == extraLines_) return;
  const int first = GetEntryCount();
  const std::size_t before = extraLines_.size();
  const std::size_t kept = std::min(incomingLines_.size(), before);
  // The lines shown before are the strings of the next listing.
  std::swap(extraLines_, incomingLines_);
  // The rows kept read their new texts; the view is told once for all of them.
  if (kept > 0) {
    emit model()->dataChanged(model()->index(first, 0), model()->index(first + int(kept) - 1, 0));
  }
  if (before > kept) model()->removeRows(first + int(kept), int(before - kept));
  for (std::size_t i = kept; i < extraLines_.size(); ++i) {
    // The list owns its items.
    insertItem(first + int(i), std::make_unique<ExtraLineItem>(*this, i).release());
  }
}

void TScheduleListBox::LoadDay() {
  std::vector<ScheduleEntry> entries;
  ShowStoreErrors(this, model_.EntriesOf(date_, entries));
  ShowEntries(std::move(entries));
}

void TScheduleListBox::Relist() {
  // The day's failures were shown when it was loaded; a change does not show them again.
  std::vector<ScheduleEntry> entries;
  model_.EntriesOf(date_, entries);
  ShowEntries(std::move(entries));
}

const ScheduleEntry* TScheduleListBox::GetEntry(int position) const {
  if (position < 0 || position >= GetEntryCount()) return nullptr;
  return &entries_[std::size_t(position)];
}

int TScheduleListBox::SelectedPosition() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void TScheduleListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The list's own handling first selects the item under the pointer.
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // A read-only line after the entries never edits the entry selected before it.
  const QListWidgetItem* under = itemAt(event->position().toPoint());
  if (under && row(under) >= GetEntryCount()) {
    if (extraOpened_) extraOpened_(std::size_t(row(under) - GetEntryCount()));
    return;
  }
  EditSelectedEntry();
}

void TScheduleListBox::EditSelectedEntry() {
  const int position = SelectedPosition();
  if (position < 0 || !model_.HasStore()) return;
  // The record's key, never the item: a day change during the dialog reloads the list and
  // releases its entries.
  const ScheduleEntry& selected = entries_[std::size_t(position)];
  ScheduleEntry stored;
  const ScheduleResult read = model_.ReadEntry({selected.date, selected.time}, stored);
  ShowStoreErrors(this, read);
  if (!read.Ok()) {
    ShowScheduleMessage(this, kCorruptedMessage);
    return;
  }
  const EntryKey key{stored.date, stored.time};
  const RepeatRule seriesRule = model_.RuleOf(key);
  const bool repeats = seriesRule.kind != RepeatKind::kNone;
  // A repeat is edited from the day it was opened on, which the dialog shows.
  const CalendarDate day = date_;
  ScheduleEntry edited = stored;
  if (repeats) edited.date = FormatDateText(day);
  edited.time = ToDisplayTime(stored.time);
  RepeatRule rule = seriesRule;
  int lead = model_.LeadOf(key);
  const auto save = [&](const ScheduleEntry& values) -> std::optional<ScheduleResult> {
    ScheduleEntry changed = values;
    ScheduleResult result;
    if (!repeats) {
      result = model_.Edit(stored, changed, rule);
    } else {
      switch (AskSeriesChoice(this, kChangeSeriesQuestion)) {
        case SeriesChoice::kCancel: return std::nullopt;
        case SeriesChoice::kThisDayOnly: result = model_.ReplaceDay(key, day, changed); break;
        case SeriesChoice::kWholeSeries:
          // The series keeps its first day, moved as far as the day was.
          changed.date = ShiftedDate(stored.date, day, values.date);
          result = model_.Edit(stored, changed, rule);
          break;
      }
    }
    if (result.Ok()) Absorb(result, model_.SetLead({changed.date, changed.time}, lead));
    return result;
  };
  const std::optional<ScheduleResult> saved =
      InputAndSave(window(), this, edited, rule, lead, save);
  if (!saved) return;
  if (!saved->Ok()) {
    ShowScheduleMessage(this, kCorruptedMessage);
    return;
  }
  Relist();
}

bool TScheduleListBox::DeleteSelectedEntry() {
  const int position = SelectedPosition();
  if (position < 0) return false;
  const ScheduleEntry entry = entries_[std::size_t(position)];
  const EntryKey key{entry.date, entry.time};
  ScheduleResult deleted;
  if (model_.RuleOf(key).kind == RepeatKind::kNone) {
    deleted = model_.Delete(entry);
  } else {
    // The question's modal loop may reload the list: the entry is held by value.
    switch (AskSeriesChoice(this, kDeleteSeriesQuestion)) {
      case SeriesChoice::kCancel: return false;
      case SeriesChoice::kThisDayOnly: deleted = model_.ExcludeDay(key, date_); break;
      case SeriesChoice::kWholeSeries:
        if (MessageBox(this, kDeleteWholeSeriesConfirmation, "", mb::kYesNo | mb::kIconQuestion) !=
            kIdYes) {
          return false;
        }
        deleted = model_.Delete(entry);
        break;
    }
  }
  ShowStoreErrors(this, deleted);
  if (!deleted.Ok()) return false;
  Relist();
  return true;
}

void TScheduleListBox::AddScheduleEntry() {
  if (!model_.HasStore()) return;
  ScheduleEntry entry;
  entry.date = FormatDateText(date_);
  RepeatRule rule;
  int lead = 0;
  const std::optional<ScheduleResult> saved =
      InputAndSave(window(), this, entry, rule, lead,
                   [&](const ScheduleEntry& values) -> std::optional<ScheduleResult> {
                     ScheduleResult result = model_.Add(values, rule);
                     if (result.Ok() && lead != 0) {
                       Absorb(result, model_.SetLead({values.date, values.time}, lead));
                     }
                     return result;
                   });
  if (!saved) return;
  // The day shown may have changed while the dialog was open; the entry keeps the day it was
  // typed for, and the list shows what its own day now holds.
  if (saved->Ok()) Relist();
}

void TScheduleListBox::DrawEntry(DrawingContext& dc, int position, const Rect& item,
                                 bool focused) const {
  if (const ScheduleEntry* entry = GetEntry(position)) {
    DrawScheduleEntry(dc, item, *entry, focused, alarmMark_);
    if (model_.RuleOf({entry->date, entry->time}).kind != RepeatKind::kNone) {
      DrawRepeatMark(dc, item);
    }
  } else if (position >= GetEntryCount() &&
             std::size_t(position - GetEntryCount()) < extraLines_.size()) {
    dc.FillRect(item, kLightGrey);
    dc.SetBkColor(kLightGrey);
    dc.SetTextColor(kBlue);
    Rect text = item;
    text.left = kScheduleTextLeft;
    dc.DrawText(extraLines_[std::size_t(position - GetEntryCount())], text,
                dt::kSingleLine | dt::kVCenter | dt::kLeft | dt::kNoPrefix);
  }
}
