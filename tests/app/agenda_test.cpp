// The agenda tool run in a folder of tables: each day's entries as the list shows them, series
// with the days they leave out or replace, one line per entry, the address book's birthdays after
// the day's entries, a folder without a schedule, wrong usage.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>

#include "addressbook/address_table.h"
#include "schedule/schedule_model.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Fills schedule and address tables in a temporary folder, then runs the agenda tool as a separate
// process there and compares its exit status and printed lines. The tool takes a first day and, if
// wanted, a number of days; without the number it prints one day. Tables and tool meet only
// through the folder, so the engines that write the tables are closed by the end of their block
// before the tool starts.
struct AgendaRun {
  int status = -1;
  std::string out;
};

AgendaRun Agenda(const QStringList& args) {
  QProcess tool;
  tool.start(SOLVENNA_AGENDA, args);
  AgendaRun run;
  // A tool that does not start, crashes or runs longer than a minute leaves the status at -1,
  // which matches neither the 0 nor the 2 the tests expect.
  if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) return run;
  run.status = tool.exitCode();
  run.out = tool.readAllStandardOutput().toStdString();
  return run;
}

TEST(AgendaTool, PrintsEachDaysEntriesAsTheListShowsThem) {
  ScopedTempCurrentDir dir;
  {
    TableEngine engine;
    ScheduleModel model(engine);
    ASSERT_TRUE(model.Open().Ok());
    ASSERT_TRUE(model.Add({"December 25, 2026", "09:30AM", "Dentist", "", 1}, {}).Ok());
    ASSERT_TRUE(model.Add({"December 25, 2026", "19:00PM", "Dinner\nwith Ana", "", 0}, {}).Ok());
    // The dates in braces are year, day, month, so this weekly series runs from December 1 to
    // January 5. Its days in the printed range are December 22 and 29 and January 5; the 29th is
    // then left out and January 5 replaced, which leaves one plain Swim.
    ASSERT_TRUE(model.Add({"December 1, 2026", "08:00AM", "Swim", "", 0},
                          {RepeatKind::kWeekly, CalendarDate{2027, 5, 1}}).Ok());
    ASSERT_TRUE(model.ExcludeDay({"December 1, 2026", "08:00AM"}, {2026, 29, 12}).Ok());
    // The series' last day is moved to the afternoon.
    ASSERT_TRUE(model.ReplaceDay({"December 1, 2026", "08:00AM"}, {2027, 5, 1},
                                 {"January 5, 2027", "17:00PM", "Swim late", "", 0}).Ok());
    // A monthly series from the 31st, without an end: it falls on November 30, as that month is
    // shorter, and is back on the 31st in December and January.
    ASSERT_TRUE(model.Add({"October 31, 2026", "12:00PM", "Rent", "", 0},
                          {RepeatKind::kMonthly, std::nullopt}).Ok());
  }
  // Sixteen days counted with the first one, so the range ends on January 5 and just takes in the
  // moved swim.
  const AgendaRun run = Agenda({"2026-12-21", "16"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "2026-12-22 08:00AM Swim\n"
            "2026-12-25 09:30AM Dentist\n"
            "2026-12-25 07:00PM Dinner with Ana\n"
            "2026-12-31 12:00PM Rent\n"
            "2027-01-05 05:00PM Swim late\n");
  EXPECT_EQ(Agenda({"2026-11-30"}).out, "2026-11-30 12:00PM Rent\n");
  EXPECT_EQ(Agenda({"2027-01-06", "30"}).out, "2027-01-31 12:00PM Rent\n");
}

// A failed ASSERT leaves only this helper and not the test that called it, but the test is still
// marked as failed.
void StoreBirthday(TableEngine& engine, const char* name, const char* birthday) {
  AddressStore store(engine);
  ASSERT_TRUE(store.OpenAddressStore().Done());
  AddressRecord record;
  record[AddressField::kName] = name;
  record.more.birthday = birthday;
  ASSERT_TRUE(store.InsertAddress(record).Done());
}

TEST(AgendaTool, ListsTheDaysBirthdaysAfterItsEntries) {
  ScopedTempCurrentDir dir;
  {
    TableEngine engine;
    // With a year the tool can print an age, 2026 - 1986 = 40; Bo's birthday has no year and is
    // printed without one.
    StoreBirthday(engine, "Ana Lopez", "1986-12-25");
    StoreBirthday(engine, "Bo", "--12-26");
  }
  // An address book without a schedule still has its birthdays.
  EXPECT_EQ(Agenda({"2026-12-25", "2"}).out,
            "2026-12-25 Birthday: Ana Lopez (40)\n"
            "2026-12-26 Birthday: Bo\n");
  // Looking for entries must not create the schedule table. This has to be checked before the
  // block below makes one.
  EXPECT_FALSE(fs::exists(std::string(kScheduleTableName) + ".db"));
  {
    TableEngine engine;
    ScheduleModel model(engine);
    ASSERT_TRUE(model.Open().Ok());
    ASSERT_TRUE(model.Add({"December 25, 2026", "09:30AM", "Dentist", "", 0}, {}).Ok());
  }
  const AgendaRun run = Agenda({"2026-12-25"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "2026-12-25 09:30AM Dentist\n"
            "2026-12-25 Birthday: Ana Lopez (40)\n");
  // On the day of birth itself the age is 0, and the line is still printed.
  EXPECT_EQ(Agenda({"1986-12-24", "2"}).out, "1986-12-25 Birthday: Ana Lopez (0)\n");
}

TEST(AgendaTool, AFolderWithoutASchedulePrintsNothingAndKeepsNone) {
  ScopedTempCurrentDir dir;
  const AgendaRun run = Agenda({"2026-12-25", "7"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(AgendaTool, WrongUsageIsToldAndPrintsNothing) {
  ScopedTempCurrentDir dir;
  // In order: a February 29 outside a leap year, a month 13, a short year, trailing text, a
  // one-digit month, then day counts that are zero, too large or not a number, and one argument
  // too many.
  const QStringList wrong[] = {
      {"2026-02-29"}, {"2026-13-01"}, {"26-12-25"}, {"2026-12-25x"}, {"2026-1-05"},
      {"2026-12-25", "0"}, {"2026-12-25", "3661"}, {"2026-12-25", "2x"}, {"2026-12-25", "1", "2"},
  };
  for (const QStringList& args : wrong) {
    const AgendaRun run = Agenda(args);
    EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
