#include "app/clock_face.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QPointF kCentre(63.5, 63.5);
const QColor kNavy(0, 0, 128);
constexpr double kNumeralRing = 42.0;  // the hour marks begin at 44

QFont NumeralFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  // Two-digit numerals drawn a little closer keep 10, 11 and 12 from crowding each other.
  font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
  font.setBold(true);
  // Placed by their outlines, so the numerals must not snap to whole pixels at one scale.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QPointF OnCircle(double angle, double radius) {
  return {kCentre.x() + radius * std::sin(angle), kCentre.y() - radius * std::cos(angle)};
}

}  // namespace

std::array<QRectF, 12> ClockNumeralBoxes() {
  const QFontMetricsF metrics(NumeralFont());
  std::array<QRectF, 12> boxes;
  for (int hour = 1; hour <= 12; ++hour) {
    const double angle = hour * M_PI / 6.0;
    const QRectF ink = metrics.tightBoundingRect(QString::number(hour));
    // How far the box reaches toward the marks along its ray: its centre goes that far in.
    const double reach =
        std::abs(std::sin(angle)) * ink.width() / 2 + std::abs(std::cos(angle)) * ink.height() / 2;
    const QPointF centre = OnCircle(angle, kNumeralRing - reach);
    boxes[std::size_t(hour - 1)] =
        QRectF(centre.x() - ink.width() / 2, centre.y() - ink.height() / 2, ink.width(), ink.height());
  }
  return boxes;
}

void DrawClockFace(QPainter& p) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 0, kClockFaceSide, kClockFaceSide), QColor(192, 192, 192));
  p.setPen(QPen(kNavy, 3));
  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(kCentre, 60, 60);
  p.setPen(QPen(QColor(128, 128, 128), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(kCentre, 55, 55);
  for (int i = 0; i < 60; ++i) {
    const double angle = i * M_PI / 30.0;
    const bool hour = i % 5 == 0;
    p.setPen(QPen(hour ? kNavy : QColor(0, 0, 0), hour ? 3 : 1));
    p.drawLine(OnCircle(angle, hour ? 44 : 50), OnCircle(angle, 53));
  }
  const QFont font = NumeralFont();
  const QFontMetricsF metrics(font);
  p.setFont(font);
  p.setPen(kNavy);
  const std::array<QRectF, 12> boxes = ClockNumeralBoxes();
  for (int hour = 1; hour <= 12; ++hour) {
    const QString text = QString::number(hour);
    // The baseline point that puts the text's ink in its box.
    const QRectF ink = metrics.tightBoundingRect(text);
    p.drawText(boxes[std::size_t(hour - 1)].topLeft() - ink.topLeft(), text);
  }
  p.restore();
}

QPixmap ClockFaceAt(int ratio) {
  QImage image(kClockFaceSide * ratio, kClockFaceSide * ratio, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.scale(ratio, ratio);
  DrawClockFace(painter);
  painter.end();
  QPixmap face = QPixmap::fromImage(image);
  face.setDevicePixelRatio(ratio);
  return face;
}
