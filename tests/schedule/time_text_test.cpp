// Time texts: what the user types read as a stored time text, the 12-hour display form, the
// clock text, and the reading of stored texts.
#include <gtest/gtest.h>

#include "schedule/time_text.h"

namespace {

// A null stored selects the message check in the loop below, so a rejected form needs its message
// filled in, while an accepted form leaves it empty and it goes uncompared.
struct TypedTime {
  const char* typed;
  const char* stored;           // the result, or null when a message is given
  std::string_view message;
};

TEST(ParseTimeEntry, EveryTypedFormGivesItsStoredTextOrItsMessage) {
  // The stored text carries a 24-hour hour and still keeps its suffix: 9:30pm becomes 9 + 12 = 21,
  // and 12:00am becomes 00. Typed hours run from 1 to 12, so 0 and 13 are refused. Words after a
  // blank are ignored, but a letter joined to the suffix, as in 9:30pmx, is an error.
  const TypedTime cases[] = {
      {"9:30pm", "21:30PM", {}},
      {"9:30 PM", "21:30PM", {}},
      {"09:30pM", "21:30PM", {}},
      {"  9: 30Pm", "21:30PM", {}},
      {"9:5am", "09:05AM", {}},
      {"12:00am", "00:00AM", {}},
      {"12:59 AM", "00:59AM", {}},
      {"12:00pm", "12:00PM", {}},
      {"+1:00am", "01:00AM", {}},
      {"11:59pm", "23:59PM", {}},
      {"9:30 pm tomorrow", "21:30PM", {}},
      {"0:30am", nullptr, kWrongHourMessage},
      {"13:00pm", nullptr, kWrongHourMessage},
      {"-1:00am", nullptr, kWrongHourMessage},
      {"", nullptr, kWrongHourMessage},
      {"am", nullptr, kWrongHourMessage},
      {"99999999999999999999:00am", nullptr, kWrongHourMessage},
      {"9:60am", nullptr, kWrongMinuteMessage},
      {"9:-1am", nullptr, kWrongMinuteMessage},
      {"9 :30pm", nullptr, kWrongMinuteMessage},
      {"9", nullptr, kWrongMinuteMessage},
      {"9:", nullptr, kWrongMinuteMessage},
      {"9:am", nullptr, kWrongMinuteMessage},
      {"9:30", nullptr, kWrongSuffixMessage},
      {"9:30 p.m.", nullptr, kWrongSuffixMessage},
      {"9:30pmx", nullptr, kWrongSuffixMessage},
      {"9:30p", nullptr, kWrongSuffixMessage},
      {"9:30   ", nullptr, kWrongSuffixMessage},
  };
  for (const TypedTime& c : cases) {
    const TimeEntry entry = ParseTimeEntry(c.typed);
    if (c.stored) {
      EXPECT_TRUE(entry.Ok()) << c.typed << ": " << entry.message;
      EXPECT_EQ(entry.storedTime, c.stored) << c.typed;
    } else {
      EXPECT_EQ(entry.message, c.message) << c.typed;
      // A refused entry must also leave no half-built time behind.
      EXPECT_EQ(entry.storedTime, "") << c.typed;
    }
  }
}

TEST(ParseTimeEntry, TheThreeMessagesAreTheFixedTexts) {
  // The hour and minute messages differ just by the exclamation mark, and the suffix message by
  // its small t, so these exact spellings are what tells the three failures apart.
  EXPECT_EQ(kWrongHourMessage, "Wrong Time format!");
  EXPECT_EQ(kWrongMinuteMessage, "Wrong Time format");
  EXPECT_EQ(kWrongSuffixMessage, "Wrong time format!");
}

TEST(ToDisplayTime, TwelveHourFormKeepsTheSuffix) {
  // Hours above 12 lose 12 and hour 0 shows as 12, so 13:05PM gives 01:05PM and 00:15AM gives
  // 12:15AM.
  const std::pair<const char*, const char*> cases[] = {
      {"21:30PM", "09:30PM"}, {"00:15AM", "12:15AM"}, {"12:00PM", "12:00PM"},
      {"09:05AM", "09:05AM"}, {"13:05PM", "01:05PM"}, {"23:59PM", "11:59PM"},
      {"00:00AM", "12:00AM"},
      // Text that does not read as a time (a damaged record) is shown as it is.
      {"", ""}, {"noon", "noon"}, {"25:00PM", "25:00PM"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(ToDisplayTime(stored), shown) << stored;
}

TEST(ToDisplayTime, EditingShowsTheDisplayFormThatReadsBackAsTheSameStoredText) {
  for (const char* stored : {"21:30PM", "00:15AM", "12:00PM", "09:05AM", "00:59AM", "23:00PM"}) {
    // For example 00:15AM is shown as 12:15AM, which must parse back to 00:15AM; otherwise saving
    // an unchanged entry would move it.
    EXPECT_EQ(ParseTimeEntry(ToDisplayTime(stored)).storedTime, stored);
  }
}

TEST(FormatClockTime, TwelveHourClockText) {
  struct Case {
    int hour;
    int minute;
    const char* text;
  };
  // Hours 0 and 12 both print as 12, and the suffix switches to PM at hour 12.
  const Case cases[] = {{0, 0, "12:00AM"}, {0, 5, "12:05AM"}, {9, 7, "09:07AM"},
                        {11, 59, "11:59AM"}, {12, 0, "12:00PM"}, {13, 1, "01:01PM"},
                        {14, 30, "02:30PM"}, {23, 59, "11:59PM"}};
  for (const Case& c : cases) EXPECT_EQ(FormatClockTime(c.hour, c.minute), c.text) << c.hour;
}

TEST(ReadStoredTime, HourMinuteAndPmFlag) {
  EXPECT_EQ(ReadStoredTime("14:30PM"), (StoredTimeParts{14, 30, true}));
  EXPECT_EQ(ReadStoredTime("09:00AM"), (StoredTimeParts{9, 0, false}));
  // The flag is set for a capital PM; the small pm still reads as a time, but with the flag false.
  EXPECT_EQ(ReadStoredTime("12:00pm"), (StoredTimeParts{12, 0, false}));
  EXPECT_EQ(ReadStoredTime("00:00AM"), (StoredTimeParts{0, 0, false}));
  EXPECT_EQ(ReadStoredTime("24:00PM"), std::nullopt);
  EXPECT_EQ(ReadStoredTime("9:61AM"), std::nullopt);
  EXPECT_EQ(ReadStoredTime(""), std::nullopt);
}

}  // namespace
