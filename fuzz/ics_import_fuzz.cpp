// Reads any bytes as an iCalendar file. Every event must come out either refused or as entries
// the schedule can hold (a valid day, a stored time text, UTF-8 texts within their fields, at
// most the occurrences one event may give), and those entries must write out as a UTF-8
// calendar whose reading gives them back. Run with a time limit an input, it finds rules and
// zones that take too long to work out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tables/text_width.h"
#include "schedule/ics_export.h"
#include "schedule/ics_import.h"
#include "schedule/ics_utf8.h"
#include "schedule/time_text.h"

namespace {

// Names the failed invariant by its line before stopping.
void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "invariant of line %d broken\n", line);
  std::abort();
}

constexpr CalendarDate kToday{2025, 15, 6};

bool IsUtf8(const std::string& text) {
  bool repaired = false;
  ValidUtf8(text, repaired);
  return !repaired;
}

void CheckEntry(const IcsEvent& event) {
  Check(IsUtf8(event.entry.title) && IsUtf8(event.entry.note) && IsUtf8(event.uid));
  Check(ReadDateText(event.entry.date).has_value());
  const std::optional<StoredTimeParts> time = ReadStoredTime(event.entry.time);
  Check(time && ToDisplayTime(event.entry.time).size() == 7);
  Check(TextWidth(event.entry.title) < kTitleSize);
  Check(TextWidth(event.entry.note) < kNoteSize);
  Check(event.entry.alarm == 0 || event.entry.alarm == 1);
}

std::vector<IcsEvent> ReadAll(const std::string& bytes) {
  std::istringstream in(bytes);
  std::vector<IcsEvent> entries;
  ReadIcsStream(in, {kToday}, [&](IcsItem&& item) {
    Check(!item.refusal || item.entries.empty());
    Check(int(item.entries.size()) <= kMaxOccurrences);
    for (IcsEvent& event : item.entries) {
      CheckEntry(event);
      entries.push_back(std::move(event));
    }
    return true;
  });
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<IcsEvent> entries =
      ReadAll(std::string(reinterpret_cast<const char*>(data), size));

  std::ostringstream out;
  IcsWriter writer(out, "20250615T120000Z");
  for (const IcsEvent& event : entries) Check(writer.Write(event));
  Check(writer.Finish());
  Check(IsUtf8(out.str()));
  const std::vector<IcsEvent> again = ReadAll(out.str());
  Check(again.size() == entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Check(again[i].entry.date == entries[i].entry.date);
    Check(again[i].entry.time == entries[i].entry.time);
    Check(again[i].entry.alarm == entries[i].entry.alarm);
    Check(again[i].rule == entries[i].rule);
  }
  return 0;
}
