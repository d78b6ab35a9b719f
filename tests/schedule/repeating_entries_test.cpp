// Repeating entries in the schedule list: listed on every day they fall on, their alarms ringing
// on those days, added with a rule from the input dialog, and edited or deleted from any of
// their days as one series or that day only, as the user answers; the repeat table beside the
// schedule table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/alarm_dialog.h"
#include "schedule/alarm_ring.h"
#include "schedule/schedule_input_dialog.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_messages.h"
#include "schedule/series_question.h"
#include "tests/schedule/schedule_seed.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// The order changes here: the arguments are year, month, day, while CalendarDate is initialised as
// year, day, month.
CalendarDate D(int year, int month, int day) {
  return {std::int16_t(year), std::uint8_t(day), std::uint8_t(month)};
}

class RepeatingEntriesTest : public ::testing::Test {
 protected:
  // Writes the entry and its rule through the shared engine. The tests here seed before StartList,
  // so that the new model finds the rows when it starts.
  void Seed(const ScheduleEntry& entry, const RepeatRule& rule) { SeedEntry(engine_, entry, rule); }

  // A list on a model of its own, as the main window starts them.
  std::unique_ptr<TScheduleListBox> StartList(const CalendarDate& day) {
    // The fixture keeps the models because each list works on one by reference. Holding them by
    // pointer keeps their addresses fixed when a second StartList makes the vector grow.
    models_.push_back(std::make_unique<ScheduleModel>(engine_));
    auto list = std::make_unique<TScheduleListBox>(nullptr, *models_.back());
    list->SetupWindow();
    Show(*list, day);
    // Pending alarms are built for the test clock's today, whatever day the list shows. A store
    // error would appear as a message box, which boxes_ records.
    ShowStoreErrors(nullptr, list->Model().RebuildAlarms());
    return list;
  }

  static void Show(TScheduleListBox& list, const CalendarDate& day) {
    // LoadDay takes no day itself, so the date has to be set first.
    list.SetDate(day);
    list.ClearEntries();
    list.LoadDay();
  }

  static Texts Lines(const TScheduleListBox& list) {
    Texts lines;
    for (int i = 0; i < list.GetEntryCount(); ++i) {
      // The line text differs from the stored time: an entry kept as 19:15PM is listed as 07:15PM.
      lines.push_back(ScheduleListLine(*list.GetEntry(i)));
    }
    return lines;
  }

  // Runs one modal step while work runs, or after it (an alarm notice opens once the tick
  // that found it is over).
  static void WithDialog(const std::function<void(QWidget*)>& step,
                         const std::function<void()>& work) {
    // The step is queued before work runs, because a modal dialog holds up work until something
    // answers it.
    ModalDriver driver;
    driver.Then(step);
    work();
    // At most 200 rounds of up to 10 ms each, so about two seconds. If the dialog does not appear,
    // the wait ends and the expectation below fails instead of the test hanging here.
    for (int i = 0; i < 200 && !driver.Done(); ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(driver.Done());
  }

  // The same with a step for each dialog in turn.
  static void WithDialogs(const std::vector<std::function<void(QWidget*)>>& steps,
                          const std::function<void()>& work) {
    ModalDriver driver;
    // Steps are used in the order given, one for each dialog, so a step for a second dialog must
    // stand after the first.
    for (const auto& step : steps) driver.Then(step);
    work();
    for (int i = 0; i < 200 && !driver.Done(); ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(driver.Done());
  }

  // Presses the button of the series question that reads text.
  static void Choose(QWidget* modal, std::string_view text) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
      // The text must match exactly. Returning with the click ends the search, so the failure
      // below is reached only when no button matched.
      if (button->text().toStdString() == text) return button->click();
    }
    FAIL() << "no button " << text;
  }

  // Members are destroyed in reverse order, so the models go before the engine they were made on,
  // and the temporary directory goes after both.
  ScopedTempCurrentDir dir_;
  MessageBoxRecorder boxes_;
  TableEngine engine_;
  std::vector<std::unique_ptr<ScheduleModel>> models_;
  // Today is 7 March 1996, 08:00, in all tests of this fixture unless they set the clock. Unlike
  // CalendarDate, this value is written year, month, day.
  ScopedTestClock clock_{{1996, 3, 7, 8, 0, 0}};
};

TEST_F(RepeatingEntriesTest, ARepeatingEntryIsListedOnEveryDayItFallsOnBesideThatDaysOwn) {
  // Starting on a 31st makes the series fall on each month's last day: 29 February and 30 April
  // are listed, 29 April is not, and 30 June lies past the end of 31 May.
  Seed({"January 31, 1996", "09:00AM", "Rent", "", 0}, {RepeatKind::kMonthly, D(1996, 5, 31)});
  Seed({"February 29, 1996", "08:00AM", "Own", "", 0}, {});
  auto list = StartList(D(1996, 2, 29));
  EXPECT_EQ(Lines(*list), (Texts{"08:00AM Own", "09:00AM Rent"}));
  // The occurrence carries the series' own key.
  EXPECT_EQ(list->GetEntry(1)->date, "January 31, 1996");
  Show(*list, D(1996, 4, 30));
  EXPECT_EQ(Lines(*list), (Texts{"09:00AM Rent"}));
  Show(*list, D(1996, 4, 29));
  EXPECT_TRUE(Lines(*list).empty());
  Show(*list, D(1996, 6, 30));  // after the last day
  EXPECT_TRUE(Lines(*list).empty());
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(RepeatingEntriesTest, TheAlarmOfARepeatingEntryRingsOnALaterDay) {
  Seed({"March 4, 1996", "09:30AM", "Standup", "", 1}, {RepeatKind::kDaily, std::nullopt});
  auto list = StartList(D(1996, 3, 7));
  // The series began on 4 March, so its alarm for today comes from the rule and not from an entry
  // dated today.
  ASSERT_EQ(list->Model().PendingAlarms().Alarms().size(), 1u);
  // The clock is moved to the same minute that is handed to RingDueAlarm below, so both agree on
  // the time.
  clock_.Set({1996, 3, 7, 9, 30, 0});
  Texts notices;
  WithDialog(
      [&](QWidget* modal) {
        auto* notice = dynamic_cast<TAlarmDialog*>(modal);
        ASSERT_NE(notice, nullptr);
        notices.push_back(notice->ControlText(alarm_dialog::kText));
        notice->ControlAs<QPushButton>(alarm_dialog::kOkButton)->click();
      },
      [&] { RingDueAlarm(list.get(), list->Model(), 9, 30); });
  EXPECT_EQ(notices, (Texts{"09:30AM : Standup"}));
  // Ringing takes the alarm out of the pending list, so a later tick would not find it again.
  EXPECT_TRUE(list->Model().PendingAlarms().Empty());
}

TEST_F(RepeatingEntriesTest, AddWithARuleStoresItBesideTheEntryAndListsItOnLaterDays) {
  auto list = StartList(D(1996, 3, 7));
  WithDialog(
      [](QWidget* modal) {
        auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Control(schedule_input::kRepeat)->isEnabled());
        EXPECT_EQ(dialog->ControlText(schedule_input::kRepeat), "None");
        EXPECT_EQ(dialog->ControlAs<QDateEdit>(schedule_input::kUntil)->text(), "None");
        // Until is enabled once a repeat is picked, as the check after the index change shows.
        EXPECT_FALSE(dialog->Control(schedule_input::kUntil)->isEnabled());
        dialog->SetControlText(schedule_input::kTime, "7:15pm");
        dialog->SetControlText(schedule_input::kTitle, "Choir");
        dialog->SetChecked(schedule_input::kAlarm, true);
        // Index 2 is the weekly rule, as the stored rule below confirms.
        dialog->ControlAs<ComboBox>(schedule_input::kRepeat)->setCurrentIndex(2);
        EXPECT_TRUE(dialog->Control(schedule_input::kUntil)->isEnabled());
        // 21 March is exactly two weeks after the start, so it is the last occurrence. The list
        // for 28 March must then be empty.
        dialog->ControlAs<QDateEdit>(schedule_input::kUntil)->setDate(QDate(1996, 3, 21));
        dialog->Command(dlg_id::kOk);
      },
      [&] { list->AddScheduleEntry(); });
  // The typed 7:15pm is stored as 19:15PM, and the rule is found under that stored date and time.
  EXPECT_EQ(list->Model().Repeats().RuleOf("March 7, 1996", "19:15PM"),
            (RepeatRule{RepeatKind::kWeekly, D(1996, 3, 21)}));
  // The clock stands at 08:00, so today's 19:15 is still ahead and adding the entry puts its alarm
  // in the pending list at once.
  EXPECT_EQ(list->Model().PendingAlarms().Alarms().size(), 1u);

  // A list started afresh reads the rule from its table.
  auto later = StartList(D(1996, 3, 21));
  EXPECT_EQ(Lines(*later), (Texts{"07:15PM Choir"}));
  Show(*later, D(1996, 3, 28));
  EXPECT_TRUE(Lines(*later).empty());
}

TEST_F(RepeatingEntriesTest, EditingFromALaterDayShowsThatDayAndChangesTheWholeSeriesWhenAsked) {
  Seed({"March 1, 1996", "10:00AM", "Walk", "", 0}, {RepeatKind::kDaily, std::nullopt});
  auto list = StartList(D(1996, 3, 7));
  // Editing works on the selected line, so one has to be selected first.
  list->item(0)->setSelected(true);
  std::string note;
  std::string question;
  // Two dialogs follow each other: the input dialog, then the question whether the change is for
  // this day or the whole series.
  WithDialogs(
      {[&](QWidget* modal) {
         auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
         ASSERT_NE(dialog, nullptr);
         note = dialog->ControlText(schedule_input::kSeriesNote);
         // The dialog shows the day the list was on, although the series is stored under 1 March.
         EXPECT_EQ(dialog->ControlText(schedule_input::kDate), "March 7, 1996");
         EXPECT_EQ(dialog->ControlText(schedule_input::kRepeat), "Daily");
         // Until shows None and its calendar opens at the day, not in 1900.
         auto* until = dialog->ControlAs<QDateEdit>(schedule_input::kUntil);
         EXPECT_EQ(until->text(), "None");
         EXPECT_EQ(until->date(), QDate(1996, 3, 7));
         dialog->SetControlText(schedule_input::kTime, "11:00am");
         dialog->SetControlText(schedule_input::kTitle, "Long walk");
         dialog->Command(dlg_id::kOk);
       },
       [&](QWidget* modal) {
         question = qobject_cast<QMessageBox*>(modal)->text().toStdString();
         Choose(modal, kWholeSeriesText);
       }},
      [&] { list->EditSelectedEntry(); });
  EXPECT_EQ(note, kSeriesNoteText);
  EXPECT_EQ(question, kChangeSeriesQuestion);
  EXPECT_EQ(Lines(*list), (Texts{"11:00AM Long walk"}));
  // The rule moved with the entry's new time, so every other day shows the change.
  EXPECT_EQ(list->Model().Repeats().RuleOf("March 1, 1996", "10:00AM").kind, RepeatKind::kNone);
  // 2 March lies before the day the edit was made from, which shows that the change reaches back
  // as well.
  Show(*list, D(1996, 3, 2));
  EXPECT_EQ(Lines(*list), (Texts{"11:00AM Long walk"}));
  // A new model reads the moved rule from the tables, and without an end day the series still
  // falls on 1 January 1997.
  auto fresh = StartList(D(1997, 1, 1));
  EXPECT_EQ(Lines(*fresh), (Texts{"11:00AM Long walk"}));
  EXPECT_TRUE(boxes_.Shown().empty());
}

// One day changed on its own, moved to another day, or made to repeat no more: each answer
// to the question, and Cancel, as the days then show.
TEST_F(RepeatingEntriesTest, ThisDayOnlyChangesOrMovesThatDayAndTheRestOfTheSeriesStays) {
  // Each case gives the button pressed in the question, what is entered in the dialog, and the
  // lines then expected on four days of March. The edit itself is made from 7 March.
  struct Case {
    const char* name;
    std::string_view answer;
    const char* time;
    QDate day;           // the Day box; invalid leaves it
    int repeat;          // the Repeat box's index
    Texts onMarch7, onMarch8, onMarch9, onMarch1;
  };
  const Texts walk = {"10:00AM Walk"};
  // Moving the whole series shifts its start by the same distance: from 7 to 9 March is two days,
  // so a start of 1 March becomes 3 March. The 1st is then empty while the 7th, 8th and 9th are
  // listed. Ending the repeat for the whole series leaves a single entry on its first day, 1
  // March.
  const std::vector<Case> cases = {
      {"this day", kThisDayOnlyText, "11:00am", QDate(), 1, {"11:00AM Late walk"}, walk, walk,
       walk},
      {"moved a day on", kThisDayOnlyText, "10:00am", QDate(1996, 3, 8), 1, {},
       {"10:00AM Late walk", "10:00AM Walk"}, walk, walk},
      {"no longer repeating, this day", kThisDayOnlyText, "10:00am", QDate(), 0,
       {"10:00AM Late walk"}, walk, walk, walk},
      {"no longer repeating, whole series", kWholeSeriesText, "10:00am", QDate(), 0, {}, {}, {},
       {"10:00AM Late walk"}},
      {"whole series moved two days on", kWholeSeriesText, "10:00am", QDate(1996, 3, 9), 1,
       {"10:00AM Late walk"}, {"10:00AM Late walk"}, {"10:00AM Late walk"}, {}},
      {"cancelled", "Cancel", "11:00am", QDate(), 1, walk, walk, walk, walk},
  };
  for (const Case& c : cases) {
    // Each case gets an empty current directory of its own, so the same entry can be seeded again
    // without meeting rows of the case before.
    ScopedTempCurrentDir fresh;
    Seed({"March 1, 1996", "10:00AM", "Walk", "", 0}, {RepeatKind::kDaily, std::nullopt});
    auto list = StartList(D(1996, 3, 7));
    list->item(0)->setSelected(true);
    // The cancelled case also passes the input dialog with OK; its Cancel is pressed in the
    // question that follows, and nothing entered may be kept.
    WithDialogs({[&](QWidget* modal) {
                   auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
                   ASSERT_NE(dialog, nullptr);
                   dialog->SetControlText(schedule_input::kTime, c.time);
                   dialog->SetControlText(schedule_input::kTitle, "Late walk");
                   dialog->ControlAs<ComboBox>(schedule_input::kRepeat)->setCurrentIndex(c.repeat);
                   // A default QDate is invalid and means that the case leaves the day as the
                   // dialog shows it.
                   if (c.day.isValid()) {
                     dialog->ControlAs<QDateEdit>(schedule_input::kDay)->setDate(c.day);
                   }
                   dialog->Command(dlg_id::kOk);
                 },
                 [&](QWidget* modal) { Choose(modal, c.answer); }},
                [&] { list->EditSelectedEntry(); });
    // A second list with its own model checks what was stored, not what the edited list still
    // holds in memory.
    auto check = StartList(D(1996, 3, 7));
    // Returns the lines for a day of March, built from the stored time and title. For the moved
    // day they also show the order of two entries at the same time: the changed one comes first.
    const auto day = [&](int n) {
      Show(*check, D(1996, 3, n));
      Texts lines;
      for (int i = 0; i < check->GetEntryCount(); ++i) {
        lines.push_back(check->GetEntry(i)->time + " " + check->GetEntry(i)->title);
      }
      return lines;
    };
    EXPECT_EQ(day(7), c.onMarch7) << c.name;
    EXPECT_EQ(day(8), c.onMarch8) << c.name;
    EXPECT_EQ(day(9), c.onMarch9) << c.name;
    EXPECT_EQ(day(1), c.onMarch1) << c.name;
    EXPECT_TRUE(boxes_.Shown().empty()) << c.name;
  }
}

TEST_F(RepeatingEntriesTest, DeletingFromALaterDayAsksAndTheWholeSeriesGoesOnlyWhenConfirmed) {
  Seed({"March 1, 1996", "10:00AM", "Pills", "", 1}, {RepeatKind::kDaily, std::nullopt});
  auto list = StartList(D(1996, 3, 7));
  ASSERT_EQ(list->Model().PendingAlarms().Alarms().size(), 1u);
  // Cancel, and No to the confirmation, leave the series whole.
  for (const std::string_view answer : {std::string_view("Cancel"), kWholeSeriesText}) {
    list->item(0)->setSelected(true);
    // An answer is queued just for the round that reaches the confirmation. Queued in the Cancel
    // round, it would be left over for a later message.
    if (answer == kWholeSeriesText) boxes_.QueueAnswer(kIdNo);
    WithDialogs({[&](QWidget* modal) { Choose(modal, answer); }},
                [&] { EXPECT_FALSE(list->DeleteSelectedEntry()); });
    EXPECT_EQ(Lines(*list), Texts{"10:00AM Pills"});
  }
  // One confirmation after two rounds shows that Cancel ended the first before it was asked.
  EXPECT_EQ(boxes_.Texts(), Texts{std::string(kDeleteWholeSeriesConfirmation)});
  // The recorded texts are cleared so that the next check counts the confirmation of the Yes round
  // alone.
  boxes_.Clear();
  boxes_.QueueAnswer(kIdYes);
  list->item(0)->setSelected(true);
  WithDialogs({[&](QWidget* modal) { Choose(modal, kWholeSeriesText); }},
              [&] { list->DeleteScheduleEntry(); });
  EXPECT_EQ(boxes_.Texts(), Texts{std::string(kDeleteWholeSeriesConfirmation)});
  EXPECT_TRUE(list->Model().PendingAlarms().Empty());
  // The rule has to go with its entry, or a row without an owner would stay in the repeat table.
  EXPECT_EQ(list->Model().Repeats().Count(), 0u);
  // The first day is checked too, since the entry's own record stands there and not a repeated
  // one.
  Show(*list, D(1996, 3, 1));
  EXPECT_TRUE(Lines(*list).empty());
}

TEST_F(RepeatingEntriesTest, DeletingThisDayOnlyLeavesTheOtherDaysAndTodaysAlarmOfAnotherDay) {
  Seed({"March 1, 1996", "10:00AM", "Pills", "", 1}, {RepeatKind::kDaily, std::nullopt});
  // The 9th comes first because today is the 7th. Deleting the 9th must leave today's alarm
  // pending, and deleting the 7th must remove it. Each round starts a new model, so the alarms are
  // rebuilt from the tables with the earlier left-out day in place.
  for (const int day : {9, 7}) {
    auto list = StartList(D(1996, 3, day));
    list->item(0)->setSelected(true);
    WithDialogs({[&](QWidget* modal) { Choose(modal, kThisDayOnlyText); }},
                [&] { list->DeleteScheduleEntry(); });
    EXPECT_TRUE(Lines(*list).empty());
    // Today's alarm goes only with today.
    EXPECT_EQ(list->Model().PendingAlarms().Empty(), day == 7) << day;
  }
  // The 8th lies between the two deleted days and is still listed by a new model, so each deletion
  // took out one day and did not end the series.
  auto list = StartList(D(1996, 3, 8));
  EXPECT_EQ(Lines(*list), Texts{"10:00AM Pills"});
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(RepeatingEntriesTest, WithoutItsRepeatTableTheScheduleWorksAsBeforeAfterOneMessage) {
  // The file is filled with bytes that are no table, and is written before the list starts so that
  // the model meets it on opening.
  WriteFile(dir_.Path() / "repeat.db", std::string(4096, 'x'));
  auto list = StartList(D(1996, 3, 7));
  // Setting up the list, loading the day and rebuilding the alarms together show one message, not
  // one for each step.
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the text open.
  EXPECT_EQ(boxes_.Texts()[0].rfind("Schedule Database Error : ", 0), 0u);
  WithDialog(
      [](QWidget* modal) {
        auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->SetControlText(schedule_input::kTime, "9:00am");
        dialog->SetControlText(schedule_input::kTitle, "Plain");
        dialog->Command(dlg_id::kOk);
      },
      [&] { list->AddScheduleEntry(); });
  EXPECT_EQ(Lines(*list), (Texts{"09:00AM Plain"}));
  list->item(0)->setSelected(true);
  // No dialog step is queued here, because an entry that does not repeat is deleted without the
  // series question.
  list->DeleteScheduleEntry();
  EXPECT_TRUE(Lines(*list).empty());
  // The count is still one, so adding and deleting did not repeat the message from the start.
  EXPECT_EQ(boxes_.Shown().size(), 1u);
  // The unreadable file is left byte for byte as it was, neither repaired nor replaced.
  EXPECT_EQ(ReadFile(dir_.Path() / "repeat.db"), std::string(4096, 'x'));
}

TEST_F(RepeatingEntriesTest, ARuleWhoseEntryIsGoneOrWhoseRowIsUnreadableShowsNothing) {
  {
    // The book lives in a scope of its own, so it is gone before StartList creates the model that
    // reads the same table.
    RepeatBook book(engine_);
    ASSERT_EQ(book.Open(), 0);
    // The rule is stored with no schedule entry under its key. It would fall on 7 March, yet the
    // list must show no line and no alarm for it.
    ASSERT_EQ(book.Set("March 1, 1996", "10:00AM", {RepeatKind::kDaily, std::nullopt}), 0);
    // A rule for a start that is no day at all is refused, not stored.
    EXPECT_NE(book.Set("March 07, 1996", "10:00AM", {RepeatKind::kDaily, std::nullopt}), 0);
  }
  auto list = StartList(D(1996, 3, 7));
  EXPECT_TRUE(Lines(*list).empty());
  EXPECT_TRUE(list->Model().PendingAlarms().Empty());
  EXPECT_TRUE(boxes_.Shown().empty());
}

}  // namespace

namespace {

// The book's own sorting of rules by day must find exactly what the rules themselves say.
TEST(RepeatBook, FindsOnEveryDayExactlyTheEntriesWhoseRulesFallOnIt) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  RepeatBook book(engine);
  ASSERT_EQ(book.Open(), 0);
  struct Series {
    CalendarDate start;
    RepeatRule rule;
  };
  // Starts on the 29th, 30th and 31st are mixed on purpose: in February 1997 all three monthly
  // series, as far as they still run, meet on the 28th. The other rows add end days, a leap day
  // and a start in a later year.
  const Series series[] = {
      {D(1996, 1, 31), {RepeatKind::kMonthly, std::nullopt}},
      {D(1996, 1, 30), {RepeatKind::kMonthly, D(1996, 11, 30)}},
      {D(1996, 1, 29), {RepeatKind::kMonthly, std::nullopt}},
      {D(1996, 2, 29), {RepeatKind::kYearly, std::nullopt}},
      {D(1996, 12, 31), {RepeatKind::kYearly, std::nullopt}},
      {D(1996, 3, 7), {RepeatKind::kWeekly, D(1997, 6, 1)}},
      {D(1996, 3, 5), {RepeatKind::kDaily, D(1996, 3, 20)}},
      {D(1997, 5, 15), {RepeatKind::kMonthly, std::nullopt}},
  };
  for (const Series& s : series) {
    // The time is the same for all series, so the start date alone tells their keys apart and no
    // two rows may share one.
    ASSERT_EQ(book.Set(FormatDateText(s.start), "09:00AM", s.rule), 0);
  }
  // The span holds a leap February and two common ones, 1096 days in all, and begins before the
  // first start so that days without any series are covered.
  for (std::int64_t n = DayNumber(D(1996, 1, 1)); n <= DayNumber(D(1998, 12, 31)); ++n) {
    const CalendarDate day = DateOfDayNumber(n);
    std::vector<EntryKey> expected;
    for (const Series& s : series) {
      // A series is not expected on its own first day, although OccursOn is true there: FallingOn
      // gives later occurrences, and the first day is covered by the entry's own record.
      if (s.start != day && OccursOn(s.start, s.rule, day)) {
        expected.push_back({FormatDateText(s.start), "09:00AM"});
      }
    }
    // The comparison below minds order, so FallingOn has to give its keys sorted. The expected
    // keys were gathered in table order and are sorted the same way first.
    std::sort(expected.begin(), expected.end());
    // Stops at the first wrong day, as a fault in the sorting by day would otherwise be reported
    // for a great many of them.
    ASSERT_EQ(book.FallingOn(day), expected) << FormatDateText(day);
  }
}

}  // namespace
