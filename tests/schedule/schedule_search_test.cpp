// Find: entries whose title or note holds a text without regard to case in any script, to
// accents or to ß and ss (the folding, case by case), soonest first with repeating entries at
// their next day, and the dialog that lists them and picks a day.
#include "schedule/schedule_search.h"

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "schedule/find_dialog.h"
#include "schedule/series_exceptions.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

constexpr CalendarDate kToday{1996, 7, 3};

Texts Lines(const std::vector<const FoundEntry*>& found) {
  Texts lines;
  for (const FoundEntry* f : found) lines.push_back(FoundLine(*f));
  return lines;
}

ScheduleSearchIndex Sample() {
  ScheduleSearchIndex index;
  index.Add({"May 2, 1996", "21:30PM", "Ärzte", "", 0}, {}, kToday);
  index.Add({"March 9, 1996", "09:00AM", "Встреча", "ПРИВЕТ всем", 0}, {}, kToday);
  index.Add({"March 9, 1996", "08:15AM", "Odos", "Η ΟΔΟΣ", 0}, {}, kToday);
  index.Add({"January 4, 1990", "07:00AM", "Birthday Ana", "", 1},
            {RepeatKind::kYearly, std::nullopt}, kToday);
  index.Add({"January 4, 1990", "08:00AM", "Old weekly ärzte", "", 0},
            {RepeatKind::kWeekly, CalendarDate{1990, 1, 2}}, kToday);
  return index;
}

TEST(ScheduleSearch, MatchesTitleOrNoteWithoutRegardToCaseInAnyScript) {
  const ScheduleSearchIndex index = Sample();
  EXPECT_EQ(Lines(index.Find("привет", 10)), (Texts{"March 9, 1996  09:00AM  Встреча"}));
  EXPECT_EQ(Lines(index.Find("οδος", 10)), (Texts{"March 9, 1996  08:15AM  Odos"}));
  // Soonest first; a weekly entry that ended long ago stays at its first day.
  EXPECT_EQ(Lines(index.Find("ÄRZTE", 10)),
            (Texts{"January 4, 1990  08:00AM  Old weekly ärzte", "May 2, 1996  09:30PM  Ärzte"}));
  // A yearly entry is listed at its next day.
  EXPECT_EQ(Lines(index.Find("birthday", 10)), (Texts{"January 4, 1997  07:00AM  Birthday Ana"}));
  EXPECT_TRUE(index.Find("", 10).empty());
  EXPECT_TRUE(index.Find("nowhere", 10).empty());
  EXPECT_EQ(index.Find("r", 10).size(), 3u);
  EXPECT_EQ(index.Find("r", 2).size(), 2u);
}

TEST(FoldedText, LeavesOutCaseAccentsAndTheMarksInsideLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Café", "cafe"},
      {"Cafe\u0301", "cafe"},  // the accent typed as a mark of its own
      {"Straße", "strasse"},
      {"STRASSE", "strasse"},
      {"\u1E9E", "ss"},  // capital sharp s
      {"Ærø Łódź Øresund", "aero lodz oresund"},
      {"Œuvre Þór Đakovo Ħamrun", "oeuvre thor dakovo hamrun"},
      {"Ἀθῆναι ΆΓΙΟΣ", "αθηναι αγιοσ"},
      {"ﬁnal №5", "final no5"},  // a ligature and a sign of compatibility
      {"Йогурт Ёлка", "йогурт ёлка"},  // Cyrillic letters keep their marks
      {"हिंदी", "हिंदी"},  // and so do the vowel signs of other scripts
      {"Plain text", "plain text"},
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldedText(text), folded) << text;
}

TEST(ScheduleSearch, FindsWithoutRegardToAccentsOrSharpS) {
  ScheduleSearchIndex index;
  index.Add({"March 9, 1996", "09:00AM", "Café Müller", "", 0}, {}, kToday);
  index.Add({"March 10, 1996", "10:00AM", "Post", "Hauptstraße 4", 0}, {}, kToday);
  index.Add({"March 11, 1996", "11:00AM", "Cafeteria", "", 0}, {}, kToday);
  EXPECT_EQ(Lines(index.Find("cafe", 10)),
            (Texts{"March 9, 1996  09:00AM  Café Müller", "March 11, 1996  11:00AM  Cafeteria"}));
  EXPECT_EQ(Lines(index.Find("CAFÉ M", 10)), (Texts{"March 9, 1996  09:00AM  Café Müller"}));
  EXPECT_EQ(Lines(index.Find("mueller", 10)), Texts{});
  EXPECT_EQ(Lines(index.Find("muller", 10)), (Texts{"March 9, 1996  09:00AM  Café Müller"}));
  EXPECT_EQ(Lines(index.Find("strasse", 10)), (Texts{"March 10, 1996  10:00AM  Post"}));
  EXPECT_EQ(Lines(index.Find("STRAẞE", 10)), (Texts{"March 10, 1996  10:00AM  Post"}));
}

TEST(ScheduleSearch, LoadsTheWholeTableWithItsRepeats) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  ScheduleTable table(engine);
  ASSERT_EQ(table.OpenStore(), 0);
  RepeatBook book(engine);
  ASSERT_EQ(book.Open(), 0);
  ASSERT_EQ(table.InsertEntry({"March 1, 1996", "10:00AM", "Yoga", "", 0}), 0);
  ASSERT_EQ(table.InsertEntry({"March 20, 1996", "10:00AM", "yoga retreat", "", 0}), 0);
  ASSERT_EQ(book.Set("March 1, 1996", "10:00AM", {RepeatKind::kWeekly, std::nullopt}), 0);
  ASSERT_EQ(table.InsertEntry({"March 3, 1996", "11:00AM", "Yoga mats", "", 0}), 0);
  ASSERT_EQ(book.Set("March 3, 1996", "11:00AM", {RepeatKind::kMonthly, std::nullopt}), 0);
  const Texts expected{"March 8, 1996  10:00AM  Yoga", "March 20, 1996  10:00AM  yoga retreat",
                       "April 3, 1996  11:00AM  Yoga mats"};
  ScheduleSearchIndex walked;
  walked.Load(table, book, kToday);
  EXPECT_EQ(Lines(walked.Find("YOGA", 10)), expected);
  // Read by one query of the engine, the index is the same.
  ScheduleSearchIndex scanned;
  scanned.Load(engine, book, kToday);
  EXPECT_EQ(Lines(scanned.Find("YOGA", 10)), expected);
  EXPECT_EQ(scanned.Size(), walked.Size());
}

TEST(ScheduleSearch, ARepeatingEntryIsFoundOnItsNextDayThatIsNotLeftOut) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  ScheduleTable table(engine);
  ASSERT_EQ(table.OpenStore(), 0);
  RepeatBook book(engine);
  ASSERT_EQ(book.Open(), 0);
  SeriesExceptions leftOut(engine);
  ASSERT_EQ(leftOut.Open(), 0);
  ASSERT_EQ(table.InsertEntry({"March 1, 1996", "10:00AM", "Yoga", "", 0}), 0);
  ASSERT_EQ(book.Set("March 1, 1996", "10:00AM", {RepeatKind::kWeekly, std::nullopt}), 0);
  ASSERT_EQ(table.InsertEntry({"March 2, 1996", "09:00AM", "Yoga course", "", 0}), 0);
  ASSERT_EQ(book.Set("March 2, 1996", "09:00AM", {RepeatKind::kWeekly, CalendarDate{1996, 16, 3}}),
            0);
  // The next two Fridays of the first series are left out; the course's last days too.
  const EntryKey yoga{"March 1, 1996", "10:00AM"};
  const EntryKey course{"March 2, 1996", "09:00AM"};
  for (const CalendarDate day : {CalendarDate{1996, 8, 3}, CalendarDate{1996, 15, 3}}) {
    ASSERT_EQ(leftOut.Exclude(yoga, day), 0);
  }
  for (const CalendarDate day : {CalendarDate{1996, 9, 3}, CalendarDate{1996, 16, 3}}) {
    ASSERT_EQ(leftOut.Exclude(course, day), 0);
  }
  ScheduleSearchIndex index;
  index.Load(engine, book, kToday, &leftOut);
  // A series with no day left after today is found at its first day, as a past series is.
  EXPECT_EQ(Lines(index.Find("yoga", 10)),
            (Texts{"March 2, 1996  09:00AM  Yoga course", "March 22, 1996  10:00AM  Yoga"}));
}

TEST(FindDialog, ListsWhatIsFoundAndADoubleClickPicksItsDayAndCloses) {
  const ScheduleSearchIndex index = Sample();
  FindDlg dialog(nullptr, index);
  dialog.Setup();
  dialog.SetControlText(find_dialog::kText, "ärz");
  dialog.Command(dlg_id::kOk);
  EXPECT_FALSE(dialog.Ended());
  auto* list = dialog.ControlAs<ListBox>(find_dialog::kList);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->TextAt(1), "May 2, 1996  09:30PM  Ärzte");
  EXPECT_EQ(dialog.ControlText(find_dialog::kCount), "2 entries.");
  list->setCurrentRow(1);
  emit list->itemDoubleClicked(list->item(1));
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Picked(), (CalendarDate{1996, 2, 5}));
}

}  // namespace
