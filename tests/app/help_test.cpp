// The help book opens at the topic of each context number, every topic is there, its window has
// Back and Forward buttons and closes with Escape, every menu item added to the classic menu is
// told of, and the address book's page names the buttons the dialog has.
#include "platform/system/help.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <QRegularExpression>
#include <functional>
#include <QSet>

#include "addressbook/address_modes.h"
#include "resources/commands.h"
#include "resources/dialog_templates.h"
#include "resources/main_menu.h"
#include "resources/resource_init.h"

namespace {

// Checks the help book both as it is shown and as it is stored. The first tests open topics by
// context number in the one help window and follow its title, history and closing; the others read
// the pages straight from the resources and compare them with the menu and the address book
// dialog. Each test initialises the resources first, since the pages are looked up there. The help
// window is shared by all tests in the process, so a test that needs a fresh history has to close
// it and wait until it is gone.
TEST(Help, ContextNumbersOpenTheirTopics) {
  InitResources();
  for (auto [context, title] : {std::pair{2, "Corvi Solvenna"}, std::pair{7, "The address book"},
                                std::pair{10, "Choosing the photo folder"},
                                std::pair{17, "Entering a schedule item"}}) {
    ShowHelpTopic(nullptr, context);
    auto* browser = qobject_cast<QTextBrowser*>(HelpWindow());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith(QString::fromUtf8(title))) << context;
  }
  // A number without a topic of its own, such as 99, leads to the same page as number 2.
  EXPECT_EQ(HelpTopicUrl(99), HelpTopicUrl(2));
  HelpWindow()->close();
}

TEST(Help, ThePrintDialogsOpenTheirPartsOfThePrintingTopic) {
  InitResources();
  for (auto [context, anchor] : {std::pair{kHelpPrintStyle, "print-style"},
                                 std::pair{kHelpPrintYear, "print-year"}}) {
    ShowHelpTopic(nullptr, context);
    auto* browser = qobject_cast<QTextBrowser*>(HelpWindow());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("Printing a calendar page")));
    // Both numbers open the same page, so its title cannot tell them apart; only the anchor in the
    // address shows which part was opened.
    EXPECT_EQ(browser->source().fragment(), QString::fromUtf8(anchor));
  }
  HelpWindow()->close();
}

TEST(Help, BackAndForwardAreButtonsAndEscapeCloses) {
  InitResources();
  // A window left by another test, with its history, goes first.
  if (HelpWindow()) HelpWindow()->close();
  // The window does not have to be gone as soon as close returns, so the test lets events run
  // until there is none.
  ASSERT_TRUE(QTest::qWaitFor([] { return HelpWindow() == nullptr; }));
  ShowHelpTopic(nullptr, kHelpContents);
  auto* browser = qobject_cast<QTextBrowser*>(HelpWindow());
  ASSERT_NE(browser, nullptr);
  auto* back = browser->findChild<QToolButton*>(QStringLiteral("helpBack"));
  auto* forward = browser->findChild<QToolButton*>(QStringLiteral("helpForward"));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(forward, nullptr);
  EXPECT_TRUE(back->isVisible());
  EXPECT_TRUE(forward->isVisible());
  // A fresh window has no earlier page to go back to. A history left from another test would
  // enable the button.
  EXPECT_FALSE(back->isEnabled());
  // The buttons stand above the text, not over it.
  EXPECT_GE(browser->viewport()->geometry().top(), back->geometry().bottom());

  // The second topic opens in the same window, so the button pointers found above stay valid and
  // the first topic becomes the page to go back to.
  ShowHelpTopic(nullptr, 7);
  ASSERT_TRUE(back->isEnabled());
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("Corvi Solvenna")));
  ASSERT_TRUE(forward->isEnabled());
  QTest::mouseClick(forward, Qt::LeftButton);
  EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("The address book")));

  QTest::keyClick(browser, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([] { return HelpWindow() == nullptr; }));
}

TEST(Help, TheFormatTopicTellsThePhotoOptionsAndWhatKeepProportionsDoes) {
  InitResources();
  QFile file(QStringLiteral(":/help/formats.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QTextBrowser page;
  page.setHtml(QString::fromUtf8(file.readAll()));
  // Turning the page into plain text drops the tags, and simplified() makes each run of white
  // space one blank, so a sentence is found even where the source breaks its line.
  const QString text = page.toPlainText().simplified();
  for (const char* option : {"Full colour photos", "Smooth scaling", "Keep proportions"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(option))) << option;
  }
  EXPECT_TRUE(text.contains(QStringLiteral(
      "Without Keep proportions, width and height are scaled separately")));
  EXPECT_TRUE(text.contains(QStringLiteral(
      "With Keep proportions, width and height are scaled alike")));
}

// The classic menu's items need no word of the book; every item added to it does.
TEST(Help, EveryMenuItemBeyondTheClassicMenuIsInTheBook) {
  InitResources();
  // Items are listed here to be left out, so a command newly added to the menu is checked without
  // any change to this test.
  const QSet<int> classic{cmd::kPrintCalendar, cmd::kPrinterSetup, cmd::kExit, cmd::kAddress,
                          cmd::kStyleClockCalendar, cmd::kStyleCalendarCorner,
                          cmd::kStyleCalendarSchedule, cmd::kStylePhotoOnly, cmd::kFormatOriginal,
                          cmd::kFormatFit, cmd::kDir, cmd::kAddSchedule, cmd::kDeleteSchedule,
                          cmd::kSlideNone, cmd::kSlide5, cmd::kSlide10, cmd::kSlide20,
                          cmd::kSlide40, cmd::kSlide60, cmd::kHelpContents, cmd::kAbout};
  QString book;
  QDirIterator it(QStringLiteral(":/help"));
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextBrowser page;
    page.setHtml(QString::fromUtf8(file.readAll()));
    // The line break between pages keeps a caption from being found across the end of one page and
    // the start of the next.
    book += page.toPlainText().simplified() + QLatin1Char('\n');
  }
  std::vector<const MenuEntry*> items;
  // A std::function, because the walk calls itself for each submenu, which a lambda held in auto
  // could not do by name.
  std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& level) {
    for (const MenuEntry& entry : level) {
      if (entry.IsPopup()) walk(entry.items);
      else if (!entry.separator) items.push_back(&entry);
    }
  };
  walk(MainMenu());
  int added = 0;
  for (const MenuEntry* item : items) {
    if (classic.contains(item->command)) continue;
    ++added;
    // The caption is reduced to the words a reader sees: "Print Pre&view..." becomes "Print
    // Preview".
    QString text = QString::fromStdString(item->text).remove('&');
    if (text.endsWith(QStringLiteral("..."))) text.chop(3);
    EXPECT_TRUE(book.contains(text, Qt::CaseInsensitive)) << text.toStdString();
  }
  // A lower bound, so that the test cannot pass just because the walk found nothing to check.
  EXPECT_GE(added, 10);
}

TEST(Help, EveryLinkOfTheBookLeadsToATopic) {
  InitResources();
  QDirIterator it(QStringLiteral(":/help"));
  int topics = 0;
  while (it.hasNext()) {
    QFile file(it.next());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    ++topics;
    for (qsizetype at = html.indexOf("href=\""); at >= 0; at = html.indexOf("href=\"", at + 1)) {
      // The opening text is six characters long, so the target starts at at + 6 and runs to the
      // next quote. With at = 10 and the closing quote at 30, it takes 14 characters from position
      // 16.
      const QString target = html.mid(at + 6, html.indexOf('"', at + 6) - at - 6);
      // The whole target must be the name of a file in the help folder, so a link with an anchor
      // or to an outside page fails here.
      EXPECT_TRUE(QFile::exists(":/help/" + target)) << target.toStdString();
    }
  }
  EXPECT_GE(topics, 10);
}

TEST(Help, TheAddressBookPageNamesOnlyCaptionsTheButtonsCarry) {
  InitResources();
  QSet<QString> known{"Address", "Address Book", "Escape", "Search Next"};
  // The buttons change their captions with the mode, so the names allowed are those of all four
  // modes together.
  for (AddressMode mode : {AddressMode::kBrowse, AddressMode::kNew, AddressMode::kUpdate,
                           AddressMode::kSearch}) {
    for (const ButtonState& button : ButtonsOf(mode)) {
      // A button may have no caption of its own in a mode; the pointer is then null and must not
      // be turned into a string.
      if (button.caption) known.insert(QString::fromUtf8(button.caption));
    }
  }
  // The dialog's other controls carry their template's texts.
  for (const DialogControl& control : AddressBookTemplate().controls) {
    known.insert(QString::fromStdString(control.text).remove('&'));
  }
  QFile file(QStringLiteral(":/help/address-book.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  int named = 0;
  // The match is the shortest one, so two bold names on one line are taken separately and not as
  // one long text.
  for (const auto& match : QRegularExpression("<b>(.*?)</b>").globalMatch(html)) {
    QString name = match.captured(1);
    // Angle brackets are written as entities in the page, while the captions hold the plain
    // characters, so they are turned back before comparing.
    name.replace("&lt;", "<").replace("&gt;", ">");
    EXPECT_TRUE(known.contains(name)) << name.toStdString();
    ++named;
  }
  EXPECT_GE(named, 10);
}

}  // namespace
