#include "platform/system/pointer_hider.h"

#include <QEvent>
#include <QWindow>

PointerHider::PointerHider(QWidget* window, int delayMs) : QObject(window), window_(window) {
  idle_.setSingleShot(true);
  idle_.setInterval(delayMs);
  connect(&idle_, &QTimer::timeout, this, [this] { Hide(); });
}

void PointerHider::Watch() {
  // Movement is seen on the window system's window: it gets every move, whichever child is
  // under the pointer and whether or not that child tracks the mouse.
  QObject* target = window_ && window_->windowHandle() ? static_cast<QObject*>(window_->windowHandle())
                                                       : nullptr;
  if (target == watched_) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = target;
  if (watched_) watched_->installEventFilter(this);
}

void PointerHider::SetEnabled(bool on) {
  enabled_ = on;
  if (on) {
    Watch();
    idle_.start();
  } else {
    idle_.stop();
    Show();
  }
}

bool PointerHider::eventFilter(QObject* watched, QEvent* event) {
  if (enabled_ && event->type() == QEvent::MouseMove) {
    Show();
    idle_.start();
  }
  return QObject::eventFilter(watched, event);
}

void PointerHider::Hide() {
  if (!window_ || !enabled_) return;
  window_->setCursor(Qt::BlankCursor);
  hidden_ = true;
}

void PointerHider::Show() {
  if (!hidden_) return;
  if (window_) window_->unsetCursor();
  hidden_ = false;
}
