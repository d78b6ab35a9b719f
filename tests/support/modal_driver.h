// Answers modal dialogs while a test runs code that opens them: each step is given the dialog
// that is modal when it runs, in order, and must end it (or leave it for the next step).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>

class ModalDriver {
 public:
  using Step = std::function<void(QWidget* modal)>;

  ModalDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  // Queues a step for the next modal dialog to appear.
  void Then(Step step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_ || steps_.empty()) return;
    last_ = modal;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
    last_ = nullptr;
  }

  QTimer timer_;
  std::deque<Step> steps_;
  QWidget* last_ = nullptr;
};
