// The alarm notice: its text from the clock reading and the title or a reminder's lead, its
// template, how it ends, and a title of 79 characters shown whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "resources/dialog_templates.h"
#include "schedule/alarm_dialog.h"

namespace {

using namespace alarm_dialog;

// The hour is written on a twelve-hour clock with two digits: 14 becomes 02 with PM, hour 0
// becomes 12 with AM, and 12 stays 12 with PM. An empty title still leaves the " : " separator at
// the end.
TEST(AlarmNoticeText, TwelveHourClockThenTheTitleAsTyped) {
  EXPECT_EQ(AlarmNoticeText(14, 30, "Dentist"), "02:30PM : Dentist");
  EXPECT_EQ(AlarmNoticeText(0, 0, "Midnight"), "12:00AM : Midnight");
  EXPECT_EQ(AlarmNoticeText(12, 5, ""), "12:05PM : ");
  // The title mixes printf directives, markup and an ampersand, so using it as a format string or
  // escaping it would change the result.
  EXPECT_EQ(AlarmNoticeText(9, 7, "100%s %d <b>done</b> & more"),
            "09:07AM : 100%s %d <b>done</b> & more");
}

// A reminder says how long until its entry, from the clock when it shows (late, or snoozed);
// once the entry's time has come it reads as the classic notice.
TEST(AlarmNoticeText, AReminderSaysHowLongUntilItsEntry) {
  // The alarm rings at 11:45 for an entry at 12:00PM on March 8, so the ring time and the entry's
  // time differ and the cases can tell which one the text uses.
  PendingAlarm dentist{11, 45, 0, "Dentist"};
  dentist.time = "12:00PM";
  dentist.day = {1996, 8, 3};
  // The date's fields run year, day, month, hence the 3 for March at the end. The cast is needed
  // because braces reject a narrowing int.
  const auto at = [](int day, int hour, int minute) {
    return MinuteNumber({1996, std::uint8_t(day), 3}, hour, minute);
  };
  // The lead is the entry's minute less the current one: from March 7 12:05 to March 8 12:00 is
  // 1435 minutes, or 23 hours 55 minutes. Parts that are zero are left out, and a single unit
  // drops its plural. At a remainder of zero the text changes form, and ten minutes later it shows
  // the clock's 12:10PM, not the entry's 12:00PM.
  const std::pair<std::int64_t, const char*> cases[] = {
      {at(8, 11, 45), "in 15 minutes: 12:00PM Dentist"},
      {at(8, 11, 59), "in 1 minute: 12:00PM Dentist"},
      {at(8, 11, 0), "in 1 hour: 12:00PM Dentist"},
      {at(7, 12, 0), "in 1 day: 12:00PM Dentist"},
      {at(7, 12, 5), "in 23 hours 55 minutes: 12:00PM Dentist"},
      {at(8, 12, 0), "12:00PM : Dentist"},
      {at(8, 12, 10), "12:10PM : Dentist"},
  };
  for (const auto& [now, text] : cases) EXPECT_EQ(AlarmNoticeText(dentist, now), text);
  PendingAlarm call{9, 30, 0, "Call"};
  call.time = "09:30AM";
  call.day = {1996, 7, 3};
  // Each line gives the entry's own day and time, so Dentist is listed at 12:00PM although its
  // alarm was set for 11:45.
  EXPECT_EQ(MissedAlarmsText({call, dentist}),
            "Missed alarms:\nMarch 7, 1996 09:30AM Call\nMarch 8, 1996 12:00PM Dentist");
}

TEST(TAlarmDialog, ShowsTheNoticeOnTemplateTenWithoutATitleBar) {
  TAlarmDialog dialog(nullptr, 14, 30, "Dentist <b>%s</b>");
  dialog.Setup();
  EXPECT_EQ(dialog.TemplateId(), dlg::kAlarm);
  EXPECT_EQ(dialog.ControlText(kText), "02:30PM : Dentist <b>%s</b>");
  // A QLabel left on automatic format would take the <b> in the title for markup and hide the
  // tags.
  EXPECT_EQ(dialog.ControlAs<QLabel>(kText)->textFormat(), Qt::PlainText);
  EXPECT_EQ(dialog.ControlAs<QLabel>(kText)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowTitleHint);
  auto* ok = dialog.ControlAs<QPushButton>(kOkButton);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
  EXPECT_FALSE(ok->isDefault());
  dialog.show();
  // A child of a hidden window also reports itself as not visible, so the dialog must be shown
  // first for this check to mean anything.
  EXPECT_FALSE(dialog.Control(kAlarmControl)->isVisible());
}

TEST(TAlarmDialog, OkEnterAndEscapeEndIt) {
  {
    TAlarmDialog dialog(nullptr, 9, 0, "a");
    dialog.Setup();
    dialog.ControlAs<QPushButton>(kOkButton)->click();
    EXPECT_TRUE(dialog.Ended());
  }
  // The key goes to the dialog itself, not to its button, and each key gets a new dialog, so one
  // key's ending cannot pass for the other's.
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    TAlarmDialog dialog(nullptr, 9, 0, "a");
    dialog.Setup();
    dialog.show();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
    EXPECT_TRUE(dialog.Ended()) << key;
  }
}

// The notice's whole text fits its label, and the label and the button fit the dialog.
void ExpectShownWhole(const TAlarmDialog& dialog, const std::string& title) {
  const auto* notice = dialog.ControlAs<QLabel>(kText);
  const QWidget* ok = dialog.Control(kOkButton);
  EXPECT_EQ(dialog.ControlText(kText), "02:30PM : " + title);
  EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
  // Word wrap breaks between words, so a single word wider than the label would be clipped even
  // when the height is sufficient.
  for (const QString& word : notice->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    EXPECT_LE(notice->fontMetrics().horizontalAdvance(word), notice->contentsRect().width());
  }
  EXPECT_GE(ok->y(), notice->geometry().bottom());
  EXPECT_TRUE(dialog.rect().contains(notice->geometry()));
  EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
}

TEST(TAlarmDialog, ATitleOfSeventyNineCharactersIsShownWhole) {
  std::string words;
  while (words.size() + 8 <= 79) words += "Meeting ";
  // The loop stops at nine words, 72 characters, and the last seven are filled with x to reach
  // exactly 79.
  words.resize(79, 'x');
  const std::string unbroken(79, 'W');
  // Ten repeats make 80 characters, cut to 79. In UTF-8 that is 149 bytes, so a limit counted in
  // bytes would cut this title short.
  const std::string cyrillic =
      QStringLiteral("Встреча ").repeated(10).left(79).toStdString();
  for (const std::string& title : {words, unbroken, cyrillic}) {
    TAlarmDialog dialog(nullptr, 14, 30, title);
    // The size before Setup is the baseline: a long title may enlarge the dialog but must not
    // shrink it.
    const QSize before = dialog.size();
    dialog.Setup();
    ExpectShownWhole(dialog, title);
    EXPECT_GE(dialog.width(), before.width());
    EXPECT_GE(dialog.height(), before.height());
  }
  // A short title keeps the template's size.
  TAlarmDialog shortNotice(nullptr, 14, 30, "Tea");
  const QSize before = shortNotice.size();
  shortNotice.Setup();
  EXPECT_EQ(shortNotice.size(), before);
}

}  // namespace
