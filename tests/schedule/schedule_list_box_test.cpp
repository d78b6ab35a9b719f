// The schedule list: listing order and display forms, item drawing, its set-up without a store,
// the add, edit and delete flows on the real input dialog, and the alarms of today on the
// settable clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/recording_context.h"
#include "platform/system/system_clock.h"
#include "schedule/alarm_dialog.h"
#include "schedule/alarm_mark.h"
#include "schedule/alarm_ring.h"
#include "schedule/schedule_input_dialog.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_messages.h"
#include "tests/support/held_write.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// The store finds a day by this text, so it must match to the letter; the list takes a
// CalendarDate, whose fields here run year, day, month. kDay and kToday name the same day, as do
// kNextDay and kTomorrow.
constexpr const char* kDay = "March 7, 1996";
constexpr const char* kNextDay = "March 8, 1996";
constexpr CalendarDate kToday{1996, 7, 3};
constexpr CalendarDate kTomorrow{1996, 8, 3};

// Here the month comes before the day, unlike in CalendarDate. At(7, 14, 30) is 14:30 on March 7,
// 1996.
SystemDateTime At(int day, int hour, int minute) { return {1996, 3, day, hour, minute, 0}; }

// Answers every modal dialog that opens while it lives: handler gets the dialog and must end
// it; a dialog it does not expect is cancelled, so a test never hangs. A timer does not fire
// inside its own handler: a dialog opened by a handler needs an answerer of its own.
class ModalAnswerer {
 public:
  // The zero timer fires whenever an event loop has nothing else to do, and so also in the nested
  // loop of a modal dialog that has blocked the test. That is why the answerer must exist before
  // the call that opens the dialog.
  explicit ModalAnswerer(std::function<void(QWidget*)> handler) : handler_(std::move(handler)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // The timer keeps firing while a dialog is still open, so a dialog already handed over is
      // passed by; without this it would be answered and counted again.
      if (!modal || modal == handled_) return;
      handled_ = modal;
      ++count_;
      handler_(modal);
    });
    timer_.start(0);
  }
  int Count() const { return count_; }

 private:
  std::function<void(QWidget*)> handler_;
  QTimer timer_;
  // A QPointer turns null when the dialog is deleted, so a later dialog built at the same address
  // is not taken for the one already answered.
  QPointer<QWidget> handled_;
  int count_ = 0;
};

void Cancel(QWidget* modal) { modal->close(); }

// Types into the schedule input dialog and presses OK; what the dialog showed is kept.
struct InputAnswer {
  // The first three fields go into the controls, in the order the tests list them in braces. The
  // shown values come back out, so the object must be passed with std::ref to be read afterwards.
  std::string time;
  std::string title;
  bool alarm = false;
  std::string shownTime;
  std::string shownDate;
  // Stands for what happens in the program while the user is still typing, such as the date
  // changing at midnight.
  std::function<void()> whileOpen;

  // The shown values are read before anything is typed over them, and whileOpen runs in between.
  // OK ends the dialog even when the time is unusable, so the handler meets its duty to end it.
  void operator()(QWidget* modal) {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
    if (!dialog) return Cancel(modal);
    shownTime = dialog->ControlText(schedule_input::kTime);
    shownDate = dialog->ControlText(schedule_input::kDate);
    if (whileOpen) whileOpen();
    dialog->SetControlText(schedule_input::kTime, time);
    dialog->SetControlText(schedule_input::kTitle, title);
    dialog->SetChecked(schedule_input::kAlarm, alarm);
    dialog->Command(dlg_id::kOk);
  }
};

class ScheduleListTest : public ::testing::Test {
 protected:
  // Writes the records straight into the table through a ScheduleTable of its own, with times in
  // the stored form. Call it before StartList, which reads the table; an ASSERT failing in here
  // leaves this function but not the calling test.
  void Seed(const std::vector<ScheduleEntry>& entries) {
    ScheduleTable store(engine_);
    ASSERT_EQ(store.OpenStore(), 0);
    for (const ScheduleEntry& e : entries) ASSERT_EQ(store.InsertEntry(e), 0);
    store.CloseStore();
  }

  // The records of a day as the table holds them, "time title alarm" each.
  Texts Stored(const std::string& date) {
    // Reads through a second table object, so the result is what was written and not what the list
    // remembers. It uses EXPECT because ASSERT needs a function returning void.
    ScheduleTable store(engine_);
    EXPECT_EQ(store.OpenStore(), 0);
    Texts found;
    // FindDate with next false takes the first record of the day, with true the one after it; a
    // result other than 0 ends the walk.
    for (bool next = false; store.FindDate(date, next) == 0; next = true) {
      ScheduleEntry e;
      EXPECT_EQ(store.ReadCurrentEntry(e), 0);
      found.push_back(e.time + " " + e.title + " " + std::to_string(e.alarm));
    }
    store.CloseStore();
    return found;
  }

  // The list as the main window sets it up at start.
  std::unique_ptr<TScheduleListBox> StartList(CalendarDate day = kToday) {
    // LoadDay lists the day set last, so SetDate comes first. The size gives the rows a place in
    // the viewport for the tests that paint or click.
    auto list = std::make_unique<TScheduleListBox>(nullptr, model_);
    list->SetupWindow();
    list->SetDate(day);
    list->ClearEntries();
    list->LoadDay();
    Rebuild();
    list->resize(240, 160);
    return list;
  }

  static Texts Lines(const TScheduleListBox& list) {
    Texts lines;
    for (int i = 0; i < list.GetEntryCount(); ++i) lines.push_back(ScheduleListLine(*list.GetEntry(i)));
    return lines;
  }

  // The model's pending alarms after the list's work, "hour:minute title" each.
  Texts Pending() const {
    Texts pending;
    for (const PendingAlarm& a : model_.PendingAlarms().Alarms()) {
      // The numbers are not padded: an alarm at 16:00 reads "16:0", one at midnight "0:0".
      pending.push_back(std::to_string(a.hour) + ":" + std::to_string(a.minute) + " " + a.title);
    }
    return pending;
  }

  static void Select(TScheduleListBox& list, int position) { list.item(position)->setSelected(true); }

  // Runs the clock tick's alarm step and then the events it queued, answering each notice;
  // the notices' texts.
  Texts Tick(TScheduleListBox& list, int hour, int minute) {
    // The hour and minute go to RingDueAlarm as they are and clock_ stays untouched, so a test
    // that moves time sets both. The answerer lives for this one call, which lets Tick be used
    // inside another answerer's handler.
    Texts notices;
    ModalAnswerer answer([&](QWidget* modal) {
      auto* notice = dynamic_cast<TAlarmDialog*>(modal);
      if (!notice) return Cancel(modal);
      notices.push_back(notice->ControlText(alarm_dialog::kText));
      notice->ControlAs<QPushButton>(alarm_dialog::kOkButton)->click();
    });
    RingDueAlarm(&list, model_, hour, minute);
    // The notices open from queued events, not inside RingDueAlarm; without this call the result
    // would be empty.
    QApplication::processEvents();
    return notices;
  }

  // Members are built from the top down and destroyed in reverse. The temporary directory becomes
  // current before the engine exists and goes away after it, so schedule.db is made there; model_
  // needs engine_ built first.
  ScopedTempCurrentDir dir_;
  MessageBoxRecorder boxes_;
  // The pending alarms built afresh as the main window does, its failures shown.
  void Rebuild() { ShowStoreErrors(nullptr, model_.RebuildAlarms()); }

  TableEngine engine_;
  ScheduleModel model_{engine_};
  // Ten o'clock on kToday unless a test sets another time: alarms before it count as passed when
  // the pending ones are built.
  ScopedTestClock clock_{At(7, 10, 0)};
};

TEST_F(ScheduleListTest, ListsTheDayInTimeOrderWithTwelveHourTimes) {
  // The seeds are out of order, so the order of the listing is not that of insertion. The last
  // date means the same day but is written "07", and as dates are matched as text it must stay
  // out.
  Seed({{kDay, "13:05PM", "Tea", "", 0},
        {kDay, "00:15AM", "Night", "", 0},
        {kDay, "09:00AM", "", "", 1},
        {kDay, "12:00PM", "Lunch", "", 0},
        {kNextDay, "08:00AM", "Other day", "", 0},
        {"March 07, 1996", "07:00AM", "Written otherwise", "", 0}});
  auto list = StartList();
  EXPECT_EQ(Lines(*list), (Texts{"12:15AM Night", "09:00AM ", "12:00PM Lunch", "01:05PM Tea"}));
  EXPECT_EQ(list->GetEntry(0)->time, "00:15AM");
  // The item itself keeps the stored form; the 12-hour form is made for drawing.
  EXPECT_EQ(list->item(3)->text(), QStringLiteral("13:05PM"));
  EXPECT_EQ(list->GetEntry(4), nullptr);

  list->SetDate(kTomorrow);
  list->ClearEntries();
  list->LoadDay();
  EXPECT_EQ(Lines(*list), (Texts{"08:00AM Other day"}));
  list->SetDate({1996, 9, 3});
  list->ClearEntries();
  list->LoadDay();
  EXPECT_EQ(list->GetEntryCount(), 0);
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ScheduleListTest, ReadOnlyLinesFollowTheEntriesOfEachDayAsTheirNumberChanges) {
  Seed({{kDay, "09:00AM", "Dentist", "", 0}, {kNextDay, "08:00AM", "Walk", "", 0},
        {kNextDay, "10:00AM", "Tea", "", 0}});
  std::map<int, Texts> linesOf = {{7, {"a", "b", "c"}}, {8, {"b", "d"}}, {9, {"e", "f", "g", "h"}}};
  auto list = StartList();
  list->SetExtraLines(
      [&](const CalendarDate& day, std::vector<std::string>& lines) { lines = linesOf[day.day]; });
  const auto rows = [&] {
    Texts texts;
    for (int i = 0; i < list->count(); ++i) {
      texts.push_back(list->item(i)->text().toStdString());
      // Only the entries can be selected.
      EXPECT_EQ(bool(list->item(i)->flags() & Qt::ItemIsSelectable), i < list->GetEntryCount());
    }
    return texts;
  };
  // One list goes through these steps in turn, so rows are added, kept and removed against what
  // the step before left. From the third step to the fourth, for example, two entries and two
  // lines become no entries and four lines: the same number of rows with another meaning.
  const struct {
    CalendarDate day;
    Texts rows;
  } listings[] = {
      {kToday, {"09:00AM", "a", "b", "c"}},
      {kToday, {"09:00AM", "a", "b", "c"}},  // the same day again
      {kTomorrow, {"08:00AM", "10:00AM", "b", "d"}},  // fewer lines, more entries
      {{1996, 9, 3}, {"e", "f", "g", "h"}},  // more lines, no entries
      {{1996, 10, 3}, {}},  // nothing at all
      {kToday, {"09:00AM", "a", "b", "c"}},
  };
  for (const auto& listing : listings) {
    // No ClearEntries here: LoadDay must replace the previous day's entries by itself.
    list->SetDate(listing.day);
    list->LoadDay();
    EXPECT_EQ(rows(), listing.rows) << int(listing.day.day);
    EXPECT_EQ(list->ExtraLinesShown(), linesOf[listing.day.day]);
  }
  // A change of the day's lines shows at its next listing, and the view is told of the rows
  // kept, which read their texts from the list.
  linesOf[7] = {"a", "x", "c", "y"};
  // Attached after the steps above, so it records this one listing. The rows were the entry, a, b
  // and c: row 2 turns from b to x, and the changed range must reach it; y is a new row and needs
  // no such notice.
  QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
  list->LoadDay();
  EXPECT_EQ(rows(), (Texts{"09:00AM", "a", "x", "c", "y"}));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_LE(changed[0][0].toModelIndex().row(), 2);
  EXPECT_GE(changed[0][1].toModelIndex().row(), 2);
}

TEST(DrawScheduleEntry, GreyGroundBlueTextAtEighteenAndTheMarkOnlyForAlarms) {
  const std::vector<std::uint8_t> mark = LoadAlarmMark();
  ASSERT_FALSE(mark.empty());
  const Rect item{0, 20, 150, 38};
  const unsigned textFormat = dt::kSingleLine | dt::kVCenter | dt::kLeft | dt::kNoPrefix;
  {
    RecordingContext dc;
    // The %s must come out unchanged, which shows that the title is not used as a format.
    DrawScheduleEntry(dc, item, {kDay, "14:30PM", "Dentist %s", "", 1}, true, mark);
    // The order matters: the ground is filled before the mark is ANDed onto it, and the focus
    // frame comes last over the finished item. The mark is 16 wide, so text at 18 leaves a gap of
    // 2.
    const std::vector<DrawCall> expected{
        {"FillRect", {0, 20, 150, 38, kLightGrey}, ""},
        {"SetBkColor", {kLightGrey}, ""},
        {"SetTextColor", {kBlue}, ""},
        {"StretchDIBits", {0, 20, 16, 38, 0, 0, 16, 16, rop::kSrcAnd, (long long)mark.size()}, ""},
        {"DrawText", {18, 20, 150, 38, textFormat}, "02:30PM Dentist %s"},
        {"DrawFocusRect", {0, 20, 150, 38}, ""},
    };
    EXPECT_EQ(dc.Calls(), expected);
  }
  {
    // Without an alarm and without the focus: no mark, the text still at 18, no selection look.
    RecordingContext dc;
    DrawScheduleEntry(dc, item, {kDay, "09:00AM", "", "", 0}, false, mark);
    EXPECT_TRUE(dc.CallsNamed("StretchDIBits").empty());
    EXPECT_TRUE(dc.CallsNamed("DrawFocusRect").empty());
    ASSERT_EQ(dc.CallsNamed("DrawText").size(), 1u);
    EXPECT_EQ(dc.CallsNamed("DrawText")[0], (DrawCall{"DrawText", {18, 20, 150, 38, textFormat}, "09:00AM "}));
  }
}

TEST_F(ScheduleListTest, PaintsItsItemsThroughTheDrawingOnTheScreen) {
  Seed({{kDay, "14:30PM", "Dentist", "", 1}});
  auto list = StartList();
  list->show();
  const QRect item = list->visualItemRect(list->item(0));
  const QImage shot = list->viewport()->grab().toImage();
  ASSERT_FALSE(item.isEmpty());
  // The ground is light grey in the item and below it; the mark's white ground lets the grey
  // show, its olive face is ANDed with the grey.
  EXPECT_EQ(shot.pixelColor(item.right() - 2, item.center().y()), QColor(192, 192, 192));
  EXPECT_EQ(shot.pixelColor(item.center().x(), item.bottom() + 10), QColor(192, 192, 192));
  EXPECT_EQ(shot.pixelColor(0, item.top()), QColor(192, 192, 192));
  // The AND works per channel: olive (128, 128, 0) with grey (192, 192, 192) gives 128, 128 and 0,
  // so the face keeps its colour.
  EXPECT_EQ(shot.pixelColor(4, item.center().y()), QColor(128, 128, 0));
}

TEST_F(ScheduleListTest, WithoutAStoreItClosesItselfAndEveryOperationIsHarmless) {
  WriteFile(dir_.Path() / "schedule.db", "not a table at all, just some text");
  {
    auto list = std::make_unique<TScheduleListBox>(nullptr, model_);
    // Shown first, otherwise isVisible() being false below would prove nothing.
    list->show();
    list->SetupWindow();
    const Texts texts = boxes_.Texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Schedule Database Error : ", 0), 0u) << texts[0];
    EXPECT_EQ(texts.back(), "Schedule Database Failed");
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(list->HasStore());
    // Cleared so that the later checks speak of the operations alone. A dialog opened by one of
    // them would be cancelled and counted in noDialog.
    boxes_.Clear();

    ModalAnswerer noDialog(Cancel);
    list->SetDate(kToday);
    list->ClearEntries();
    list->LoadDay();
    Rebuild();
    list->AddScheduleEntry();
    list->DeleteScheduleEntry();
    list->EditSelectedEntry();
    EXPECT_TRUE(Tick(*list, 23, 59).empty());
    EXPECT_EQ(noDialog.Count(), 0);
    EXPECT_EQ(list->GetEntryCount(), 0);
    EXPECT_TRUE(boxes_.Shown().empty());
  }
  // The inner block ends the list's life: its destructor tries to close the table and reports that
  // it was not open. The recorder was empty just before, so this one message comes from there.
  EXPECT_EQ(boxes_.Texts(), (Texts{"Close Schedule: Table was not open."}));
}

TEST_F(ScheduleListTest, AddStoresListsAndMakesAPendingAlarmForToday) {
  auto list = StartList();
  InputAnswer answer{"2:30pm", "Dentist", true};
  {
    ModalAnswerer modal(std::ref(answer));
    list->AddScheduleEntry();
    EXPECT_EQ(modal.Count(), 1);
  }
  EXPECT_EQ(answer.shownDate, kDay);
  EXPECT_EQ(answer.shownTime, "");
  EXPECT_EQ(Stored(kDay), (Texts{"14:30PM Dentist 1"}));
  EXPECT_EQ(Lines(*list), (Texts{"02:30PM Dentist"}));
  // The clock is at 10:00 on this day, so 14:30 still lies ahead and the list adds the alarm by
  // itself, without a call to Rebuild.
  EXPECT_EQ(Pending(), (Texts{"14:30 Dentist"}));

  // An entry of another day never makes a pending alarm.
  list->SetDate(kTomorrow);
  list->ClearEntries();
  list->LoadDay();
  InputAnswer other{"3:00pm", "Tomorrow", true};
  {
    ModalAnswerer modal(std::ref(other));
    list->AddScheduleEntry();
  }
  EXPECT_EQ(Stored(kNextDay), (Texts{"15:00PM Tomorrow 1"}));
  EXPECT_EQ(Lines(*list), (Texts{"03:00PM Tomorrow"}));
  EXPECT_EQ(Pending(), (Texts{"14:30 Dentist"}));
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ScheduleListTest, ACancelledWrongOrDuplicateAddChangesNothing) {
  Seed({{kDay, "14:30PM", "Dentist", "", 0}});
  auto list = StartList();
  {
    ModalAnswerer modal(Cancel);
    list->AddScheduleEntry();
  }
  // Each slip opens the dialog again with what was typed; the second time it is cancelled.
  for (const auto& [typed, message] :
       {std::pair{"25:00pm", "Wrong Time format!"}, {"2:30 PM", "Duplicate Schedule entered"}}) {
    // "25:00pm" fails in the dialog's reading of the time. "2:30 PM" reads well but becomes
    // "14:30PM", the key already stored; the different title does not help.
    InputAnswer slip{typed, "Bad", true};
    std::string titleShownAgain;
    int opened = 0;
    {
      ModalAnswerer modal([&](QWidget* dialog) {
        // The first opening types and presses OK, the second reads what came back and cancels,
        // which ends the add without a further message.
        if (++opened == 1) return slip(dialog);
        auto* again = dynamic_cast<ScheduleInputDlg*>(dialog);
        if (again) titleShownAgain = again->ControlText(schedule_input::kTitle);
        Cancel(dialog);
      });
      list->AddScheduleEntry();
    }
    EXPECT_EQ(titleShownAgain, "Bad") << typed;
    EXPECT_EQ(boxes_.Texts(), Texts{message});
    boxes_.Clear();
  }
  EXPECT_EQ(Stored(kDay), (Texts{"14:30PM Dentist 0"}));
  EXPECT_EQ(Lines(*list), (Texts{"02:30PM Dentist"}));
  EXPECT_TRUE(model_.PendingAlarms().Empty());
}

TEST_F(ScheduleListTest, EditShowsTheDisplayTimeMovesTheEntryAndTakesItsAlarmAway) {
  Seed({{kDay, "21:30PM", "Concert", "Row 5", 1}, {kDay, "12:00PM", "Lunch", "", 0}});
  auto list = StartList();
  ASSERT_EQ(Pending(), (Texts{"21:30 Concert"}));
  // Rows are in time order, not in seeding order: position 0 is the lunch, position 1 the concert.
  Select(*list, 1);
  InputAnswer answer{"8:15am", "Concert moved", false};
  {
    ModalAnswerer modal(std::ref(answer));
    list->EditSelectedEntry();
  }
  EXPECT_EQ(answer.shownTime, "09:30PM");
  EXPECT_EQ(Stored(kDay), (Texts{"08:15AM Concert moved 0", "12:00PM Lunch 0"}));
  EXPECT_EQ(Lines(*list), (Texts{"08:15AM Concert moved", "12:00PM Lunch"}));
  EXPECT_EQ(list->GetEntry(0)->note, "Row 5");
  EXPECT_TRUE(model_.PendingAlarms().Empty());
  EXPECT_EQ(list->SelectedPosition(), -1);
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ScheduleListTest, EditWithoutAChangeStoresTheSameAndAnAlarmTurnedOnBecomesPending) {
  Seed({{kDay, "21:30PM", "Concert", "", 0}});
  auto list = StartList();
  Select(*list, 0);
  // Time and title are the ones shown, so the record is saved under its own key; this must not be
  // taken for a duplicate.
  InputAnswer same{"09:30PM", "Concert", true};
  {
    ModalAnswerer modal(std::ref(same));
    list->EditSelectedEntry();
  }
  EXPECT_EQ(Stored(kDay), (Texts{"21:30PM Concert 1"}));
  EXPECT_EQ(Pending(), (Texts{"21:30 Concert"}));
}

TEST_F(ScheduleListTest, ACancelledEditOrNoSelectionChangesNothing) {
  Seed({{kDay, "21:30PM", "Concert", "", 1}});
  auto list = StartList();
  list->show();
  {
    ModalAnswerer modal(Cancel);
    list->EditSelectedEntry();
    list->DeleteScheduleEntry();
    EXPECT_EQ(modal.Count(), 0);
    Select(*list, 0);
    list->EditSelectedEntry();
    EXPECT_EQ(modal.Count(), 1);
  }
  EXPECT_EQ(Stored(kDay), (Texts{"21:30PM Concert 1"}));
  EXPECT_EQ(Lines(*list), (Texts{"09:30PM Concert"}));
  EXPECT_EQ(Pending(), (Texts{"21:30 Concert"}));
}

TEST_F(ScheduleListTest, ADoubleClickOnAnItemEditsIt) {
  Seed({{kDay, "21:30PM", "Concert", "", 0}});
  auto list = StartList();
  list->show();
  InputAnswer answer{"10:00pm", "Later", false};
  // Must be in place before the events: the double click opens the dialog inside sendEvent, which
  // returns when the dialog has ended.
  ModalAnswerer modal(std::ref(answer));
  const QPoint at = list->visualItemRect(list->item(0)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // Mouse events of an item view go to its viewport, and Qt delivers a double click after the
  // press and release of the first click.
  QApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  QMouseEvent twice(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &twice);
  EXPECT_EQ(modal.Count(), 1);
  EXPECT_EQ(Stored(kDay), (Texts{"22:00PM Later 0"}));
}

// The Day box moves an entry to another day, and the Remind box sets how long before its
// time the alarm rings; today's pending alarm follows both.
TEST_F(ScheduleListTest, AnEditMovesTheEntryToAnotherDayAndSetsItsReminder) {
  Seed({{kNextDay, "12:00PM", "Dentist", "", 1}});
  auto list = StartList(kTomorrow);
  ASSERT_TRUE(model_.PendingAlarms().Empty());
  Select(*list, 0);
  std::string shownDay;
  std::string shownLead;
  {
    ModalAnswerer modal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<ScheduleInputDlg*>(modal);
      if (!dialog) return Cancel(modal);
      shownDay = dialog->ControlAs<QDateEdit>(schedule_input::kDay)->text().toStdString();
      shownLead = dialog->ControlText(schedule_input::kLead);
      dialog->ControlAs<QDateEdit>(schedule_input::kDay)->setDate(QDate(1996, 3, 7));
      // Index 4 is the reminder of 30 minutes, as LeadOf shows below.
      dialog->ControlAs<QComboBox>(schedule_input::kLead)->setCurrentIndex(4);
      dialog->Command(dlg_id::kOk);
    });
    list->EditSelectedEntry();
  }
  EXPECT_EQ(shownDay, "March 8, 1996");
  EXPECT_EQ(shownLead, "At the time");
  EXPECT_TRUE(Stored(kNextDay).empty());
  EXPECT_EQ(Stored(kDay), Texts{"12:00PM Dentist 1"});
  EXPECT_TRUE(Lines(*list).empty());
  EXPECT_EQ(model_.LeadOf({kDay, "12:00PM"}), 30);
  // The entry is now today's and its alarm is on: 12:00 less 30 minutes gives 11:30, still ahead
  // of the clock at 10:00.
  EXPECT_EQ(Pending(), Texts{"11:30 Dentist"});
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ScheduleListTest, AnEditOntoATakenMinuteSaysSoAndOpensAgainWithTheTyping) {
  Seed({{kDay, "21:30PM", "Concert", "", 1}, {kDay, "12:00PM", "Lunch", "", 0}});
  auto list = StartList();
  Select(*list, 1);
  // Moving the concert to the lunch's minute meets the lunch's key: the dialog opens again
  // with the typing, and is cancelled.
  InputAnswer answer{"12:00pm", "Clash", false};
  std::string shownAgain;
  int opened = 0;
  {
    ModalAnswerer modal([&](QWidget* dialog) {
      if (++opened == 1) return answer(dialog);
      if (auto* again = dynamic_cast<ScheduleInputDlg*>(dialog)) {
        shownAgain = again->ControlText(schedule_input::kTime);
      }
      Cancel(dialog);
    });
    list->EditSelectedEntry();
  }
  EXPECT_EQ(boxes_.Texts(), Texts{"Duplicate Schedule entered"});
  EXPECT_EQ(shownAgain, "12:00PM");
  // The refused edit must leave both records whole; even the alarm that the answer switched off is
  // still on and pending.
  EXPECT_EQ(Stored(kDay), (Texts{"12:00PM Lunch 0", "21:30PM Concert 1"}));
  EXPECT_EQ(Lines(*list), (Texts{"12:00PM Lunch", "09:30PM Concert"}));
  EXPECT_EQ(Pending(), (Texts{"21:30 Concert"}));
}

TEST_F(ScheduleListTest, AnEditDuringWhichTheDayChangesUpdatesItsOwnRecordOnly) {
  clock_.Set(At(7, 23, 50));
  Seed({{kDay, "23:55PM", "Late call", "", 0},
        {kNextDay, "00:00AM", "New year of the diary", "", 1},
        {kNextDay, "09:00AM", "Breakfast", "", 0}});
  auto list = StartList();
  Select(*list, 0);
  InputAnswer answer{"11:58pm", "Late call moved", false};
  answer.whileOpen = [&] {
    // The clock tick that finds the new date, while the dialog is open.
    clock_.Set(At(8, 0, 0));
    // After this, position 0 of the list is the midnight entry of March 8, so an edit that looked
    // its record up by position when the dialog ended would overwrite the wrong one.
    list->SetDate(kTomorrow);
    list->ClearEntries();
    list->LoadDay();
    Rebuild();
  };
  {
    ModalAnswerer modal(std::ref(answer));
    list->EditSelectedEntry();
  }
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(Stored(kDay), (Texts{"23:58PM Late call moved 0"}));
  EXPECT_EQ(Stored(kNextDay), (Texts{"00:00AM New year of the diary 1", "09:00AM Breakfast 0"}));
  EXPECT_EQ(Lines(*list), (Texts{"12:00AM New year of the diary", "09:00AM Breakfast"}));
  // Rebuilt at 0:00, the midnight alarm falls in the current minute and still counts as due.
  EXPECT_EQ(Pending(), (Texts{"0:0 New year of the diary"}));
}

TEST_F(ScheduleListTest, AnAddDuringWhichTheDayChangesKeepsTheDayItWasTypedFor) {
  clock_.Set(At(7, 23, 50));
  auto list = StartList();
  InputAnswer answer{"11:59pm", "Before midnight", true};
  answer.whileOpen = [&] {
    clock_.Set(At(8, 0, 0));
    list->SetDate(kTomorrow);
    list->ClearEntries();
    list->LoadDay();
    Rebuild();
  };
  {
    ModalAnswerer modal(std::ref(answer));
    list->AddScheduleEntry();
  }
  // Stored under March 7, for which it was typed. The list shows March 8 by now, so the entry is
  // not listed, and its alarm belongs to a day that has passed.
  EXPECT_EQ(Stored(kDay), (Texts{"23:59PM Before midnight 1"}));
  EXPECT_EQ(list->GetEntryCount(), 0);
  EXPECT_TRUE(model_.PendingAlarms().Empty());
}

TEST_F(ScheduleListTest, DeleteTakesTheEntryAndItsPendingAlarmWithoutAQuestion) {
  Seed({{kDay, "14:30PM", "Dentist", "", 1}, {kDay, "16:00PM", "Walk", "", 1}});
  auto list = StartList();
  ASSERT_EQ(Pending(), (Texts{"14:30 Dentist", "16:0 Walk"}));
  Select(*list, 0);
  list->DeleteScheduleEntry();
  EXPECT_TRUE(boxes_.Shown().empty());
  EXPECT_EQ(Stored(kDay), (Texts{"16:00PM Walk 1"}));
  EXPECT_EQ(Lines(*list), (Texts{"04:00PM Walk"}));
  EXPECT_EQ(Pending(), (Texts{"16:0 Walk"}));
  EXPECT_EQ(list->SelectedPosition(), -1);
  // The first delete left nothing selected, so this call must leave the other entry alone.
  list->DeleteScheduleEntry();
  EXPECT_EQ(list->GetEntryCount(), 1);

  // The item goes even when its record is already gone.
  {
    ScheduleTable store(engine_);
    ASSERT_EQ(store.OpenStore(), 0);
    store.DeleteEntryRecord(kDay, "16:00PM");
    store.CloseStore();
  }
  Select(*list, 0);
  list->DeleteSelectedEntry();
  EXPECT_EQ(list->GetEntryCount(), 0);
}

TEST_F(ScheduleListTest, AtTenTheNineOClockAlarmNeverRingsTenRingsAtOnceAndHalfPastTwoLater) {
  Seed({{kDay, "09:00AM", "Nine", "", 1},
        {kDay, "10:00AM", "Ten", "", 1},
        {kDay, "14:30PM", "Dentist", "", 1},
        {kDay, "11:00AM", "No alarm", "", 0},
        {kNextDay, "10:30AM", "Other day", "", 1}});
  auto list = StartList();
  // Nine has passed and is left out; ten is the current minute and is kept, so it can ring at the
  // next tick.
  EXPECT_EQ(Pending(), (Texts{"10:0 Ten", "14:30 Dentist"}));
  EXPECT_EQ(Tick(*list, 10, 0), (Texts{"10:00AM : Ten"}));
  EXPECT_TRUE(Tick(*list, 10, 0).empty()) << "an alarm is never shown twice";
  clock_.Set(At(7, 14, 29));
  EXPECT_TRUE(Tick(*list, 14, 29).empty());
  clock_.Set(At(7, 14, 30));
  EXPECT_EQ(Tick(*list, 14, 30), (Texts{"02:30PM : Dentist"}));
  EXPECT_TRUE(model_.PendingAlarms().Empty());
}

TEST_F(ScheduleListTest, RebuiltAtEightBothAlarmsRingAtTheirHours) {
  clock_.Set(At(7, 8, 0));
  Seed({{kDay, "14:00PM", "Two", "", 1}, {kDay, "09:00AM", "Nine", "", 1}});
  auto list = StartList();
  EXPECT_EQ(Pending(), (Texts{"9:0 Nine", "14:0 Two"}));
  EXPECT_TRUE(Tick(*list, 8, 59).empty());
  clock_.Set(At(7, 9, 0));
  EXPECT_EQ(Tick(*list, 9, 0), (Texts{"09:00AM : Nine"}));
  clock_.Set(At(7, 14, 0));
  EXPECT_EQ(Tick(*list, 14, 0), (Texts{"02:00PM : Two"}));
}

TEST_F(ScheduleListTest, ALateTickShowsThePassedAlarmOnceWithTheTicksReading) {
  clock_.Set(At(7, 8, 0));
  Seed({{kDay, "11:00AM", "Call back", "", 1}});
  auto list = StartList();
  clock_.Set(At(7, 11, 5));
  // An alarm rings when its time is reached or passed, not just on the exact minute, so a late
  // tick does not lose it. The notice carries the tick's 11:05, not the entry's 11:00.
  EXPECT_EQ(Tick(*list, 11, 5), (Texts{"11:05AM : Call back"}));
  EXPECT_TRUE(Tick(*list, 11, 5).empty());
}

TEST_F(ScheduleListTest, AnEntryAddedForTheCurrentMinuteRingsAtTheNextTick) {
  clock_.Set(At(7, 16, 20));
  auto list = StartList();
  InputAnswer answer{"4:20pm", "Now", true};
  {
    ModalAnswerer modal(std::ref(answer));
    list->AddScheduleEntry();
  }
  // The add at 16:20 makes 16:20 pending, as a minute counts as passed only once it is over.
  EXPECT_EQ(Tick(*list, 16, 20), (Texts{"04:20PM : Now"}));
}

TEST_F(ScheduleListTest, TheFirstTickOfANewDayRebuildsAndRingsTheMidnightAlarm) {
  clock_.Set(At(7, 23, 59));
  Seed({{kNextDay, "00:00AM", "Midnight", "", 1}, {kDay, "23:30PM", "Gone", "", 1}});
  auto list = StartList();
  EXPECT_TRUE(model_.PendingAlarms().Empty());
  EXPECT_TRUE(Tick(*list, 23, 59).empty());
  // The clock goes first, because Rebuild takes today from it; rebuilt before this, the midnight
  // alarm would still belong to tomorrow.
  clock_.Set(At(8, 0, 0));
  list->SetDate(kTomorrow);
  list->ClearEntries();
  list->LoadDay();
  Rebuild();
  EXPECT_EQ(Tick(*list, 0, 0), (Texts{"12:00AM : Midnight"}));
}

TEST_F(ScheduleListTest, ATickDuringANoticeShowsOnlyLaterAlarmsOverIt) {
  Seed({{kDay, "10:00AM", "First", "", 1}, {kDay, "10:01AM", "Second", "", 1}});
  auto list = StartList();
  Texts notices;
  Texts pendingWhileOpen;
  ModalAnswerer answer([&](QWidget* modal) {
    auto* notice = dynamic_cast<TAlarmDialog*>(modal);
    if (!notice) return Cancel(modal);
    notices.push_back(notice->ControlText(alarm_dialog::kText));
    // Only the first notice runs the nested tick. Tick brings its own answerer, which closes the
    // second notice, and then the click below closes the first.
    if (notices.size() == 1) {
      // The first alarm has left the pending ones by the time its notice is open, so the nested
      // tick cannot show it again.
      pendingWhileOpen = Pending();
      clock_.Set(At(7, 10, 1));
      const Texts later = Tick(*list, 10, 1);
      notices.push_back("tick: " + (later.empty() ? std::string() : later[0]));
    }
    notice->ControlAs<QPushButton>(alarm_dialog::kOkButton)->click();
  });
  // Called directly and not through Tick, whose answerer would close the notice at once.
  RingDueAlarm(list.get(), model_, 10, 0);
  QApplication::processEvents();
  EXPECT_EQ(pendingWhileOpen, (Texts{"10:1 Second"}));
  EXPECT_EQ(notices, (Texts{"10:00AM : First", "tick: 10:01AM : Second"}));
}

// Another program holding the table: what was typed comes back in the input dialog, to be
// saved once the table is free, for an added and for an edited entry alike.
TEST_F(ScheduleListTest, AnEntryTypedWhileTheTableIsBusyIsKeptForAnotherTry) {
  Seed({{kDay, "08:00AM", "Breakfast", "", 0}});
  auto list = StartList();
  auto other = std::make_unique<HeldWriteTransaction>("schedule.db");
  Texts shown;
  ModalAnswerer modal([&](QWidget* m) {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(m);
    if (!dialog) return Cancel(m);
    shown.push_back(dialog->ControlText(schedule_input::kTime) + " " +
                    dialog->ControlText(schedule_input::kTitle));
    // The one handler serves both flows by counting openings: 1 and 3 are the first openings of
    // the add and the edit and type something, 2 and 4 are the repeats, which release the table
    // before OK so that the save goes through.
    if (shown.size() == 1) {
      dialog->SetControlText(schedule_input::kTime, "9:00am");
      dialog->SetControlText(schedule_input::kTitle, "Dentist");
    } else if (shown.size() == 3) {
      dialog->SetControlText(schedule_input::kTitle, "Late breakfast");
    } else {
      other.reset();
    }
    dialog->Command(dlg_id::kOk);
  });
  list->AddScheduleEntry();
  EXPECT_EQ(shown, (Texts{" ", "09:00AM Dentist"}));
  EXPECT_EQ(Stored(kDay), (Texts{"08:00AM Breakfast 0", "09:00AM Dentist 0"}));
  EXPECT_EQ(Lines(*list), (Texts{"08:00AM Breakfast", "09:00AM Dentist"}));

  other = std::make_unique<HeldWriteTransaction>("schedule.db");
  Select(*list, 0);
  list->EditSelectedEntry();
  EXPECT_EQ(shown, (Texts{" ", "09:00AM Dentist", "08:00AM Breakfast", "08:00AM Late breakfast"}));
  EXPECT_EQ(Stored(kDay), (Texts{"08:00AM Late breakfast 0", "09:00AM Dentist 0"}));
  EXPECT_EQ(Lines(*list), (Texts{"08:00AM Late breakfast", "09:00AM Dentist"}));
  EXPECT_EQ(boxes_.Texts(),
            (Texts{"Schedule Database Error : 18", "Schedule Database Error : 18"}));
}

// A delete the table refuses leaves the entry listed with its alarm, as the table still has it.
TEST_F(ScheduleListTest, AnEntryTheBusyTableKeepsStaysListedWithItsAlarm) {
  Seed({{kDay, "14:30PM", "Dentist", "", 1}});
  auto list = StartList();
  auto other = std::make_unique<HeldWriteTransaction>("schedule.db");
  Select(*list, 0);
  list->DeleteScheduleEntry();
  EXPECT_EQ(boxes_.Texts(), (Texts{"Schedule Database Error : 18"}));
  EXPECT_EQ(Lines(*list), (Texts{"02:30PM Dentist"}));
  EXPECT_EQ(Pending(), (Texts{"14:30 Dentist"}));

  other.reset();
  // Not selected again: the refused delete must have kept the selection, or this call would do
  // nothing.
  list->DeleteScheduleEntry();
  EXPECT_EQ(Stored(kDay), Texts{});
  EXPECT_EQ(Lines(*list), Texts{});
  EXPECT_TRUE(model_.PendingAlarms().Empty());
}

}  // namespace
