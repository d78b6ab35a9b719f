// iCalendar in and out: export then import gives the same entries back; files in the shapes
// other programs write (time zones, all-day, RRULE with COUNT, UNTIL and BYDAY, folded lines,
// non-ASCII) become local entries; every refusal is counted and leaves the stored entries as
// they were, hostile and 100 MB files, busy tables and a full disk included; an export leaves
// no temporary file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArrayView>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>

#include "platform/dialogs/message_box.h"
#include "schedule/ics_export.h"
#include "schedule/schedule_folder.h"
#include "schedule/time_text.h"
#include "tests/schedule/schedule_seed.h"
#include "tests/support/full_file_system.h"
#include "tests/support/held_write.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// CalendarDate takes year, day, month, so this is March 10, 2025, a Monday. The tests pass it as
// today instead of reading the clock, which keeps the two-year window around it, and the counts
// that follow from it, the same on whatever day they run.
constexpr CalendarDate kToday{2025, 10, 3};
// Exports get this fixed time instead of the current one, so two exports of the same entries can
// be compared byte for byte.
constexpr const char* kStamp = "20250310T120000Z";

// Pins the local time zone for the test's life.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The value is copied into a string before setenv, because the pointer getenv returns may stop
    // being valid once the variable changes. previous_ stays empty when TZ was not set at all,
    // which the destructor tells apart from a TZ set to an empty text.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // The C library keeps its own reading of TZ, so a change of the variable takes effect reliably
    // only after tzset. The destructor needs the same call for the restored value.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// The body must be whole lines with their CRLF, since END:VCALENDAR follows it directly. Nothing
// checks that its components are closed, which lets a test hand in an event without its END line.
std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// The file's lines with their continuations joined.
std::string Unfolded(std::string text) {
  // Each fold is three characters, CR, LF and one space, and the search goes on from where they
  // were taken out: "SUMM\r\n ARY" becomes "SUMMARY". Only a space is joined, so a line continued
  // with a tab would stay folded.
  for (std::size_t at = text.find("\r\n "); at != std::string::npos; at = text.find("\r\n ", at)) {
    text.erase(at, 3);
  }
  return text;
}

std::string Event(const std::string& lines) {
  return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
}

// The fixture works on tables in a temporary directory, opened by the first call that needs the
// folder. To start over with an empty store a test calls CloseFolder, replaces dir_ and goes on;
// the next Import or Export opens the folder there. Members are destroyed in reverse order, so the
// folder goes before the model it refers to, the model before the engine, and the engine before
// the directory.
class IcsTest : public ::testing::Test {
 protected:
  ScheduleFolder& Folder() {
    // The folder is opened once and then reused until CloseFolder. The checks are EXPECT and not
    // ASSERT because a failing ASSERT returns without a value, which a function returning a
    // reference cannot do.
    if (!folder_) {
      model_ = std::make_unique<ScheduleModel>(engine_);
      EXPECT_TRUE(model_->Open().Ok());
      folder_ = std::make_unique<ScheduleFolder>(*model_);
      EXPECT_EQ(folder_->Open(), 0);
    }
    return *folder_;
  }

  void CloseFolder() {
    // The folder holds a reference to the model, so it has to go first. Without this call before a
    // change of directory, Folder() would go on handing out the folder opened in the old one.
    folder_.reset();
    model_.reset();
  }

  IcsImportCounts Import(const std::string& text) {
    std::istringstream in(text);
    return Folder().Import(in, kToday);
  }

  std::string Export() {
    std::ostringstream out;
    // The helper drops the number of entries written; a test that needs it calls ExportIcsFile,
    // which hands it back the same way.
    int written = 0;
    EXPECT_TRUE(Folder().Export(out, kStamp, written));
    return out.str();
  }

  // The stored entries, "date time title|note|alarm|rule" each, in key order.
  Texts Stored() {
    Texts rows;
    // The rows are read through a table and a repeat book of their own, not through folder_, so a
    // test sees what was stored and not what the folder remembers. Key order is the order of the
    // date texts, not of the calendar: "March 10, 2025" comes before "March 3, 2025", and July
    // before May. Expected lists must be written in that order.
    ScheduleTable table(engine_);
    EXPECT_EQ(table.OpenStore(), 0);
    RepeatBook repeats(engine_);
    EXPECT_EQ(repeats.Open(), 0);
    for (TableResult at = table.FirstEntry(); at == 0; at = table.NextEntry()) {
      ScheduleEntry e;
      EXPECT_EQ(table.ReadCurrentEntry(e), 0);
      // Date and time together name an entry, and its rule is looked up by them. An entry that
      // does not repeat shows as None at the end of its row.
      const RepeatRule rule = repeats.RuleOf(e.date, e.time);
      std::string text = e.date + " " + e.time + " " + e.title + "|" + e.note + "|" +
                         std::to_string(e.alarm) + "|" + std::string(RepeatKindName(rule.kind));
      if (rule.until) text += " until " + FormatDateText(*rule.until);
      rows.push_back(text);
    }
    table.CloseStore();
    return rows;
  }

  // Entries are put into the tables without going through an import, so they can hold what an
  // import would have changed, such as bytes that are no UTF-8. Left out, the rule means an entry
  // that does not repeat.
  void Seed(const ScheduleEntry& entry, const RepeatRule& rule = {}) {
    SeedEntry(engine_, entry, rule);
  }

  // Declared first, the zone is set before anything else in the fixture is made and restored last.
  // Berlin is one hour ahead of UTC in winter and two in summer, and the expected times of day
  // rest on that.
  ScopedTimeZone zone_{"Europe/Berlin"};
  // Held by pointer so that a test can swap it for a fresh, empty directory in the middle of its
  // run.
  std::unique_ptr<ScopedTempCurrentDir> dir_ = std::make_unique<ScopedTempCurrentDir>();
  MessageBoxRecorder boxes_;
  TableEngine engine_;
  std::unique_ptr<ScheduleModel> model_;
  std::unique_ptr<ScheduleFolder> folder_;
};

TEST_F(IcsTest, ExportThenImportIntoAnEmptyFolderGivesTheSameEntriesBack) {
  // Stored times run on a 24-hour clock and still carry AM or PM, so half past six in the evening
  // is 18:30PM and midnight is 00:00AM. The five entries cover an alarm, empty titles and notes,
  // quotes, a line break, and repeats with and without a last day.
  Seed({"March 7, 1996", "09:05AM", "Dentist", "Bring the card", 1});
  Seed({"January 31, 1996", "18:30PM", "Rent, due", "", 0}, {RepeatKind::kMonthly, std::nullopt});
  Seed({"February 29, 1996", "00:00AM", "Leap birthday", "", 1},
       {RepeatKind::kYearly, std::nullopt});
  Seed({"March 4, 1996", "23:59PM", "Wöchentlich; über \"alles\"", "Zeile 1\nZeile 2", 0},
       {RepeatKind::kWeekly, CalendarDate{1996, 25, 3}});
  Seed({"December 31, 1999", "12:00PM", "", "", 0}, {RepeatKind::kDaily, CalendarDate{2000, 2, 1}});
  const Texts before = Stored();
  const std::string file = Export();

  // A plain BYMONTHDAY=31 would skip the short months. Listing 28 to 31 and taking the last one
  // that exists gives January 31, February 29 in 1996 and April 30.
  EXPECT_NE(file.find("RRULE:FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"), std::string::npos);
  // The same device for a leap day: of February 28 and 29 the last that exists is taken, so the
  // entry falls on February 28 in 1997 and on February 29 in 2000.
  EXPECT_NE(file.find("RRULE:FREQ=YEARLY;BYMONTHDAY=28,29;BYMONTH=2;BYSETPOS=-1"),
            std::string::npos);
  // A start in a zone has its series' end in UTC: the end of March 25 in Berlin.
  EXPECT_NE(file.find("RRULE:FREQ=WEEKLY;UNTIL=19960325T225959Z"), std::string::npos);
  EXPECT_NE(file.find("BEGIN:VALARM"), std::string::npos);
  const std::string zone = "TZID=/freeassociation.sourceforge.net/Europe/Berlin:";
  // A long line may be folded anywhere, so the search runs over the joined text. The end is one
  // hour after the start, 09:05 to 10:05, although the stored entry has no end of its own.
  EXPECT_NE(Unfolded(file).find("DTSTART;" + zone + "19960307T090500"), std::string::npos);
  EXPECT_NE(Unfolded(file).find("DTEND;" + zone + "19960307T100500"), std::string::npos);
  // The UID must not begin with the entry's date.
  EXPECT_EQ(file.find("UID:19960307"), std::string::npos);

  CloseFolder();
  // The old directory object is destroyed before the new one is made. A bare assignment would
  // construct the new one first and destroy the old one afterwards, so their lifetimes would
  // overlap.
  dir_.reset();
  dir_ = std::make_unique<ScopedTempCurrentDir>();
  const IcsImportCounts counts = Import(file);
  EXPECT_EQ(counts.added, 5);
  // The three counts are added up so that one check covers every way an event could fail to come
  // back as it was; they are not expected to cancel out, being plain tallies.
  EXPECT_EQ(counts.Refused() + counts.skippedKnown + counts.expanded, 0);
  EXPECT_EQ(Stored(), before);
  // The UIDs came along, so a second export names the entries the same.
  EXPECT_EQ(Export(), file);
  EXPECT_TRUE(boxes_.Shown().empty());
}

struct ShapeCase {
  const char* what;
  std::string file;
  Texts stored;
  // The number of events whose rule could not be kept as a rule and was turned into single days.
  // It counts events, not the days they gave.
  int expanded = 0;
};

TEST_F(IcsTest, FilesInTheShapesOtherProgramsWriteBecomeLocalEntries) {
  // "Eastern" is a name only this file defines, so its offsets have to come from the two rules
  // here. Nine o'clock on January 15 is 14:00 UTC and on July 15 it is 13:00 UTC; Berlin shows
  // 15:00 both times. Picking the wrong one of the two offsets would move the result by an hour.
  const std::string newYork =
      "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\n"
      "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
      "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
      "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
  // Some of the expected values worked out: 08:00 in Tokyo is 23:00 UTC of the day before, which
  // is midnight in Berlin. An UNTIL of 18:00 UTC on March 27 is 19:00 in Berlin, so that day still
  // counts. Three daily pills from March 30 end on April 1. Three gym days on Mondays and
  // Wednesdays are March 3, 5 and 10. Four reports on the 31st are January, March, May and July,
  // and the exception takes out March.
  const ShapeCase cases[] = {
      {"a zone of the file, in winter",
       Calendar(newYork +
                Event("UID:a\r\nDTSTART;TZID=Eastern:20250115T090000\r\nSUMMARY:Call\r\n")),
       {"January 15, 2025 15:00PM Call||0|None"}},
      {"a zone of the file, in summer",
       Calendar(newYork +
                Event("UID:a\r\nDTSTART;TZID=Eastern:20250715T090000\r\nSUMMARY:Call\r\n")),
       {"July 15, 2025 15:00PM Call||0|None"}},
      {"a zone the system knows by name",
       Calendar(Event("UID:b\r\nDTSTART;TZID=Asia/Tokyo:20250301T080000\r\nSUMMARY:Tokyo\r\n")),
       {"March 1, 2025 00:00AM Tokyo||0|None"}},
      {"UTC, LF line ends and an alarm",
       "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:c\nDTSTART:20250310T235000Z\nSUMMARY:Late\n"
       "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nDESCRIPTION:x\nEND:VALARM\nEND:VEVENT\n"
       "END:VCALENDAR\n",
       {"March 11, 2025 00:50AM Late||1|None"}},
      {"all-day, at 12:00AM",
       Calendar(Event("UID:d\r\nDTSTART;VALUE=DATE:20250320\r\nDTEND;VALUE=DATE:20250321\r\n"
                      "SUMMARY:Holiday\r\n")),
       {"March 20, 2025 00:00AM Holiday||0|None"}},
      {"folded lines and non-ASCII split over the fold",
       Calendar(Event("UID:e\r\nDTSTART:20250302T100000\r\nSUMMARY:Gr\xC3\xBC\xC3\r\n \x9F"
                      "e aus K\xC3\xB6ln\r\nDESCRIPTION:one\\ntwo\\, three\r\n")),
       {"March 2, 2025 10:00AM Grüße aus Köln|one\ntwo, three|0|None"}},
      {"weekly on its own weekday up to a UTC last day",
       Calendar(Event("UID:f\r\nDTSTART:20250306T190000\r\n"
                      "RRULE:FREQ=WEEKLY;BYDAY=TH;UNTIL=20250327T180000Z\r\nSUMMARY:Choir\r\n")),
       {"March 6, 2025 19:00PM Choir||0|Weekly until March 27, 2025"}},
      {"daily for a count",
       Calendar(Event("UID:g\r\nDTSTART:20250330T070000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
                      "SUMMARY:Pills\r\n")),
       {"March 30, 2025 07:00AM Pills||0|Daily until April 1, 2025"}},
      {"two weekdays: added as single days",
       Calendar(Event("UID:h\r\nDTSTART:20250303T100000\r\n"
                      "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=3\r\nSUMMARY:Gym\r\n")),
       {"March 10, 2025 10:00AM Gym||0|None", "March 3, 2025 10:00AM Gym||0|None",
        "March 5, 2025 10:00AM Gym||0|None"},
       1},
      {"monthly from the 31st skips short months: single days, an exception left out",
       Calendar(Event("UID:i\r\nDTSTART:20250131T080000\r\nRRULE:FREQ=MONTHLY;COUNT=4\r\n"
                      "EXDATE:20250331T080000\r\nSUMMARY:Report\r\n")),
       {"January 31, 2025 08:00AM Report||0|None", "July 31, 2025 08:00AM Report||0|None",
        "May 31, 2025 08:00AM Report||0|None"},
       1},
  };
  for (const ShapeCase& c : cases) {
    // Every case needs an empty store. The first two share a UID, so in one store the second would
    // be skipped as imported before.
    CloseFolder();
    dir_.reset();
    dir_ = std::make_unique<ScopedTempCurrentDir>();
    const IcsImportCounts counts = Import(c.file);
    EXPECT_EQ(counts.Refused(), 0) << c.what;
    EXPECT_EQ(counts.expanded, c.expanded) << c.what;
    EXPECT_EQ(Stored(), c.stored) << c.what;
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(IcsTest, EveryEventGetsACountedAnswerAndNothingStoredChanges) {
  // The note and the alarm differ from those of the events below, so an import that wrote over
  // this entry would show in the comparison with mine[0].
  Seed({"March 1, 2025", "10:00AM", "Mine", "kept", 1});
  const Texts mine = Stored();
  const std::string longTitle(100, 'T');
  // Eight events, each landing in one count: one added, two skipped and five refused. The event
  // named past repeats twice in January 1990 and so has no day near today. The last has no
  // END:VEVENT before the calendar closes. The one with Mine as its title counts as present by its
  // time and title, though its note and alarm are not those stored.
  const IcsImportCounts counts = Import(Calendar(
      Event("UID:same\r\nDTSTART:20250301T100000\r\nSUMMARY:Theirs\r\n") +  // minute taken
      Event("UID:dup\r\nDTSTART:20250301T100000\r\nSUMMARY:Mine\r\n") +     // already there
      Event("UID:ok\r\nDTSTART:20250302T100000\r\nSUMMARY:" + longTitle + "\r\n") +
      Event("UID:ok\r\nDTSTART:20250303T100000\r\nSUMMARY:Same UID again\r\n") +
      Event("UID:nostart\r\nSUMMARY:No start\r\n") +
      Event("UID:badstart\r\nDTSTART:2025X301T1000\r\nSUMMARY:Bad start\r\n") +
      Event("UID:past\r\nDTSTART:19900101T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU;COUNT=2\r\n") +
      "BEGIN:VEVENT\r\nUID:cut\r\nDTSTART:20250304T100000\r\n"));
  EXPECT_EQ(counts.added, 1);
  // Shortening is counted beside the addition, not instead of it: the same event appears in added
  // and in shortened, with its title of 100 characters cut to 79.
  EXPECT_EQ(counts.shortened, 1);
  EXPECT_EQ(counts.refusedTaken, 1);
  EXPECT_EQ(counts.skippedPresent, 1);
  EXPECT_EQ(counts.skippedKnown, 1);
  EXPECT_EQ(counts.refusedNoStart, 2);
  EXPECT_EQ(counts.refusedOutside, 1);
  EXPECT_EQ(counts.refusedBroken, 1);
  const Texts after = Stored();
  // The size is an ASSERT because the next lines index both rows; on a shorter list they would
  // read past its end.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], mine[0]);
  EXPECT_EQ(after[1], "March 2, 2025 10:00AM " + std::string(79, 'T') + "||0|None");
  EXPECT_EQ(ImportReportText(counts),
            "1 entry added.\n"
            "2 skipped: 1 imported before, 1 already in the schedule.\n"
            "5 refused: 1 at a time of day another entry of that day holds, 2 without a usable "
            "start, 1 cut off by the end of the file, 1 repeating with no day within two years "
            "of today.\n"
            "1 title or note shortened to fit.");

  // The same file again: what was imported is known by its UID.
  const IcsImportCounts again =
      Import(Calendar(Event("UID:ok\r\nDTSTART:20250302T100000\r\nSUMMARY:Changed\r\n")));
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.skippedKnown, 1);
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(IcsTest, ARuleFromLongAgoGivesItsDaysWithinTwoYearsOfTodayOnly) {
  const IcsImportCounts counts = Import(Calendar(Event(
      "UID:old\r\nDTSTART:19900101T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU\r\nSUMMARY:Gym\r\n")));
  // Every Monday and Tuesday from 731 days before kToday to 731 days after it.
  int expected = 0;
  const std::int64_t today = DayNumber(kToday);
  // Both ends belong to the window, which makes 1463 days or exactly 209 weeks, and so 418 Mondays
  // and Tuesdays. WeekDay counts from Sunday as 0, so 1 and 2 are the days the rule names.
  for (std::int64_t n = today - 731; n <= today + 731; ++n) {
    const int weekDay = WeekDay(DateOfDayNumber(n));
    if (weekDay == 1 || weekDay == 2) ++expected;
  }
  EXPECT_EQ(counts.added, expected);
  EXPECT_EQ(counts.expanded, 1);
  for (const std::string& row : Stored()) {
    // The date text has spaces of its own, so its end is the first space after the year. In "March
    // 10, 2025 09:00AM Gym" the comma is at 8, the year starts at 10 and the space found is at 14,
    // leaving "March 10, 2025".
    const std::optional<CalendarDate> day = ReadDateText(row.substr(0, row.find(' ', row.find(',') + 2)));
    ASSERT_TRUE(day.has_value()) << row;
    EXPECT_LE(std::abs(DayNumber(*day) - today), 731) << row;
  }
}

TEST_F(IcsTest, TitlesAreMeasuredInCharactersNotBytes) {
  std::string wide;
  for (int i = 0; i < 79; ++i) wide += "\xC3\xBC";  // 79 characters, 158 bytes
  const IcsImportCounts whole =
      Import(Calendar(Event("UID:w\r\nDTSTART:20250302T100000\r\nSUMMARY:" + wide + "\r\n")));
  EXPECT_EQ(whole.added, 1);
  EXPECT_EQ(whole.shortened, 0);
  // One character more than fits: the title loses the last whole character and not a byte of it,
  // so the stored text equals the title of 79.
  const IcsImportCounts cut = Import(
      Calendar(Event("UID:c\r\nDTSTART:20250303T100000\r\nSUMMARY:" + wide + "\xC3\xBC\r\n")));
  EXPECT_EQ(cut.shortened, 1);
  EXPECT_EQ(Stored(), (Texts{"March 2, 2025 10:00AM " + wide + "||0|None",
                             "March 3, 2025 10:00AM " + wide + "||0|None"}));
}

TEST_F(IcsTest, AUidLongerThanItsFieldIsStillKnownTheSecondTime) {
  const std::string file = Calendar(
      Event("UID:" + std::string(400, 'u') + "\r\nDTSTART:20250302T100000\r\nSUMMARY:x\r\n"));
  EXPECT_EQ(Import(file).added, 1);
  // The second import has to be recognised by its UID. Were the long UID not matched, the entry
  // would be found by its time and title and counted in skippedPresent, and this check would fail.
  EXPECT_EQ(Import(file).skippedKnown, 1);
}

// A stream of a calendar whose one event carries size bytes of note, made as it is read.
class HugeEventStream : public std::streambuf {
 public:
  explicit HugeEventStream(std::size_t size) : remaining_(size) {
    head_ =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:huge\r\nDTSTART:20250301T100000\r\nDESCRIPTION:";
    // The leading CRLF ends the endless DESCRIPTION line, so the huge event is properly closed.
    // The small event after it shows that reading goes on once the huge one is refused.
    tail_ = "\r\nEND:VEVENT\r\n" + Event("UID:small\r\nDTSTART:20250305T100000\r\n") +
            "END:VCALENDAR\r\n";
  }

 protected:
  // Each call hands out the next piece: the head, then blocks of up to 64 KB, then the tail, then
  // end of file. A hundred megabytes thus never exist at once on this side, and growth in memory
  // could only come from the reader.
  int_type underflow() override {
    if (!head_.empty()) {
      buffer_ = std::move(head_);
      // A string that was moved from may still hold something, so it is cleared; being empty is
      // what marks the piece as handed out.
      head_.clear();
    } else if (remaining_ > 0) {
      buffer_.assign(std::min<std::size_t>(remaining_, 1 << 16), 'x');
      remaining_ -= buffer_.size();
    } else if (!tail_.empty()) {
      buffer_ = std::move(tail_);
      tail_.clear();
    } else {
      return traits_type::eof();
    }
    // The pointers have to be set anew after every refill, since buffer_ may have got other
    // storage or another length.
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    // to_int_type keeps a byte such as 0xFF apart from the end-of-file value. The byte is returned
    // but not consumed, as underflow requires.
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::string head_;
  std::string tail_;
  std::string buffer_;
  std::size_t remaining_;
};

TEST_F(IcsTest, AHundredMegabyteFileIsReadAsAStreamAndItsHugeEventRefused) {
  Seed({"March 1, 2025", "10:00AM", "Mine", "", 0});
  HugeEventStream bytes(100u << 20);
  std::istream in(&bytes);
  const IcsImportCounts counts = Folder().Import(in, kToday);
  EXPECT_EQ(counts.refusedTooLarge, 1);
  EXPECT_EQ(counts.added, 1);
  EXPECT_EQ(Stored(),
            (Texts{"March 1, 2025 10:00AM Mine||0|None", "March 5, 2025 10:00AM ||0|None"}));
}

TEST_F(IcsTest, FilesThatAreNoCalendarAddNothing) {
  Seed({"March 1, 2025", "10:00AM", "Mine", "", 0});
  const Texts before = Stored();
  // An empty file, binary data, and an event with no calendar around it. The second string is
  // given its length of 10, because built from the literal alone it would end at the first zero
  // byte.
  for (const std::string& bytes :
       {std::string(), std::string("\x89PNG\r\n\x1a\n\0\0", 10),
        std::string("BEGIN:VEVENT\r\nDTSTART:20250301T100000\r\nEND:VEVENT\r\n")}) {
    const IcsImportCounts counts = Import(bytes);
    EXPECT_TRUE(counts.notCalendar);
    EXPECT_EQ(ImportReportText(counts), "The file is not an iCalendar file. Nothing was added.");
  }
  // A file that cannot be opened is reported apart from one that is read and turns out to be no
  // calendar.
  EXPECT_TRUE(ImportIcsFile(Folder(), (dir_->Path() / "missing.ics").string(), kToday).unreadable);
  EXPECT_EQ(Stored(), before);
}

TEST_F(IcsTest, AFailedExportLeavesTheOlderFileWhole) {
  Seed({"March 1, 2025", "10:00AM", "Mine", "", 0});
  int written = 0;
  const std::string path = (dir_->Path() / "out.ics").string();
  ASSERT_TRUE(ExportIcsFile(Folder(), path, kStamp, written));
  EXPECT_EQ(written, 1);
  const std::string first = ReadFile(path);
  // The directory does not exist, so the export has to report failure; it neither creates the
  // directory nor touches the file written before.
  EXPECT_FALSE(ExportIcsFile(Folder(), (dir_->Path() / "no-such-dir" / "out.ics").string(), kStamp,
                             written));
  EXPECT_EQ(ReadFile(path), first);
}

}  // namespace

namespace {

TEST_F(IcsTest, YearsLibicalCannotWriteAreLeftOutAndCountedBothWays) {
  Seed({"March 1, 2025", "10:00AM", "Kept", "", 0});
  Seed({"March 1, 3000", "10:00AM", "Far off", "", 0});
  // Its start is an ordinary day; the end of its rule in the year 3100 is what keeps it out. A
  // date out of range anywhere in an entry leaves out the whole entry, not just the rule.
  Seed({"March 2, 2025", "10:00AM", "Ends far off", "", 0},
       {RepeatKind::kDaily, CalendarDate{3100, 1, 1}});
  const std::string file = Export();
  EXPECT_EQ(Folder().LeftOut(), 2);
  EXPECT_EQ(ExportReportText(1, Folder().LeftOut(), "out.ics"),
            "1 entry written to out.ics.\n2 entries left out: a date after the year 2999, or "
            "texts that could not be read.");
  EXPECT_NE(file.find("SUMMARY:Kept"), std::string::npos);
  EXPECT_EQ(file.find("Far off"), std::string::npos);
  // The same limit on the way in: a start in the year 3000 is counted like a start that cannot be
  // read.
  EXPECT_EQ(Import(Calendar(Event("UID:far\r\nDTSTART:30000301T100000\r\n"))).refusedNoStart, 1);
}

}  // namespace

namespace {

struct RuleCase {
  const char* rule;
  // A pointer to member lets each row name its counter, so one loop can check different fields
  // through counts.*c.counted.
  int IcsImportCounts::*counted;  // the count the event lands in
  int added = 0;
};

TEST_F(IcsTest, RulesTheScheduleCannotKeepOrThatNeverMeetADayAreRefusedWithoutWorkingThemOut) {
  // A rule more frequent than daily is counted as that even if it also never meets a day. The next
  // group asks for days that do not exist: a sixth Monday, the fifth of a set of one, day 366 in
  // January. The last three do meet days: February 29, 2024 is the only leap day within the
  // window, the last Fridays are January 26, February 23 and March 29, and the second of the 1st
  // and 15th is January 15 and February 15.
  const RuleCase cases[] = {
      {"FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", &IcsImportCounts::refusedFrequent},
      {"FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=31", &IcsImportCounts::refusedFrequent},
      {"FREQ=HOURLY;INTERVAL=5", &IcsImportCounts::refusedFrequent},
      {"FREQ=SECONDLY;BYSECOND=1;BYMINUTE=2;BYHOUR=3;BYDAY=MO;BYMONTHDAY=30;BYYEARDAY=100;"
       "BYWEEKNO=20;BYMONTH=2;BYSETPOS=1",
       &IcsImportCounts::refusedFrequent},
      // Each of these costs libical a second or more a call.
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", &IcsImportCounts::refusedOutside},
      {"FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=-30", &IcsImportCounts::refusedOutside},
      {"FREQ=DAILY;BYMONTH=4;BYMONTHDAY=31", &IcsImportCounts::refusedOutside},
      {"FREQ=MONTHLY;BYDAY=6MO", &IcsImportCounts::refusedOutside},
      {"FREQ=MONTHLY;BYMONTHDAY=1;BYSETPOS=5", &IcsImportCounts::refusedOutside},
      {"FREQ=YEARLY;BYYEARDAY=366;BYMONTH=1", &IcsImportCounts::refusedOutside},
      // Rules near those that do meet days keep them.
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", &IcsImportCounts::expanded, 1},
      {"FREQ=MONTHLY;BYDAY=-1FR;COUNT=3", &IcsImportCounts::expanded, 3},
      {"FREQ=MONTHLY;BYMONTHDAY=1,15;BYSETPOS=2;COUNT=2", &IcsImportCounts::expanded, 2},
  };
  for (const RuleCase& c : cases) {
    CloseFolder();
    dir_.reset();
    dir_ = std::make_unique<ScopedTempCurrentDir>();
    const IcsImportCounts counts = Import(Calendar(
        Event("UID:r\r\nDTSTART:20240101T090000\r\nRRULE:" + std::string(c.rule) + "\r\n")));
    EXPECT_EQ(counts.*c.counted, 1) << c.rule;
    EXPECT_EQ(counts.added, c.added) << c.rule;
  }
  // The report names its reasons in a fixed order and not in that of the file: the frequent rule
  // comes first here and last in the text.
  const IcsImportCounts frequent = Import(Calendar(
      Event("UID:s\r\nDTSTART:20250101T090000\r\nRRULE:FREQ=SECONDLY\r\n") +
      Event("UID:t\r\nDTSTART:20250101T090000\r\nRRULE:FREQ=MONTHLY;BYDAY=6MO\r\n")));
  EXPECT_EQ(ImportReportText(frequent),
            "0 entries added.\n2 refused: 1 repeating with no day within two years of today, 1 "
            "repeating more often than daily.");
}

TEST_F(IcsTest, RepeatsAreWorkedOutWithinTheReadsTimeAndRefusedBeyondIt) {
  const std::string file = Calendar(
      Event("UID:once\r\nDTSTART:20250303T100000\r\nSUMMARY:Once\r\n") +
      Event("UID:gym\r\nDTSTART:20250303T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=3\r\n") +
      Event("UID:kept\r\nDTSTART:20250304T100000\r\nRRULE:FREQ=WEEKLY\r\n"));
  std::istringstream in(file);
  std::vector<IcsItem> items;
  IcsReadOptions spent{kToday};
  // With no time at all to spend, any rule that has to be worked out is refused, which makes the
  // outcome independent of the speed of the machine.
  spent.repeatTime = std::chrono::milliseconds(0);
  // The reader is called without a folder, so only its own decisions show. Returning true from the
  // callback asks for the next item, and the items arrive in the order of the file.
  ReadIcsStream(in, spent, [&](IcsItem&& item) {
    items.push_back(std::move(item));
    return true;
  });
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[0].refusal);
  EXPECT_EQ(items[1].refusal, IcsRefusal::kTooCostly);
  EXPECT_TRUE(items[1].entries.empty());
  // A rule the schedule keeps as it is needs no working out.
  EXPECT_FALSE(items[2].refusal);

  // Only the wording is checked here, so the count is set by hand instead of being brought about
  // by a costly file.
  IcsImportCounts counts;
  counts.refusedCostly = 1;
  EXPECT_EQ(ImportReportText(counts),
            "0 entries added.\n1 refused: 1 repeating in a way too costly to work out.");
}

}  // namespace

namespace {

// A zone of count changes, every one a yearly rule from the year 1 or a list of dates.
std::string ZoneOfManyRules(int count, const std::string& name = "Many") {
  std::string zone = "BEGIN:VTIMEZONE\r\nTZID:" + name + "\r\n";
  for (int i = 0; i < count; ++i) {
    // Changes alternate between summer and winter time, and the offsets swap with them, so every
    // change starts from the offset the one before it ended on.
    const bool daylight = i % 2 == 0;
    zone += daylight ? "BEGIN:DAYLIGHT\r\n" : "BEGIN:STANDARD\r\n";
    // The month is kept to one digit, 1 to 9, because the zero before it is already in the text: i
    // = 0 gives 00010101T020000, the first day of the year 1.
    zone += "DTSTART:00010" + std::to_string(1 + i % 9) + "01T020000\r\n";
    zone += i % 3 == 0 ? "RDATE:20000101T020000,20010101T020000,20020101T020000\r\n"
                       : "RRULE:FREQ=YEARLY;BYMONTH=" + std::to_string(1 + i % 12) + ";BYDAY=1SU\r\n";
    zone += daylight ? "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                     : "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
  }
  return zone + "END:VTIMEZONE\r\n";
}

TEST_F(IcsTest, AZoneOfThousandsOfRulesIsNotWorkedOutAndItsEventsStillCome) {
  const std::string zone = ZoneOfManyRules(6000);
  // Makes sure the zone is really as large as the test needs, should the helper ever write shorter
  // rules.
  ASSERT_GT(zone.size(), 400'000u);
  const IcsImportCounts counts = Import(Calendar(
      zone + Event("UID:z\r\nDTSTART;TZID=Many:20990610T090000\r\nSUMMARY:Far\r\n") +
      Event("UID:y\r\nDTSTART;TZID=Many:20250610T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU;COUNT=4\r\n")));
  EXPECT_EQ(counts.added, 1 + 4);
  EXPECT_EQ(counts.Refused(), 0);

  // Zones as costly as a file may hold are still taken.
  std::string zones;
  std::string events;
  // Two zones of seven changes each, with one event apiece. The events start at 09:10 and 09:11,
  // because two entries cannot share a minute of a day, and 09:00 on that day is already held by
  // the first import.
  for (int i = 0; i < 2; ++i) {
    zones += ZoneOfManyRules(7, "Z" + std::to_string(i));
    events += Event("UID:z" + std::to_string(i) + "\r\nDTSTART;TZID=Z" + std::to_string(i) +
                    ":20990610T09" + std::to_string(10 + i) + "00\r\n");
  }
  EXPECT_EQ(Import(Calendar(zones + events)).added, 2);
}

}  // namespace

namespace {

// A stream of head, then count copies of line, then tail, made as it is read.
class RepeatedLineStream : public std::streambuf {
 public:
  // The block of 4096 lines is built once and copied out again and again, so the stream needs the
  // same little memory however many lines it delivers.
  RepeatedLineStream(std::string head, const std::string& line, std::size_t count,
                     std::string tail)
      : head_(std::move(head)), tail_(std::move(tail)), remaining_(count) {
    for (int i = 0; i < 4096; ++i) block_ += line;
    perBlock_ = 4096;
  }

 protected:
  int_type underflow() override {
    if (!head_.empty()) {
      buffer_ = std::move(head_);
      head_.clear();
    } else if (remaining_ > 0) {
      const std::size_t lines = std::min(remaining_, perBlock_);
      // The size of the block divided by its lines gives the length of one line, so the last piece
      // ends on a whole line. Four million lines of 9 bytes are 976 full blocks and a last one of
      // 2304 lines, 20,736 bytes.
      buffer_.assign(block_, 0, block_.size() / perBlock_ * lines);
      remaining_ -= lines;
    } else if (!tail_.empty()) {
      buffer_ = std::move(tail_);
      tail_.clear();
    } else {
      return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::string head_;
  std::string tail_;
  std::string block_;
  std::string buffer_;
  std::size_t perBlock_ = 1;
  std::size_t remaining_;
};

// The memory the process holds now, in bytes.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  // The first two fields of statm are the total and the resident size, both in pages; only the
  // second is wanted, turned into bytes by the page size. If the file cannot be read the result is
  // 0.
  statm >> pages >> resident;
  return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

TEST_F(IcsTest, AnEventOfEndlessNestingIsRefusedInLittleMemory) {
  Seed({"March 1, 2025", "10:00AM", "Mine", "", 0});
  // Opened before the first measurement, so the memory of the folder and its tables is part of the
  // baseline and not charged to the reading.
  Folder();
  const std::size_t before = ResidentBytes();
  RepeatedLineStream bytes("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20250301T100000\r\n",
                           "BEGIN:A\r\n", 4'000'000, "");
  std::istream in(&bytes);
  std::size_t atTheEnd = 0;
  std::vector<IcsRefusal> refusals;
  ReadIcsStream(in, {kToday}, [&](IcsItem&& item) {
    // Measured inside the callback, while the reader still holds whatever it has kept of the
    // event; after it returns, that memory might already be free.
    atTheEnd = ResidentBytes();
    if (item.refusal) refusals.push_back(*item.refusal);
    return true;
  });
  EXPECT_EQ(refusals, std::vector<IcsRefusal>{IcsRefusal::kTooDeep});
  // The nested lines come to 36,000,000 bytes and the limit is 32 MB, or 33,554,432. A reader that
  // merely kept the text, without building anything from it, would already go over.
  EXPECT_LT(atTheEnd, before + (32u << 20));

  // Closed, in a calendar that goes on: refused, counted, and the next event comes.
  std::string nested;
  // Each pass wraps another pair of lines around the text, so the twenty levels are all properly
  // closed. The refusal is thus for the depth and not for a missing END.
  for (int i = 0; i < 20; ++i) nested = "BEGIN:X\r\n" + nested + "END:X\r\n";
  const IcsImportCounts counts =
      Import(Calendar(Event("UID:deep\r\nDTSTART:20250302T100000\r\n" + nested) +
                      Event("UID:next\r\nDTSTART:20250303T100000\r\n")));
  EXPECT_EQ(counts.refusedDeep, 1);
  EXPECT_EQ(counts.added, 1);
  EXPECT_NE(ImportReportText(counts).find("1 of parts nested too deep"), std::string::npos);
}

}  // namespace

namespace {

bool IsUtf8(const std::string& text) {
  return QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
}

TEST_F(IcsTest, BytesThatAreNoUtf8AreRepairedOnTheWayInAndOut) {
  const IcsImportCounts counts = Import(Calendar(
      Event("UID:u\xFF\r\nDTSTART:20250302T100000\r\nSUMMARY:Caf\xE9 \xC3\r\n"
            "DESCRIPTION:ok \x80\xBF\r\n") +
      Event("UID:fine\r\nDTSTART:20250303T100000\r\nSUMMARY:Caf\xC3\xA9\r\n")));
  EXPECT_EQ(counts.added, 2);
  // One each for the UID, the title and the note of the first event. Texts are counted, not bytes:
  // the title has two broken places and the note has two, each replaced by its own U+FFFD. The
  // valid é of the second event is left as it is and not counted.
  EXPECT_EQ(counts.repaired, 3);
  EXPECT_NE(ImportReportText(counts).find("\n3 texts with bytes that are no UTF-8 repaired."),
            std::string::npos);
  const Texts stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], "March 2, 2025 10:00AM Caf\uFFFD \uFFFD|ok \uFFFD\uFFFD|0|None");
  EXPECT_EQ(stored[1], "March 3, 2025 10:00AM Caf\u00E9||0|None");
  // The repaired UID is the one remembered.
  EXPECT_EQ(Import(Calendar(Event("UID:u\xFF\r\nDTSTART:20250304T100000\r\n"))).skippedKnown, 1);

  // An older table may hold such bytes: the file written never does.
  Seed({"March 5, 2025", "10:00AM", "Old \xFE title", "old \xC3 note", 1});
  const std::string file = Export();
  EXPECT_TRUE(IsUtf8(file));
  EXPECT_NE(file.find("SUMMARY:Old \uFFFD title"), std::string::npos);
  EXPECT_NE(file.find("DESCRIPTION:old \uFFFD note"), std::string::npos);
}

}  // namespace

namespace {

// The events of a file of count single events, one a day from March 1, 2025.
std::string ManyEvents(int count) {
  std::string events;
  for (int i = 0; i < count; ++i) {
    // Adding to a day number and turning the sum back into a date carries over the ends of months,
    // so 300 events run from March 1 to December 25, 2025 without two sharing a day.
    const CalendarDate day = DateOfDayNumber(DayNumber({2025, 1, 3}) + i);
    char start[32];
    std::snprintf(start, sizeof start, "%04d%02d%02dT100000", day.year, day.month, day.day);
    events += Event("UID:n" + std::to_string(i) + "\r\nDTSTART:" + start +
                    "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Event " + std::to_string(i) + "\r\n");
  }
  return Calendar(events);
}

TEST_F(IcsTest, AnImportThatCannotWriteStopsKeepsNothingAndSaysWhyOnce) {
  const FullFileSystem disk(dir_->Path() / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  // The tables are made in the current directory, so it has to be moved to the small disk before
  // the first Seed or Folder call.
  std::filesystem::current_path(disk.Path());
  Seed({"March 1, 2024", "10:00AM", "Mine", "", 0});
  Folder();
  const Texts before = Stored();
  // The disk is filled only after the tables exist and the folder is open, so what fails is the
  // writing of the import and not the opening.
  disk.Fill();
  // Forgets any box shown while setting up, so the later check speaks for the import alone.
  boxes_.Clear();
  const IcsImportCounts full = Import(ManyEvents(300));
  EXPECT_TRUE(full.notSaved);
  // The import counts as a whole: entries taken before the write failed are not reported as added.
  // Nor is the failure charged to single events, so refusedStore stays 0 and the one message
  // explains it.
  EXPECT_EQ(full.added, 0);
  EXPECT_EQ(full.refusedStore, 0);
  EXPECT_EQ(ImportReportText(full),
            "The schedule tables could not keep the entries: a table file could not be written "
            "(is the disk full?). Nothing was added.");
  EXPECT_TRUE(boxes_.Shown().empty());
  std::filesystem::remove(disk.Path() / "filler");
  EXPECT_EQ(Stored(), before);
  // With room again, the same file comes whole: nothing of the failed import was remembered.
  EXPECT_EQ(Import(ManyEvents(300)).added, 300);

  // The disk is a local and goes before the fixture's members do, so the tables on it are closed
  // and the current directory moved off it here. A file system still in use cannot normally be
  // unmounted.
  CloseFolder();
  std::filesystem::current_path(dir_->Path());
}

TEST_F(IcsTest, AnImportWhileAnotherProgramWritesTheTablesKeepsNothingAndSaysSo) {
  Seed({"March 1, 2024", "10:00AM", "Mine", "", 0});
  Folder();
  const Texts before = Stored();
  // Taken after the folder is open, so the import is the first to meet the held tables. It is
  // released before Stored() reads them again.
  HeldWriteTransaction other((dir_->Path() / "schedule.db").string());
  const IcsImportCounts busy = Import(ManyEvents(50));
  EXPECT_TRUE(busy.notSaved);
  EXPECT_EQ(busy.added + busy.refusedStore, 0);
  EXPECT_EQ(ImportReportText(busy),
            "The schedule tables could not keep the entries: another program is changing the "
            "tables. Nothing was added.");
  other.Release();
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(Stored(), before);
}

}  // namespace

namespace {

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted to be compared with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(IcsTest, AnExportLeavesNoTemporaryBehindWhetherItIsKilledFailsOrSucceeds) {
  const std::filesystem::path out = dir_->Path() / "out";
  std::filesystem::create_directory(out);
  const std::string path = (out / "old.ics").string();
  WriteFile(path, "old");
  // A temporary left by an export that was killed before unnamed files were used.
  WriteFile(path + ".part", "half an export");

  Seed({"March 1, 2025", "10:00AM", "Mine", "", 0});
  int written = 0;
  ASSERT_TRUE(ExportIcsFile(Folder(), path, kStamp, written));
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"old.ics"});
  EXPECT_NE(ReadFile(path).find("SUMMARY:Mine"), std::string::npos);

  const FullFileSystem disk(dir_->Path() / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  const std::string onDisk = (disk.Path() / "old.ics").string();
  WriteFile(onDisk, "old");
  // Only the target of the export is on the full disk; the tables stay in dir_, so the 400 entries
  // can still be seeded. Their notes alone come to 80,000 bytes.
  disk.Fill();
  for (int i = 0; i < 400; ++i) {
    Seed({"March 2, 2025", FormatStoredTime(i / 60, i % 60), std::string(70, 't'),
          std::string(200, 'n'), 0});
  }
  EXPECT_FALSE(ExportIcsFile(Folder(), onDisk, kStamp, written));
  EXPECT_EQ(ReadFile(onDisk), "old");
  // Besides the file that takes up the room, just the old export is there: the failed one left
  // nothing under another name.
  EXPECT_EQ(NamesIn(disk.Path()), (std::vector<std::string>{"filler", "old.ics"}));
}

}  // namespace

namespace {

struct KeptInput {
  // Entries the whole file adds. It is 1 where a file brings an entry in spite of its hostile
  // part.
  int added;
  int IcsImportCounts::*counted;  // where the file's hostile event is counted
};

// Hostile inputs kept from earlier faults (they also seed the iCalendar fuzz target). Larger
// ones are written by the tests above: a zone of 6,000 rules, millions of nested components.
const std::map<std::string, KeptInput> kKeptInputs = {
    {"secondly-february-30th.ics", {0, &IcsImportCounts::refusedFrequent}},
    {"minutely-february-31st.ics", {0, &IcsImportCounts::refusedFrequent}},
    {"secondly-every-by-part.ics", {0, &IcsImportCounts::refusedFrequent}},
    {"yearly-february-30th.ics", {0, &IcsImportCounts::refusedOutside}},
    {"monthly-sixth-monday.ics", {0, &IcsImportCounts::refusedOutside}},
    {"monthly-fifth-of-one-day.ics", {0, &IcsImportCounts::refusedOutside}},
    {"nested-twenty-deep.ics", {1, &IcsImportCounts::refusedDeep}},
    {"bytes-that-are-no-utf8.ics", {1, &IcsImportCounts::repaired}},
};

TEST_F(IcsTest, EveryKeptHostileInputGetsItsExpectedAnswer) {
  const std::filesystem::path kept =
      std::filesystem::path(SOLVENNA_SOURCE_DIR) / "fuzz" / "regressions" / "ics_import";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) {
    const std::string name = entry.path().filename().string();
    const auto expected = kKeptInputs.find(name);
    // The table and the directory are held to each other from both sides: a file with no row stops
    // the test here, and a row with no file makes the final count of files too small.
    ASSERT_NE(expected, kKeptInputs.end()) << name << " has no line in the table";
    ++files;
    CloseFolder();
    dir_.reset();
    dir_ = std::make_unique<ScopedTempCurrentDir>();
    const IcsImportCounts counts = ImportIcsFile(Folder(), entry.path().string(), kToday);
    EXPECT_EQ(counts.added, expected->second.added) << name;
    // At least one and not exactly one, since a single file may land in its counter more than
    // once.
    EXPECT_GE(counts.*expected->second.counted, 1) << name;
    for (const std::string& row : Stored()) EXPECT_TRUE(IsUtf8(row)) << name;
  }
  EXPECT_EQ(files, kKeptInputs.size());
}

}  // namespace

namespace {

TEST_F(IcsTest, AnExportKilledHalfWayLeavesTheOldFileAndNothingBesideIt) {
  // The notes alone come to 20,000 bytes, well past the 8 KB the child may write, so the limit is
  // reached before the export is complete.
  for (int i = 0; i < 200; ++i) {
    Seed({"March 2, 2025", FormatStoredTime(i / 60, i % 60), "Entry " + std::to_string(i),
          std::string(100, 'n'), 0});
  }
  const std::filesystem::path out = dir_->Path() / "out";
  std::filesystem::create_directory(out);
  const std::string path = (out / "old.ics").string();
  WriteFile(path, "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens an engine, a model and a folder of its own instead of using the engine_ it
    // inherited from the parent.
    TableEngine engine;
    ScheduleModel model(engine);
    if (!model.Open().Ok()) _exit(1);
    ScheduleFolder folder(model);
    if (folder.Open() != 0) _exit(1);
    // The kernel ends the export with SIGXFSZ at its first write past 8 KB.
    const rlimit noCore{0, 0};
    const rlimit fileSize{8192, 8192};
    // The limits are set only once the tables are open, so that opening them cannot be what trips
    // the signal. They hold for the child alone.
    setrlimit(RLIMIT_CORE, &noCore);
    setrlimit(RLIMIT_FSIZE, &fileSize);
    int written = 0;
    // _exit skips the destructors and exit handlers of the copied process. A normal return would
    // run the fixture's cleanup in the child as well, on things the parent still uses.
    _exit(ExportIcsFile(folder, path, kStamp, written) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Only death by this signal shows that the export was cut off while writing. An ordinary exit
  // would mean it had finished or had given up by itself, and the checks below would then prove
  // something else.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"old.ics"});
}

}  // namespace

namespace {

// Files in the shapes calendar programs write, each compared entry by entry with what it means.
TEST_F(IcsTest, EventsOfSeveralDaysDatesWithoutARulePlacesAndAByteOrderMarkAllArrive) {
  // Hides the struct of the same name above. It needs no count of expanded events, because the
  // loop compares the number added with the number of rows expected.
  struct ShapeCase {
    const char* what;
    std::string file;
    Texts expected;
  };
  // DTEND is the first moment no longer covered: an all-day event from the 20th to the 23rd has
  // three days, and one ending at midnight gives no entry for the next. Days after the first start
  // at 00:00AM. A bare RDATE date takes the time of the start, and the repeated March 14 counts
  // once. A weekend repeated three times from March 8 becomes two rules, ending on March 22 and
  // 23.
  const std::vector<ShapeCase> cases = {
      {"a byte order mark before BEGIN:VCALENDAR",
       "\xEF\xBB\xBF" + Calendar(Event("UID:b\r\nDTSTART:20250312T090000\r\nSUMMARY:Tea\r\n")),
       {"March 12, 2025 09:00AM Tea||0|None"}},
      {"RDATE without RRULE: lists, a UTC time, a date alone",
       Calendar(Event("UID:r\r\nDTSTART:20250312T090000\r\nSUMMARY:Class\r\n"
                      "RDATE:20250314T090000,20250320T090000\r\nRDATE:20250325T080000Z\r\n"
                      "RDATE;VALUE=DATE:20250401\r\nRDATE:20250314T090000\r\n")),
       {"April 1, 2025 09:00AM Class||0|None", "March 12, 2025 09:00AM Class||0|None",
        "March 14, 2025 09:00AM Class||0|None", "March 20, 2025 09:00AM Class||0|None",
        "March 25, 2025 09:00AM Class||0|None"}},
      {"an all-day event of three days",
       Calendar(Event("UID:a\r\nDTSTART;VALUE=DATE:20250120\r\nDTEND;VALUE=DATE:20250123\r\n"
                      "SUMMARY:Fair\r\n")),
       {"January 20, 2025 00:00AM Fair||0|None", "January 21, 2025 00:00AM Fair||0|None",
        "January 22, 2025 00:00AM Fair||0|None"}},
      {"a timed event over midnight, and one ending at midnight",
       Calendar(Event("UID:n\r\nDTSTART:20250315T220000\r\nDTEND:20250316T020000\r\n"
                      "SUMMARY:Night train\r\n") +
                Event("UID:m\r\nDTSTART:20250317T200000\r\nDTEND:20250318T000000\r\n"
                      "SUMMARY:Late\r\n")),
       {"March 15, 2025 22:00PM Night train||0|None", "March 16, 2025 00:00AM Night train||0|None",
        "March 17, 2025 20:00PM Late||0|None"}},
      {"durations of days and hours",
       Calendar(Event("UID:d\r\nDTSTART;VALUE=DATE:20250401\r\nDURATION:P2D\r\nSUMMARY:Trip\r\n") +
                Event("UID:h\r\nDTSTART:20250405T230000\r\nDURATION:PT3H\r\nSUMMARY:Shift\r\n")),
       {"April 1, 2025 00:00AM Trip||0|None", "April 2, 2025 00:00AM Trip||0|None",
        "April 5, 2025 23:00PM Shift||0|None", "April 6, 2025 00:00AM Shift||0|None"}},
      {"a weekly event of two days keeps its rule on both",
       Calendar(Event("UID:w\r\nDTSTART;VALUE=DATE:20250308\r\nDTEND;VALUE=DATE:20250310\r\n"
                      "RRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Weekend\r\n")),
       {"March 8, 2025 00:00AM Weekend||0|Weekly until March 22, 2025",
        "March 9, 2025 00:00AM Weekend||0|Weekly until March 23, 2025"}},
      {"a weekly rule of a zone whose clocks change on other days than ours",
       Calendar(Event("UID:z\r\nDTSTART;TZID=America/New_York:20250307T140000\r\n"
                      "RRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Call\r\n")),
       {"March 14, 2025 19:00PM Call||0|None", "March 21, 2025 19:00PM Call||0|None",
        "March 28, 2025 19:00PM Call||0|None", "March 7, 2025 20:00PM Call||0|None"}},
      {"a place goes first in the note",
       Calendar(Event("UID:l\r\nDTSTART:20250312T100000\r\nSUMMARY:Talk\r\n"
                      "LOCATION:Room 4\\, east\r\nDESCRIPTION:Bring slides\r\n") +
                Event("UID:k\r\nDTSTART:20250312T110000\r\nSUMMARY:Walk\r\nLOCATION:Park\r\n")),
       {"March 12, 2025 10:00AM Talk|Location: Room 4, east\nBring slides|0|None",
        "March 12, 2025 11:00AM Walk|Location: Park|0|None"}},
  };
  for (const ShapeCase& c : cases) {
    CloseFolder();
    dir_.reset();
    dir_ = std::make_unique<ScopedTempCurrentDir>();
    const IcsImportCounts counts = Import(c.file);
    EXPECT_EQ(counts.Refused(), 0) << c.what;
    // The count is of entries, not events, so an event of three days adds three. In the New York
    // case the rule gives way to single days because the local hour changes: 14:00 there is 20:00
    // in Berlin on March 7, and 19:00 from March 14, when only New York has moved its clocks.
    EXPECT_EQ(counts.added, int(c.expected.size())) << c.what;
    EXPECT_EQ(Stored(), c.expected) << c.what;
  }
}

TEST_F(IcsTest, TheMostOccurrencesOfARuleTurnedIntoDaysAreCountedFromToday) {
  // Every weekday since 2020: far more days in the two years each side of today than the most.
  const IcsImportCounts counts = Import(Calendar(
      Event("UID:wd\r\nDTSTART:20200106T080000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n"
            "SUMMARY:Standup\r\n")));
  EXPECT_EQ(counts.expanded, 1);
  // The last day of the window is March 11, 2027, a Thursday, so the loop has nothing to step over
  // for this kToday. It is there for a kToday whose window ends on a Saturday (6) or a Sunday (0).
  std::int64_t lastWeekday = DayNumber(kToday) + 731;
  while (WeekDay(DateOfDayNumber(lastWeekday)) == 0 || WeekDay(DateOfDayNumber(lastWeekday)) == 6) {
    --lastWeekday;
  }
  int coming = 0;
  std::int64_t last = 0;
  for (const std::string& row : Stored()) {
    const std::optional<CalendarDate> day = ReadDateText(row.substr(0, row.find(" 08:00AM")));
    ASSERT_TRUE(day) << row;
    if (DayNumber(*day) >= DayNumber(kToday)) ++coming;
    last = std::max(last, DayNumber(*day));
  }
  EXPECT_EQ(last, lastWeekday);
  EXPECT_EQ(counts.added, kMaxOccurrences);
  // From today to the end of the window there are 524 weekdays. Had the limit been used up from
  // the oldest day of the window on, the two years already past would have taken most of it and
  // few coming days would be left.
  EXPECT_GT(coming, 500);
}

}  // namespace

namespace {

TEST_F(IcsTest, AnExportCarriesZoneEndPlaceAndReminderAndNamesEachEntryOnceForGood) {
  Seed({"March 12, 2025", "09:00AM", "Dentist", "Location: Room 4\nBring the card", 1});
  Folder();
  // Folder() has to come first, since model_ is null until then. The lead of 15 minutes is what
  // the export writes as TRIGGER:-PT15M.
  ASSERT_EQ(model_->Reminders().Set({"March 12, 2025", "09:00AM"}, 15), 0);
  const std::string file = Export();
  const std::string zone = "TZID=/freeassociation.sourceforge.net/Europe/Berlin";
  // The zone's name appears in two forms, as TZID=name on a start or end and as TZID:name inside
  // the zone itself. Cutting after the fourth character and again after the fifth swaps one sign
  // for the other.
  const Texts lines = {"BEGIN:VTIMEZONE", zone.substr(0, 4) + ":" + zone.substr(5),
                       "DTSTART;" + zone + ":20250312T090000",
                       "DTEND;" + zone + ":20250312T100000", "LOCATION:Room 4",
                       "DESCRIPTION:Bring the card", "TRIGGER:-PT15M"};
  for (const std::string& line : lines) {
    // The line end is part of the search, so a value must stop where expected: a place "Room 42"
    // would not pass for "Room 4".
    EXPECT_NE(Unfolded(file).find(line + "\r\n"), std::string::npos) << line;
  }
  EXPECT_EQ(Export(), file);  // the UID made by the first export is kept

  // The same entry in another folder is another event.
  CloseFolder();
  dir_.reset();
  dir_ = std::make_unique<ScopedTempCurrentDir>();
  Seed({"March 12, 2025", "09:00AM", "Dentist", "Location: Room 4\nBring the card", 1});
  const std::string other = Export();
  const auto uidOf = [](const std::string& text) {
    const std::size_t at = text.find("\r\nUID:");
    // The position found is that of the line break before UID, so the search for the end starts
    // two characters later; from the same place it would find that same break and return an empty
    // text, making all UIDs look alike.
    return text.substr(at, text.find("\r\n", at + 2) - at);
  };
  EXPECT_NE(uidOf(file), uidOf(other));

  CloseFolder();
  dir_.reset();
  dir_ = std::make_unique<ScopedTempCurrentDir>();
  EXPECT_EQ(Import(file).added, 1);
  EXPECT_EQ(Stored(),
            (Texts{"March 12, 2025 09:00AM Dentist|Location: Room 4\nBring the card|1|None"}));
  // Import has opened a new model in the new directory, so this lead comes from the file's trigger
  // and not from the value set above.
  EXPECT_EQ(model_->Reminders().LeadOf({"March 12, 2025", "09:00AM"}), 15);
}

}  // namespace

namespace {

TEST_F(IcsTest, AMovedDayOfASeriesReplacesItsDayWhereverItStandsInTheFile) {
  const std::string series =
      Event("UID:s\r\nDTSTART:20250310T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Yoga\r\n");
  const std::string moved = Event("UID:s\r\nRECURRENCE-ID:20250317T100000\r\n"
                                  "DTSTART:20250318T150000\r\nSUMMARY:Yoga moved\r\n");
  // With the moved day first, the reader meets a replacement before the series it belongs to. Both
  // orders must give the same entries, and the shared UID must not make the second event count as
  // known.
  for (const std::string& file : {Calendar(series + moved), Calendar(moved + series)}) {
    CloseFolder();
    dir_.reset();
    dir_ = std::make_unique<ScopedTempCurrentDir>();
    const IcsImportCounts counts = Import(file);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.replacedDays, 1);
    EXPECT_EQ(counts.skippedKnown, 0);
    EXPECT_EQ(Stored(), (Texts{"March 10, 2025 10:00AM Yoga||0|Weekly until March 31, 2025",
                               "March 18, 2025 15:00PM Yoga moved||0|None"}));
    const EntryKey key{"March 10, 2025", "10:00AM"};
    // The exception is kept under the key of the series, its first day and time, and names the day
    // left out: March 17 is gone while March 24 still belongs to the series.
    EXPECT_TRUE(model_->Exceptions().Excludes(key, CalendarDate{2025, 17, 3}));
    EXPECT_FALSE(model_->Exceptions().Excludes(key, CalendarDate{2025, 24, 3}));
  }
  // A series added as single days gives up its entry of the moved day.
  CloseFolder();
  dir_.reset();
  dir_ = std::make_unique<ScopedTempCurrentDir>();
  const IcsImportCounts counts = Import(Calendar(
      Event("UID:t\r\nDTSTART:20250310T080000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=3\r\n"
            "SUMMARY:Run\r\n") +
      Event("UID:t\r\nRECURRENCE-ID:20250312T080000\r\nDTSTART:20250312T090000\r\n"
            "SUMMARY:Run late\r\n")));
  // The rule gives March 10, 12 and 17. The entry of the 12th at 08:00 is given up for the one at
  // 09:00, so two days of the series and the moved one make three.
  EXPECT_EQ(counts.added, 3);
  EXPECT_EQ(Stored(), (Texts{"March 10, 2025 08:00AM Run||0|None",
                             "March 12, 2025 09:00AM Run late||0|None",
                             "March 17, 2025 08:00AM Run||0|None"}));
}

}  // namespace
