/*
 * Maps context numbers to pages in the program's resources and shows them in a single reusable
 * browser window. ShowHelpTopic creates the window when there is none and otherwise only changes
 * its source, so topics opened in turn share one history that Back and Forward walk. The window
 * deletes itself when closed; the QPointer then reads null, and the next request makes a new one.
 */
#include "platform/system/help.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>

#include <map>

namespace {

// The help book's topics by context number.
const std::map<int, const char*> kTopics{
    {kHelpContents, "contents.html"},
    {7, "address-book.html"},
    {10, "photo-directory.html"},
    {17, "schedule-input.html"},
    {kHelpPrintStyle, "printing.html#print-style"},
    {kHelpPrintYear, "printing.html#print-year"},
};

// The topic's text with a bar of buttons above it, inside the browser's own frame, so that the
// window is the browser itself.
class HelpBrowser : public QTextBrowser {
 public:
  explicit HelpBrowser(QWidget* owner) : QTextBrowser(owner), bar_(new QWidget(this)) {
    // A widget with a parent is normally embedded in it; this flag makes it a top-level window
    // that the owner still owns.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Solvenna Help"));
    setOpenLinks(true);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(4, 4, 4, 4);
    QToolButton* back = AddButton(row, QStringLiteral("&Back"), QStyle::SP_ArrowBack);
    QToolButton* forward = AddButton(row, QStringLiteral("&Forward"), QStyle::SP_ArrowForward);
    QToolButton* contents = AddButton(row, QStringLiteral("&Contents"), QStyle::SP_DirHomeIcon);
    row->addStretch(1);
    back->setObjectName(QStringLiteral("helpBack"));
    forward->setObjectName(QStringLiteral("helpForward"));
    contents->setObjectName(QStringLiteral("helpContents"));
    // A new window has no history yet; the browser's signals connected below switch these buttons
    // as that changes.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, this, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, this, &QTextBrowser::forward);
    connect(contents, &QToolButton::clicked, this,
            [this] { setSource(QUrl(HelpTopicUrl(kHelpContents))); });
    connect(this, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(this, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    // Keeps the text clear of the bar, which is in no layout and is placed by resizeEvent.
    setViewportMargins(0, bar_->sizeHint().height(), 0, 0);
    resize(560, 480);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTextBrowser::resizeEvent(event);
    const QRect inside = contentsRect();
    bar_->setGeometry(inside.left(), inside.top(), inside.width(), bar_->sizeHint().height());
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(event);
  }

 private:
  QToolButton* AddButton(QHBoxLayout* row, const QString& text, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(bar_);
    button->setText(text);
    button->setIcon(style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click leaves the keyboard focus in the text, so Escape and the scrolling keys still reach
    // it.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
    return button;
  }

  QWidget* bar_;
};

QPointer<QTextBrowser> helpWindow;

}  // namespace

QString HelpTopicUrl(int contextNumber) {
  auto it = kTopics.find(contextNumber);
  // For example, 7 gives address-book.html, while 8, which is not in the table, gives
  // contents.html.
  return QStringLiteral("qrc:/help/%1").arg(QLatin1String(it == kTopics.end() ? "contents.html" : it->second));
}

void ShowHelpTopic(QWidget* owner, int contextNumber) {
  // The owner counts only at creation; a window already open keeps its first one.
  if (!helpWindow) helpWindow = new HelpBrowser(owner);
  helpWindow->setSource(QUrl(HelpTopicUrl(contextNumber)));
  helpWindow->show();
  helpWindow->raise();
  helpWindow->activateWindow();
}

QWidget* HelpWindow() { return helpWindow; }
