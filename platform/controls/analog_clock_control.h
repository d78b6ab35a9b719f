// An analogue 12-hour clock drawn on a face picture, running from the system time.
#pragma once

#include <QTimer>

#include <string>

#include "platform/controls/vbx_control.h"

namespace clockctl {
inline constexpr int kLeft = 5;
inline constexpr int kTop = 6;
inline constexpr int kWidth = 7;
inline constexpr int kHeight = 8;
inline constexpr int kShown = 10;
inline constexpr int kStyle = 17;       // 4: 12-hour analogue
inline constexpr int kPicture = 18;     // handle of the face picture
inline constexpr int kBestFit = 53;     // 1: the face is fitted to the control
inline constexpr int kScaleMode = 60;   // 3: pixels
}  // namespace clockctl

class AnalogClockControl : public VbxControl {
 public:
  AnalogClockControl(QWidget* parent, int childId);

  // The end points of the hour, minute and second hands for a time of day, in a square of the
  // given side, centred on it.
  struct Hands {
    QPointF centre, hour, minute, second;
  };
  static Hands HandsAt(int hour, int minute, int second, int side);
  // The time as assistive technologies read it: "11:22 AM", "12:05 AM", "3:07 PM".
  static std::string SpokenTime(int hour, int minute);

 protected:
  PlacementProperties Placement() const override;
  void PropertyChanged(int property, long value) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer tick_;
};
