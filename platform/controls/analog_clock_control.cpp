/*
 * Draws an analogue clock that repaints itself once a second. A timer started on construction
 * requests the repaints; each paint reads the system time afresh, has HandsAt turn it into end
 * points and draws the hands over the face picture. No time is kept between paints, so a late tick
 * delays the hands but adds no lasting error.
 */
#include "platform/controls/analog_clock_control.h"

#include <QPainter>

#include <cmath>
#include <cstdio>

#include "platform/system/system_clock.h"
#include "platform/controls/vbx_picture.h"

AnalogClockControl::AnalogClockControl(QWidget* parent, int childId) : VbxControl(parent, childId) {
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  tick_.start();
}

VbxControl::PlacementProperties AnalogClockControl::Placement() const {
  return {clockctl::kLeft, clockctl::kTop, clockctl::kWidth, clockctl::kHeight, clockctl::kShown};
}

void AnalogClockControl::PropertyChanged(int, long) { update(); }

AnalogClockControl::Hands AnalogClockControl::HandsAt(int hour, int minute, int second, int side) {
  const double r = side / 2.0;
  const QPointF c(r, r);
  // Turns run clockwise from twelve o'clock. The cosine is subtracted because y grows downwards: a
  // quarter turn lands at (c.x + length, c.y), on the three.
  auto at = [&](double turns, double length) {
    const double a = turns * 2 * M_PI;
    return QPointF(c.x() + length * std::sin(a), c.y() - length * std::cos(a));
  };
  // The hour hand creeps with the minutes: 3:30 gives 3.5 / 12 of a turn, 105 degrees.
  const double hourTurns = ((hour % 12) + minute / 60.0) / 12.0;
  const double minuteTurns = (minute + second / 60.0) / 60.0;
  return {c, at(hourTurns, r * 0.5), at(minuteTurns, r * 0.75), at(second / 60.0, r * 0.8)};
}

std::string AnalogClockControl::SpokenTime(int hour, int minute) {
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d %s", shown, minute, hour < 12 ? "AM" : "PM");
  return text;
}

void AnalogClockControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int side = std::min(width(), height());
  // The face at the screen's own resolution where it can be drawn so.
  if (const QPixmap* face = VbxPictureFor(GetProp(clockctl::kPicture), devicePixelRatioF())) {
    if (GetProp(clockctl::kBestFit)) {
      p.drawPixmap(QRect(0, 0, side, side), *face);
    } else {
      p.drawPixmap(0, 0, *face);
    }
  }
  const SystemDateTime now = CurrentDateTime();
  const Hands hands = HandsAt(now.hour, now.minute, now.second, side);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), std::max(2.0, side / 30.0), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(hands.centre, hands.hour);
  p.setPen(QPen(QColor(0, 0, 128), std::max(1.5, side / 50.0), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(hands.centre, hands.minute);
  p.setPen(QPen(QColor(200, 0, 0), 1));
  p.drawLine(hands.centre, hands.second);
  p.setBrush(QColor(0, 0, 128));
  // The pen is still the second hand's, so the blue hub gets a thin red outline.
  p.drawEllipse(hands.centre, side / 32.0, side / 32.0);
}
