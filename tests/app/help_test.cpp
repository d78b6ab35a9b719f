// The help book opens at the topic of each context number, every topic is there, and the address
// book's page names the buttons the dialog has.
#include "platform/system/help.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTextBrowser>

#include <QRegularExpression>
#include <QSet>

#include "addressbook/address_modes.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"

namespace {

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
  EXPECT_EQ(HelpTopicUrl(99), HelpTopicUrl(2));
  HelpWindow()->close();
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
      const QString target = html.mid(at + 6, html.indexOf('"', at + 6) - at - 6);
      EXPECT_TRUE(QFile::exists(":/help/" + target)) << target.toStdString();
    }
  }
  EXPECT_GE(topics, 10);
}

TEST(Help, TheAddressBookPageNamesOnlyCaptionsTheButtonsCarry) {
  InitResources();
  QSet<QString> known{"Address", "Address Book", "Escape", "Search Next"};
  for (AddressMode mode : {AddressMode::kBrowse, AddressMode::kNew, AddressMode::kUpdate,
                           AddressMode::kSearch}) {
    for (const ButtonState& button : ButtonsOf(mode)) {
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
  for (const auto& match : QRegularExpression("<b>(.*?)</b>").globalMatch(html)) {
    QString name = match.captured(1);
    name.replace("&lt;", "<").replace("&gt;", ">");
    EXPECT_TRUE(known.contains(name)) << name.toStdString();
    ++named;
  }
  EXPECT_GE(named, 10);
}

}  // namespace
