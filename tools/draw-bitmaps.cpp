// Draws the program's own bitmap resources (control-bar buttons, clock face, icon) and writes
// them as indexed BMP files: draw-bitmaps DIR. The files are kept in resources/bitmaps/.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/clock_face.h"
#include "fixtures/bmp_fixture.h"

namespace {

// The 16 colours of the classic VGA palette, for the 16-colour resources.
const QVector<QRgb> kVga16{qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
                           qRgb(128, 128, 0),   qRgb(0, 0, 128),   qRgb(128, 0, 128),
                           qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(128, 128, 128),
                           qRgb(255, 0, 0),     qRgb(0, 255, 0),   qRgb(255, 255, 0),
                           qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
                           qRgb(255, 255, 255)};

// Writes an indexed image as an uncompressed BMP of 4 or 8 bits per pixel.
bool WriteIndexedBmp(const QImage& image, int bits, const std::string& path) {
  BmpFixture bmp;
  bmp.width = image.width();
  bmp.height = image.height();
  bmp.bitCount = std::uint16_t(bits);
  for (QRgb c : image.colorTable()) bmp.colors.push_back(c & 0xFFFFFF);
  bmp.colors.resize(bits == 4 ? 16 : 256, 0);
  for (int y = image.height() - 1; y >= 0; --y) {
    std::string row(bmp.Stride(), '\0');
    const uchar* line = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (bits == 8) row[x] = char(line[x]);
      else row[x / 2] = char(row[x / 2] | ((x % 2 == 0) ? (line[x] << 4) : line[x]));
    }
    bmp.rows += row;
  }
  const std::string file = bmp.File();
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), std::streamsize(file.size()));
  return bool(out);
}

QImage ToIndexed(const QImage& image, int bits) {
  if (bits == 4) {
    return image.convertToFormat(QImage::Format_Indexed8, kVga16, Qt::ThresholdDither);
  }
  return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QImage Canvas(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  return image;
}

// A raised button face 50 x 40 with a light top-left and a dark bottom-right edge.
void ButtonFace(QPainter& p) {
  p.setPen(Qt::white);
  p.drawLine(0, 0, 48, 0);
  p.drawLine(0, 0, 0, 38);
  p.setPen(QColor(128, 128, 128));
  p.drawLine(1, 38, 48, 38);
  p.drawLine(48, 1, 48, 38);
  p.setPen(Qt::black);
  p.drawLine(0, 39, 49, 39);
  p.drawLine(49, 0, 49, 39);
}

void Arrow(QPainter& p, bool right) {
  QPainterPath path;
  if (right) {
    path.moveTo(14, 12); path.lineTo(26, 12); path.lineTo(26, 6); path.lineTo(38, 20);
    path.lineTo(26, 34); path.lineTo(26, 28); path.lineTo(14, 28);
  } else {
    path.moveTo(36, 12); path.lineTo(24, 12); path.lineTo(24, 6); path.lineTo(12, 20);
    path.lineTo(24, 34); path.lineTo(24, 28); path.lineTo(36, 28);
  }
  path.closeSubpath();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, QColor(0, 0, 160));
  p.setPen(QPen(Qt::black, 1));
  p.drawPath(path);
}

// A small framed landscape photo in the rectangle.
void MiniPhoto(QPainter& p, QRect r) {
  p.fillRect(r, QColor(120, 180, 255));
  QPainterPath hill;
  hill.moveTo(r.left(), r.bottom());
  hill.lineTo(r.left(), r.top() + r.height() * 2 / 3);
  hill.quadTo(r.center().x(), r.top() + r.height() / 3, r.right(), r.top() + r.height() * 3 / 4);
  hill.lineTo(r.right(), r.bottom());
  hill.closeSubpath();
  p.fillPath(hill, QColor(0, 140, 0));
  p.setBrush(QColor(255, 255, 0));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(r.right() - r.width() / 4, r.top() + r.height() / 4), 2, 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QColor(255, 255, 255));
  p.drawRect(r.adjusted(-1, -1, 0, 0));
}

void MiniCalendar(QPainter& p, QRect r) {
  p.fillRect(r, Qt::white);
  p.fillRect(QRect(r.left(), r.top(), r.width(), 3), QColor(0, 0, 255));
  p.setPen(QColor(0, 0, 255));
  for (int y = r.top() + 5; y < r.bottom(); y += 3) {
    for (int x = r.left() + 1; x < r.right(); x += 3) p.drawPoint(x, y);
  }
  p.setPen(QColor(0, 0, 128));
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

void MiniClock(QPainter& p, QPoint c, int radius) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(0, 0, 128), 1));
  p.drawEllipse(c, radius, radius);
  p.drawLine(c, c + QPoint(0, -radius + 2));
  p.drawLine(c, c + QPoint(radius - 3, 0));
  p.setRenderHint(QPainter::Antialiasing, false);
}

void MiniList(QPainter& p, QRect r) {
  p.fillRect(r, QColor(224, 224, 224));
  p.setPen(QColor(0, 0, 255));
  for (int y = r.top() + 2; y < r.bottom() - 1; y += 3) p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

QImage Button(int kind) {
  QImage image = Canvas(50, 40);
  QPainter p(&image);
  ButtonFace(p);
  const QRect inner(6, 5, 38, 30);
  switch (kind) {
    case 1: Arrow(p, true); break;
    case 2: Arrow(p, false); break;
    case 6:  // add a schedule entry: a page with a plus
    case 7: {  // delete a schedule entry: a page with a cross
      p.fillRect(QRect(13, 6, 22, 28), Qt::white);
      p.setPen(Qt::black);
      p.drawRect(QRect(13, 6, 21, 27));
      p.setPen(QColor(0, 0, 255));
      for (int y = 11; y < 30; y += 4) p.drawLine(16, y, 31, y);
      p.setRenderHint(QPainter::Antialiasing);
      if (kind == 6) {
        p.setPen(QPen(QColor(0, 150, 0), 4));
        p.drawLine(33, 20, 33, 34);
        p.drawLine(26, 27, 40, 27);
      } else {
        p.setPen(QPen(QColor(200, 0, 0), 4));
        p.drawLine(27, 21, 39, 33);
        p.drawLine(39, 21, 27, 33);
      }
      break;
    }
    case 8:  // photo frame with clock and calendar
      MiniPhoto(p, QRect(6, 6, 18, 28));
      MiniClock(p, QPoint(35, 13), 7);
      MiniCalendar(p, QRect(27, 23, 17, 11));
      break;
    case 9:  // photo with the calendar at the bottom right
      MiniPhoto(p, inner);
      MiniCalendar(p, QRect(30, 24, 14, 11));
      break;
    case 10:  // photo frame with calendar and schedule
      MiniPhoto(p, QRect(6, 6, 18, 28));
      MiniCalendar(p, QRect(27, 6, 17, 12));
      MiniList(p, QRect(27, 21, 17, 13));
      break;
    case 11: {  // original form: a picture larger than its frame, cut
      p.setPen(QPen(Qt::black, 1, Qt::DashLine));
      MiniPhoto(p, QRect(8, 7, 34, 26));
      p.setPen(QPen(QColor(200, 0, 0), 2));
      p.drawRect(QRect(8, 7, 20, 16));
      p.setFont(QFont(QStringLiteral("DejaVu Sans"), 6, QFont::Bold));
      p.setPen(Qt::black);
      p.drawText(QRect(28, 22, 16, 12), Qt::AlignCenter, QStringLiteral("1:1"));
      break;
    }
    case 12: {  // fit: a picture with arrows to its frame's corners
      MiniPhoto(p, QRect(13, 11, 24, 18));
      p.setPen(QPen(QColor(0, 0, 0), 1));
      p.drawRect(QRect(6, 5, 37, 29));
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(QColor(200, 0, 0), 2));
      p.drawLine(12, 10, 8, 7);
      p.drawLine(37, 10, 41, 7);
      p.drawLine(12, 29, 8, 32);
      p.drawLine(37, 29, 41, 32);
      break;
    }
    default: break;
  }
  return image;
}

// The analogue clock face, 128 x 128, as the clock control draws it finer at higher scales.
QImage ClockFace() { return ClockFaceAt(1).toImage().convertToFormat(QImage::Format_RGB32); }

// The program icon, 32 x 32: a framed photo over a calendar page.
QImage Icon() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  QPainter p(&image);
  p.fillRect(QRect(1, 1, 30, 30), QColor(128, 64, 0));
  MiniPhoto(p, QRect(4, 4, 24, 15));
  MiniCalendar(p, QRect(4, 21, 24, 8));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-bitmaps DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  struct Output { std::string name; QImage image; int bits; };
  const std::vector<Output> outputs{
      {"button-next-1.bmp", Button(1), 8},
      {"button-previous-2.bmp", Button(2), 8},
      {"button-add-schedule-6.bmp", Button(6), 8},
      {"button-delete-schedule-7.bmp", Button(7), 8},
      {"button-style-clock-calendar-8.bmp", Button(8), 4},
      {"button-style-calendar-corner-9.bmp", Button(9), 4},
      {"button-style-calendar-schedule-10.bmp", Button(10), 4},
      {"button-format-original-11.bmp", Button(11), 4},
      {"button-format-fit-12.bmp", Button(12), 4},
      {"clock-face-18.bmp", ClockFace(), 4},
      {"icon-1.bmp", Icon(), 8},
  };
  for (const auto& out : outputs) {
    if (!WriteIndexedBmp(ToIndexed(out.image, out.bits), out.bits, dir + out.name)) {
      std::fprintf(stderr, "cannot write %s\n", (dir + out.name).c_str());
      return 1;
    }
  }
  // The desktop's menu entry takes a PNG icon.
  if (!Icon().scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation)
           .save(QString::fromStdString(dir + "../desktop/solvenna.png"), "PNG")) {
    std::fprintf(stderr, "cannot write the desktop icon\n");
    return 1;
  }
  return 0;
}
