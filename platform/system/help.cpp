#include "platform/system/help.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <map>

namespace {

// The help book's topics by context number.
const std::map<int, const char*> kTopics{
    {kHelpContents, "contents.html"},
    {7, "address-book.html"},
    {10, "photo-directory.html"},
    {17, "schedule-input.html"},
};

QPointer<QTextBrowser> helpWindow;

}  // namespace

QString HelpTopicUrl(int contextNumber) {
  auto it = kTopics.find(contextNumber);
  return QStringLiteral("qrc:/help/%1").arg(QLatin1String(it == kTopics.end() ? "contents.html" : it->second));
}

void ShowHelpTopic(QWidget* owner, int contextNumber) {
  if (!helpWindow) {
    helpWindow = new QTextBrowser(owner);
    helpWindow->setWindowFlag(Qt::Window);
    helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    helpWindow->setWindowTitle(QStringLiteral("Solvenna Help"));
    helpWindow->setOpenLinks(true);
    helpWindow->resize(560, 480);
  }
  helpWindow->setSource(QUrl(HelpTopicUrl(contextNumber)));
  helpWindow->show();
  helpWindow->raise();
  helpWindow->activateWindow();
}

QWidget* HelpWindow() { return helpWindow; }
