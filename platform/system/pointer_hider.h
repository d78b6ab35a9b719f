// Hides the mouse pointer over a window once it has not moved for a while, as a photo frame
// wants; any movement shows it again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PointerHider : public QObject {
 public:
  static constexpr int kDefaultDelay = 3000;  // ms

  explicit PointerHider(QWidget* window, int delayMs = kDefaultDelay);

  // While enabled the pointer hides after the delay without movement; disabled, it shows.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  bool PointerHidden() const { return hidden_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Hide();
  void Show();
  void Watch();

  QPointer<QWidget> window_;
  QTimer idle_;
  bool enabled_ = false;
  bool hidden_ = false;
  QObject* watched_ = nullptr;
};
