// The caption the window system receives for a window: Qt's platform windows (the X11 one sets
// it as _NET_WM_NAME) pass the window's title through one exported helper that may append the
// application's display name. Its header is not public, so the one function is declared here.
#pragma once

#include <QString>
#include <QWidget>
#include <QWindow>

#include <string>

class QPlatformWindow {
 public:
  static QString formatWindowTitle(const QString& title, const QString& separator);
};

inline std::string WindowSystemTitle(QWidget& widget) {
  widget.winId();  // the native window exists from here on
  return QPlatformWindow::formatWindowTitle(widget.windowHandle()->title(),
                                            QString::fromUtf8(" \xE2\x80\x94 "))
      .toStdString();
}
