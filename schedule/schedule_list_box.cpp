#include "schedule/schedule_list_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/drawing/painter_context.h"
#include "schedule/alarm_mark.h"
#include "schedule/schedule_input_dialog.h"
#include "schedule/schedule_messages.h"
#include "schedule/time_text.h"

namespace {

// Runs the input dialog over entry and its repeat rule and stores what comes back with save,
// showing the store's failures. While the store is busy (another program holds the table for
// the moment), the dialog opens again with what was typed, to be saved again or cancelled. The
// last save's result, or nothing when the input was cancelled.
template <typename Save>
std::optional<ScheduleResult> InputAndSave(QWidget* parent, QWidget* owner, ScheduleEntry& entry,
                                           RepeatRule& rule, Save save) {
  for (;;) {
    if (!RunScheduleInput(parent, entry, rule)) return std::nullopt;
    ScheduleResult result = save(entry);
    ShowStoreErrors(owner, result);
    if (result.outcome != ScheduleOutcome::kBusy) return result;
    entry.time = ToDisplayTime(entry.time);
  }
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
  clear();
}

void TScheduleListBox::ShowEntries(std::vector<ScheduleEntry> entries) {
  ClearEntries();
  entries_ = std::move(entries);
  // Each item's text is its stored time, the list's sort key in the manner of a sorted list.
  for (const ScheduleEntry& entry : entries_) {
    addItem(QString::fromUtf8(entry.time.data(), qsizetype(entry.time.size())));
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
  if (event->button() == Qt::LeftButton) EditSelectedEntry();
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
  ScheduleEntry edited = stored;
  edited.time = ToDisplayTime(stored.time);
  RepeatRule rule = model_.RuleOf({stored.date, stored.time});
  const std::optional<ScheduleResult> saved =
      InputAndSave(window(), this, edited, rule, [&](const ScheduleEntry& values) {
        return model_.Edit(stored, values, rule);
      });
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
  const ScheduleResult deleted = model_.Delete(entries_[std::size_t(position)]);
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
  const std::optional<ScheduleResult> saved =
      InputAndSave(window(), this, entry, rule,
                   [&](const ScheduleEntry& values) { return model_.Add(values, rule); });
  if (!saved) return;
  if (saved->outcome == ScheduleOutcome::kDuplicate) {
    ShowScheduleMessage(this, kDuplicateMessage);
    return;
  }
  // The day shown may have changed while the dialog was open; the entry keeps the day it was
  // typed for, and the list shows what its own day now holds.
  if (saved->Ok()) Relist();
}

void TScheduleListBox::DrawEntry(DrawingContext& dc, int position, const Rect& item,
                                 bool focused) const {
  if (const ScheduleEntry* entry = GetEntry(position)) {
    DrawScheduleEntry(dc, item, *entry, focused, alarmMark_);
  }
}
