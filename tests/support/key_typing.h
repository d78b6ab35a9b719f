// Types text into a widget as key presses, a new line as the Enter key.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void TypeText(QWidget* target, const QString& text) {
  for (const QChar c : text) {
    const bool enter = c == QLatin1Char('\n');
    QKeyEvent press(QEvent::KeyPress, enter ? int(Qt::Key_Return) : int(c.toUpper().unicode()),
                    Qt::NoModifier, enter ? QStringLiteral("\r") : QString(c));
    QApplication::sendEvent(target, &press);
  }
}
