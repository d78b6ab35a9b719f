// Writing a changed entry over the server's event: a moved entry's new start in the server's
// text, with the server's length, whole-day form and the time zone its start names.
#include <gtest/gtest.h>

#include <string>

#include "sync/schedule_collection.h"

namespace {

// The entry as written here, moved to 10:00 on March 8 and one hour long. Its UID, date and length
// all differ from the server's, so a value taken from the wrong side shows up in the result.
const std::string kOurs =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\n"
    "DTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:20260308T100000@solvenna.schedule\r\n"
    "DTSTART;TZID=Europe/Berlin:20260308T100000\r\nDTEND;TZID=Europe/Berlin:20260308T110000\r\n"
    "SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// The timing must be whole lines, each ending in \r\n, because SUMMARY follows it directly.
// LOCATION is missing from our text, so finding it after the merge shows that the server's text
// was the base.
std::string ServerEvent(const std::string& timing) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//other//EN\r\nBEGIN:VEVENT\r\nUID:dentist-1\r\n" +
         timing + "SUMMARY:Dentist\r\nLOCATION:Main Street 4\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The length is worked out from the server's times: 08:30 to 10:30 UTC gives PT2H, not our one
// hour. A whole day from the 7th to the 8th, whose end date is exclusive, gives P1D and needs no
// zone. An entry that did not move keeps the server's times as they are.
TEST(MergeEventText, AMovedEntryTakesItsNewStartAndKeepsTheServersLengthAndForm) {
  struct Case {
    const char* name;
    std::string timing;
    bool moved;
    std::vector<std::string> holds;
    std::vector<std::string> lacks;
  };
  const Case cases[] = {
      {"timed in UTC, two hours", "DTSTART:20260307T083000Z\r\nDTEND:20260307T103000Z\r\n", true,
       {"DTSTART;TZID=Europe/Berlin:20260308T100000", "DURATION:PT2H", "TZID:Europe/Berlin\r\n",
        "LOCATION:Main Street 4", "UID:dentist-1"},
       {"DTEND", "20260307"}},
      {"whole day", "DTSTART;VALUE=DATE:20260307\r\nDTEND;VALUE=DATE:20260308\r\n", true,
       {"DTSTART;VALUE=DATE:20260308\r\n", "DURATION:P1D"},
       {"VTIMEZONE", "DTEND", "T100000\r\n"}},
      {"with a duration", "DTSTART:20260307T093000\r\nDURATION:PT45M\r\n", true,
       {"DTSTART;TZID=Europe/Berlin:20260308T100000", "DURATION:PT45M"}, {"DTEND"}},
      {"not moved", "DTSTART:20260307T083000Z\r\nDTEND:20260307T103000Z\r\n", false,
       {"DTSTART:20260307T083000Z", "DTEND:20260307T103000Z"}, {"VTIMEZONE", "DURATION"}},
  };
  for (const Case& c : cases) {
    const std::string merged = MergeEventText(ServerEvent(c.timing), kOurs, c.moved);
    for (const std::string& text : c.holds)
      EXPECT_NE(merged.find(text), std::string::npos) << c.name << ": " << text << " in\n" << merged;
    // These catch leftovers: a DTEND beside the new DURATION, the old date, or a time of day in a
    // whole-day event.
    for (const std::string& text : c.lacks)
      EXPECT_EQ(merged.find(text), std::string::npos) << c.name << ": " << text << " in\n" << merged;
    // The zone comes before the event that names it.
    if (merged.find("BEGIN:VTIMEZONE") != std::string::npos) {
      EXPECT_LT(merged.find("BEGIN:VTIMEZONE"), merged.find("BEGIN:VEVENT")) << c.name;
    }
  }
}

}  // namespace
