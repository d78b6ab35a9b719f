#include "platform/drawing/painter_context.h"

#include <QPaintDevice>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

#include "platform/drawing/font_mapping.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int QtAlignment(unsigned format) {
  int flags = 0;
  if (format & dt::kCenter) flags |= Qt::AlignHCenter;
  else if (format & dt::kRight) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if ((format & dt::kSingleLine) && (format & dt::kVCenter)) flags |= Qt::AlignVCenter;
  else if ((format & dt::kSingleLine) && (format & dt::kBottom)) flags |= Qt::AlignBottom;
  else flags |= Qt::AlignTop;
  if (format & dt::kSingleLine) flags |= Qt::TextSingleLine;
  if (format & dt::kWordBreak) flags |= Qt::TextWordWrap;
  if (format & dt::kExpandTabs) flags |= Qt::TextExpandTabs;
  if (!(format & dt::kNoPrefix)) flags |= Qt::TextShowMnemonic;
  return flags;
}

// Where a single line of text of the given size lies in box with Qt's alignment flags.
QRect TextCell(const QRect& box, int flags, int width, int height) {
  int x = box.left();
  if (flags & Qt::AlignHCenter) x += (box.width() - width) / 2;
  else if (flags & Qt::AlignRight) x += box.width() - width;
  int y = box.top();
  if (flags & Qt::AlignVCenter) y += (box.height() - height) / 2;
  else if (flags & Qt::AlignBottom) y += box.height() - height;
  return QRect(x, y, width, height);
}

// The pixels of a line from start, steps long along its longer axis: the start point and every
// point up to, not including, start + (dx, dy), each rounded to the nearest pixel.
QPolygon LinePixels(Point start, int steps, int dx, int dy) {
  auto along = [steps](int delta, int i) {
    const long long scaled = 2LL * delta * i;
    return int((scaled + (scaled >= 0 ? steps : -steps)) / (2LL * steps));
  };
  QPolygon pixels(steps);
  for (int i = 0; i < steps; ++i) pixels.setPoint(i, start.x + along(dx, i), start.y + along(dy, i));
  return pixels;
}

}  // namespace

QColor ToQColor(ColorRef color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

PainterContext::PainterContext(QPainter& painter)
    : PainterContext(painter, Size{painter.device()->width(), painter.device()->height()}) {}

PainterContext::PainterContext(QPainter& painter, Size deviceSize)
    : painter_(painter), size_(deviceSize) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

Size PainterContext::DevicePixelsPerInch() const {
  const QPaintDevice* device = painter_.device();
  return {device->logicalDpiX(), device->logicalDpiY()};
}

double PainterContext::DevicePixelRatio() const {
  const QPaintDevice* device = painter_.device();
  return device ? device->devicePixelRatio() : 1.0;
}

Pen PainterContext::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }

Brush PainterContext::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }

FontSpec PainterContext::SelectFont(const FontSpec& font) {
  fontReady_ = false;
  return std::exchange(font_, font);
}

ColorRef PainterContext::SetTextColor(ColorRef color) { return std::exchange(textColor_, color); }

ColorRef PainterContext::SetBkColor(ColorRef color) { return std::exchange(bkColor_, color); }

BkMode PainterContext::SetBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }

void PainterContext::ApplyPen() {
  if (pen_.style == PenStyle::Null) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(pen_.color));
  pen.setWidth(std::max(1, pen_.width));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(pen);
}

void PainterContext::MoveTo(int x, int y) { position_ = {x, y}; }

void PainterContext::LineTo(int x, int y) {
  const Point start = position_;
  position_ = {x, y};
  if (pen_.style == PenStyle::Null) return;
  const int dx = x - start.x;
  const int dy = y - start.y;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  // The end point is not drawn: stop one step short along the longer axis.
  const int endX = start.x + (dx * (steps - 1)) / steps;
  const int endY = start.y + (dy * (steps - 1)) / steps;
  const int w = std::max(1, pen_.width);
  if (dx == 0 || dy == 0) {
    // A straight line is a band of the pen's width centred on its pixels, its ends squared.
    const int half = w / 2;
    painter_.fillRect(QRect(std::min(start.x, endX) - half, std::min(start.y, endY) - half,
                            std::abs(endX - start.x) + w, std::abs(endY - start.y) + w),
                      ToQColor(pen_.color));
    return;
  }
  ApplyPen();
  painter_.setBrush(Qt::NoBrush);
  if (w == 1) {
    // Plotted pixel by pixel: Qt's thin lines leave out an end pixel depending on the cap and
    // the direction.
    painter_.drawPoints(LinePixels(start, steps, dx, dy));
  } else {
    QPen pen = painter_.pen();
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    // Centred on the pixels: an odd width's middle is the pixel's centre.
    const double offset = (w % 2 == 0) ? 0.0 : 0.5;
    painter_.drawLine(QPointF(start.x + offset, start.y + offset),
                      QPointF(endX + offset, endY + offset));
  }
}

void PainterContext::Rectangle(const Rect& rect) {
  if (rect.IsEmpty()) return;
  if (!brush_.hollow) {
    painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                      ToQColor(brush_.color));
  }
  if (pen_.style == PenStyle::Null) return;
  const QColor color = ToQColor(pen_.color);
  const int w = std::max(1, pen_.width);
  if (pen_.style == PenStyle::InsideFrame) {
    const int bandW = std::min(w, rect.Width());
    const int bandH = std::min(w, rect.Height());
    painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), bandH), color);
    painter_.fillRect(QRect(rect.left, rect.bottom - bandH, rect.Width(), bandH), color);
    painter_.fillRect(QRect(rect.left, rect.top, bandW, rect.Height()), color);
    painter_.fillRect(QRect(rect.right - bandW, rect.top, bandW, rect.Height()), color);
    return;
  }
  // A solid pen is centred on the outline's pixels (the first and last row and column), so
  // a wide pen reaches as far outside the rectangle as inside and neighbours sharing an edge
  // share one line.
  const int half = w / 2;
  const int left = rect.left - half;
  const int top = rect.top - half;
  const int right = rect.right - 1 - half;    // first column of the right edge's band
  const int bottom = rect.bottom - 1 - half;  // first row of the bottom edge's band
  const int spanW = right + w - left;
  const int spanH = bottom + w - top;
  painter_.fillRect(QRect(left, top, spanW, w), color);
  painter_.fillRect(QRect(left, bottom, spanW, w), color);
  painter_.fillRect(QRect(left, top, w, spanH), color);
  painter_.fillRect(QRect(right, top, w, spanH), color);
}

void PainterContext::FillRect(const Rect& rect, ColorRef color) {
  if (rect.IsEmpty()) return;
  painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(color));
}

void PainterContext::DrawFocusRect(const Rect& rect) {
  if (rect.IsEmpty()) return;
  QPen pen(Qt::black);
  pen.setStyle(Qt::DotLine);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

const QFont& PainterContext::CurrentQFont() {
  if (!fontReady_) {
    qfont_ = MakeFont(font_, painter_.device());
    fontReady_ = true;
  }
  return qfont_;
}

void PainterContext::TextOut(int x, int y, std::string_view text) {
  const QString s = ToQString(text);
  painter_.setFont(CurrentQFont());
  const QFontMetrics metrics(CurrentQFont(), painter_.device());
  const QRect box(x, y, metrics.horizontalAdvance(s), metrics.height());
  if (bkMode_ == BkMode::Opaque) painter_.fillRect(box, ToQColor(bkColor_));
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, s);
}

int PainterContext::DrawText(std::string_view text, Rect& rect, unsigned format) {
  const QString s = ToQString(text);
  painter_.setFont(CurrentQFont());
  const QFontMetrics metrics(CurrentQFont(), painter_.device());
  const int flags = QtAlignment(format);
  const QRect box(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  // Without a width to wrap in, measuring takes the text's natural extent.
  const QRect measureBox =
      (format & dt::kWordBreak) ? QRect(box.left(), box.top(), std::max(1, box.width()), 1 << 24)
                                : QRect(box.left(), box.top(), 1 << 24, 1 << 24);
  const QRect needed = metrics.boundingRect(measureBox, flags & ~(Qt::AlignHCenter | Qt::AlignRight |
                                                                  Qt::AlignVCenter | Qt::AlignBottom),
                                            s);
  // One line is one text cell high, as GetTextExtent and GetTextMetrics tell.
  const bool oneLine = format & dt::kSingleLine;
  const int height =
      s.isEmpty() ? 0 : oneLine ? metrics.height() : std::max(needed.height(), metrics.height());
  if (format & dt::kCalcRect) {
    rect.right = rect.left + needed.width();
    rect.bottom = rect.top + height;
    return height;
  }
  painter_.save();
  // The background is clipped with the text: it never covers what lies beyond the rectangle.
  if (!(format & dt::kNoClip)) painter_.setClipRect(box, Qt::IntersectClip);
  if (bkMode_ == BkMode::Opaque && !s.isEmpty()) {
    painter_.fillRect(oneLine ? TextCell(box, flags, needed.width(), height)
                              : metrics.boundingRect(box, flags, s),
                      ToQColor(bkColor_));
  }
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(box, flags, s);
  painter_.restore();
  return height;
}

TextMetrics PainterContext::GetTextMetrics() {
  const QFontMetrics m(CurrentQFont(), painter_.device());
  return {m.height(),           m.ascent(),   m.descent(),
          m.leading(),          m.averageCharWidth(), m.maxWidth(),
          std::max(0, -m.minRightBearing())};
}

Size PainterContext::GetTextExtent(std::string_view text) {
  const QFontMetrics m(CurrentQFont(), painter_.device());
  return {m.horizontalAdvance(ToQString(text)), m.height()};
}

const Palette* PainterContext::SelectPalette(const Palette* palette, bool background) {
  return std::exchange(palette_, palette);
}

int PainterContext::SetStretchBltMode(int mode) { return std::exchange(stretchMode_, mode); }
