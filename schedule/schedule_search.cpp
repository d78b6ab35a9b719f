#include "schedule/schedule_search.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>

#include "platform/tables/text_width.h"
#include "schedule/time_text.h"

namespace {

// The letters that carry their mark inside them, as no decomposition parts them: each stands
// for the plain letters a search for it without the mark would type. Lower case: they are
// looked up after case folding.
constexpr std::pair<char32_t, std::u32string_view> kPlainLetters[] = {
    {U'\u00DF', U"ss"}, {U'\u00E6', U"ae"}, {U'\u00F0', U"d"}, {U'\u00F8', U"o"},
    {U'\u00FE', U"th"}, {U'\u0111', U"d"}, {U'\u0127', U"h"}, {U'\u0131', U"i"},
    {U'\u0142', U"l"}, {U'\u0153', U"oe"}, {U'\u0167', U"t"},
};

// Appends the folded form of text; ASCII, as most texts are, is folded without Qt.
void AppendFolded(std::string& out, std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; })) {
    const std::size_t from = out.size();
    out += text;
    for (auto c = out.begin() + std::ptrdiff_t(from); c != out.end(); ++c) {
      if (*c >= 'A' && *c <= 'Z') *c = char(*c - 'A' + 'a');
    }
    return;
  }
  // Compatibility decomposition parts a letter from its accents (and a ligature into its
  // letters); the accents, combining marks, are then left out after the alphabets that write
  // them as accents. Elsewhere a mark can be a vowel of its own, and stays.
  const QString decomposed = QString::fromUtf8(text.data(), qsizetype(text.size()))
                                 .toCaseFolded()
                                 .normalized(QString::NormalizationForm_KD);
  std::u32string plain;
  plain.reserve(std::size_t(decomposed.size()));
  bool afterAccentedAlphabet = false;
  for (const char32_t c : decomposed.toUcs4()) {
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) {
      if (afterAccentedAlphabet) continue;
    } else {
      const QChar::Script script = QChar::script(c);
      // Cyrillic keeps its marks: й is a letter apart from и.
      afterAccentedAlphabet = script == QChar::Script_Latin || script == QChar::Script_Greek;
    }
    const auto letter = std::find_if(std::begin(kPlainLetters), std::end(kPlainLetters),
                                     [c](const auto& entry) { return entry.first == c; });
    if (letter != std::end(kPlainLetters)) {
      plain += letter->second;
    } else {
      plain += c;
    }
  }
  // Decomposition can give capitals (the sign ㎒ stands for "MHz"): they are folded once more,
  // and the marks kept go back onto their letters.
  const QByteArray folded = QString::fromUcs4(plain.data(), qsizetype(plain.size()))
                                .toCaseFolded()
                                .normalized(QString::NormalizationForm_C)
                                .toUtf8();
  out.append(folded.constData(), std::size_t(folded.size()));
}

// The rule of the entry, looked up among the sorted keys of the repeating entries first, so an
// entry that does not repeat (most do not) costs no key of its own.
RepeatRule RuleIn(const RepeatBook& book, const std::vector<EntryKey>& repeating,
                  const ScheduleEntry& entry) {
  const auto before = [](const EntryKey& key, const ScheduleEntry& e) {
    return std::tie(key.first, key.second) < std::tie(e.date, e.time);
  };
  const auto key = std::lower_bound(repeating.begin(), repeating.end(), entry, before);
  if (key == repeating.end() || key->first != entry.date || key->second != entry.time) return {};
  return book.RuleOf(entry.date, entry.time);
}

bool FitsBuffer(const FieldValue& value, std::size_t size) {
  return value.kind == FieldValue::Kind::kBlank ||
         (value.kind == FieldValue::Kind::kText && TextWidth(value.text) < size);
}

// The entry a record of the schedule table holds, read as ReadCurrentEntry reads it: nothing
// for a record the store's buffers could not take.
std::optional<ScheduleEntry> EntryOfRecord(std::span<const FieldValue> record) {
  if (record.size() != 5) return std::nullopt;
  const FieldValue& date = record[std::size_t(ScheduleField::kDate) - 1];
  const FieldValue& time = record[std::size_t(ScheduleField::kTime) - 1];
  const FieldValue& title = record[std::size_t(ScheduleField::kTitle) - 1];
  const FieldValue& alarm = record[std::size_t(ScheduleField::kAlarm) - 1];
  const FieldValue& note = record[std::size_t(ScheduleField::kNote) - 1];
  if (!FitsBuffer(date, kDateTextSize) || !FitsBuffer(time, kTimeTextSize) ||
      !FitsBuffer(title, kTitleSize) || !FitsBuffer(note, kNoteSize) ||
      alarm.kind == FieldValue::Kind::kText || alarm.kind == FieldValue::Kind::kInvalid) {
    return std::nullopt;
  }
  return ScheduleEntry{date.text, time.text, title.text, note.text, std::int32_t(alarm.number)};
}

// The day Find shows a repeating entry on: its next day from today that the series still falls
// on. A series with no such day left is shown at its first day.
CalendarDate ShownDay(const ScheduleEntry& entry, const CalendarDate& start, const RepeatRule& rule,
                      const CalendarDate& today, const SeriesExceptions* leftOut) {
  if (leftOut == nullptr || rule.kind == RepeatKind::kNone)
    return NextOccurrence(start, rule, today).value_or(start);
  return leftOut->NextKeptDay({entry.date, entry.time}, start, rule, today).value_or(start);
}

}  // namespace

std::string FoldedText(std::string_view text) {
  std::string folded;
  AppendFolded(folded, text);
  return folded;
}

void ScheduleSearchIndex::Add(const ScheduleEntry& entry, const RepeatRule& rule,
                              const CalendarDate& today, const SeriesExceptions* leftOut) {
  AddItem(ScheduleEntry(entry), rule, today, leftOut);
}

void ScheduleSearchIndex::AddItem(ScheduleEntry&& entry, const RepeatRule& rule,
                                  const CalendarDate& today, const SeriesExceptions* leftOut) {
  Item item;
  const std::optional<CalendarDate> start = ReadDateText(entry.date);
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (start) {
    item.found.day = ShownDay(entry, *start, rule, today, leftOut);
    item.order = DayNumber(item.found.day) * 1440 + (time ? time->hour * 60 + time->minute : 0);
  } else {
    // An entry whose day cannot be read comes last.
    item.order = std::numeric_limits<std::int64_t>::max();
  }
  item.folded.reserve(entry.title.size() + 1 + entry.note.size());
  AppendFolded(item.folded, entry.title);
  item.folded += '\0';
  AppendFolded(item.folded, entry.note);
  item.found.entry = std::move(entry);
  items_.push_back(std::move(item));
  sorted_ = false;
}

void ScheduleSearchIndex::Load(ScheduleTable& table, const RepeatBook& book,
                               const CalendarDate& today, const SeriesExceptions* leftOut) {
  items_.clear();
  byOrder_.clear();
  // The keys of the repeating entries, sorted: each entry of the walk looks its rule up here
  // without making a key of its own.
  const std::vector<EntryKey> repeating = book.Keys();
  for (TableResult at = table.FirstEntry(); at == table_result::kOk; at = table.NextEntry()) {
    ScheduleEntry entry;
    if (table.ReadCurrentEntry(entry) != 0) continue;
    const RepeatRule rule = RuleIn(book, repeating, entry);
    AddItem(std::move(entry), rule, today, leftOut);
  }
  Sort();
}

void ScheduleSearchIndex::Load(TableEngine& engine, const RepeatBook& book,
                               const CalendarDate& today, const SeriesExceptions* leftOut) {
  items_.clear();
  byOrder_.clear();
  TableHandle table = 0;
  if (engine.OpenTable(kScheduleTableName, table, 0, true) == table_result::kOk) {
    const std::vector<EntryKey> repeating = book.Keys();
    engine.ScanRecords(table, [&](std::span<const FieldValue> record) {
      if (std::optional<ScheduleEntry> entry = EntryOfRecord(record)) {
        AddItem(std::move(*entry), RuleIn(book, repeating, *entry), today, leftOut);
      }
      return true;
    });
    engine.CloseTable(table);
  }
  Sort();
}

void ScheduleSearchIndex::Sort() const {
  if (sorted_) return;
  // The items stay where they are (their addresses are what Find hands out); their order is
  // kept apart, so a sort moves numbers rather than entries.
  byOrder_.resize(items_.size());
  std::iota(byOrder_.begin(), byOrder_.end(), std::uint32_t(0));
  std::stable_sort(byOrder_.begin(), byOrder_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return items_[a].order < items_[b].order;
  });
  sorted_ = true;
}

std::vector<const FoundEntry*> ScheduleSearchIndex::Find(std::string_view text,
                                                         std::size_t limit) const {
  std::vector<const FoundEntry*> found;
  const std::string needle = FoldedText(text);
  // The NUL between title and note is no character a search can hold.
  if (needle.empty() || needle.find('\0') != std::string::npos) return found;
  Sort();
  for (const std::uint32_t index : byOrder_) {
    if (found.size() >= limit) break;
    const Item& item = items_[index];
    if (item.folded.find(needle) != std::string::npos) found.push_back(&item.found);
  }
  return found;
}
