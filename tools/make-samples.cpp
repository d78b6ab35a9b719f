// Writes a handful of sample photos of its own making into a folder, in all three formats:
// make-samples DIR. Among them are an interlaced GIF and one large JPEG.
#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "fixtures/bmp_fixture.h"
#include "fixtures/gif_writer.h"

namespace {

// Fills a ridge that runs from the left edge past the right one. Peaks stand 10 to 35% of h above
// baseY and the dips between them at most 5%, so with h 3000 and baseY 1860 a peak's y lies
// between 810 and 1560. The fixed seed gives the same ridge on every run.
void Mountains(QPainter& p, int w, int h, int baseY, int peaks, QColor color, quint32 seed) {
  QRandomGenerator random(seed);
  QPainterPath path;
  path.moveTo(0, h);
  path.lineTo(0, baseY);
  const double step = double(w) / peaks;
  // One step more than peaks, so the outline leaves the picture before it drops to the bottom
  // corner: with w 4000 and 5 peaks the last dip is at x 4800, and the painter clips the rest.
  for (int i = 0; i <= peaks; ++i) {
    const double x = i * step;
    const double top = baseY - h * (0.1 + 0.25 * random.generateDouble());
    path.lineTo(x + step / 2, top);
    path.lineTo(x + step, baseY - h * 0.05 * random.generateDouble());
  }
  path.lineTo(w, h);
  path.closeSubpath();
  p.fillPath(path, color);
}

QImage Landscape(int w, int h, QColor skyTop, QColor skyBottom, QColor sun, bool lake) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, h * 0.7);
  sky.setColorAt(0, skyTop);
  sky.setColorAt(1, skyBottom);
  p.fillRect(image.rect(), sky);
  QRadialGradient glow(w * 0.7, h * 0.3, h * 0.25);
  glow.setColorAt(0, sun);
  glow.setColorAt(0.2, sun);
  // The sun's own colour at alpha 0, so the glow fades without a dark rim. Past its radius the
  // gradient keeps this last stop, which leaves the sky there as it was.
  glow.setColorAt(1, QColor(sun.red(), sun.green(), sun.blue(), 0));
  p.fillRect(image.rect(), glow);
  // Painted from far to near: the second ridge covers the foot of the first, and the water or
  // meadow from 0.72 h down covers the foot of both.
  Mountains(p, w, h, int(h * 0.62), 5, skyBottom.darker(220), 7);
  Mountains(p, w, h, int(h * 0.70), 8, QColor(40, 80, 60), 11);
  if (lake) {
    QLinearGradient water(0, h * 0.72, 0, h);
    water.setColorAt(0, skyBottom.darker(130));
    water.setColorAt(1, skyTop.darker(160));
    p.fillRect(QRectF(0, h * 0.72, w, h * 0.28), water);
    p.setPen(QPen(QColor(255, 255, 255, 60), std::max(1, h / 400)));
    // Streaks from 0.74 h to 0.974 h, all on the water. The remainders by 5 and 7 shift the two
    // ends out of step, so a pair of ends recurs only after 35 lines.
    for (int i = 0; i < 40; ++i) {
      const double y = h * (0.74 + 0.006 * i);
      p.drawLine(QPointF(w * 0.55 + (i % 5) * w * 0.01, y), QPointF(w * 0.8 - (i % 7) * w * 0.01, y));
    }
  } else {
    QLinearGradient meadow(0, h * 0.72, 0, h);
    meadow.setColorAt(0, QColor(90, 150, 60));
    meadow.setColorAt(1, QColor(40, 100, 30));
    p.fillRect(QRectF(0, h * 0.72, w, h * 0.28), meadow);
    QRandomGenerator random(3);
    for (int i = 0; i < 300; ++i) {
      const QColor flower = QColor::fromHsv(int(random.bounded(360)), 160, 255);
      p.setBrush(flower);
      p.setPen(Qt::NoPen);
      const double x = random.bounded(double(w));
      const double y = h * 0.74 + random.bounded(h * 0.25);
      p.drawEllipse(QPointF(x, y), w / 300.0 + 1, w / 300.0 + 1);
    }
  }
  return image;
}

QImage Rings(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double d1 = std::hypot(x - w * 0.3, y - h * 0.4) / 18.0;
      const double d2 = std::hypot(x - w * 0.7, y - h * 0.6) / 23.0;
      // The sines add up to -2 to 2, which becomes 0 to 360. The remainder turns 360 into 0, as
      // fromHsv takes hues up to 359 only.
      const int hue = int((std::sin(d1) + std::sin(d2) + 2) * 90) % 360;
      line[x] = QColor::fromHsv(hue, 170, 230).rgb();
    }
  }
  return image;
}

QImage Tiles(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  const int size = 40;
  for (int y = 0; y < h; y += size) {
    for (int x = 0; x < w; x += size) {
      const int hue = (x * 3 + y * 2) % 360;
      p.fillRect(x, y, size, size, QColor::fromHsv(hue, 120, 240));
      p.fillRect(x + 8, y + 8, size - 16, size - 16, QColor::fromHsv((hue + 180) % 360, 160, 200));
    }
  }
  return image;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

bool WriteGifFile(const QImage& picture, bool interlaced, const std::string& path) {
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  GifFixture gif;
  gif.width = indexed.width();
  gif.height = indexed.height();
  // Copied in table order, because the pixels below are indices into it.
  for (QRgb c : indexed.colorTable()) gif.globalTable.push_back({uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c))});
  gif.interlaced = interlaced;
  gif.pixels.reserve(std::size_t(gif.width) * gif.height);
  for (int y = 0; y < gif.height; ++y) {
    // Scan lines of a QImage are padded to four bytes, so only the first width bytes of each are
    // pixels.
    const uchar* line = indexed.constScanLine(y);
    gif.pixels.insert(gif.pixels.end(), line, line + gif.width);
  }
  const auto bytes = WriteGif(gif);
  return WriteBytes(path, std::string(bytes.begin(), bytes.end()));
}

bool WriteIndexedBmp(const QImage& picture, const std::string& path) {
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  BmpFixture bmp;
  bmp.width = indexed.width();
  bmp.height = indexed.height();
  bmp.bitCount = 8;
  // Drops the alpha byte: 0xFF102030 becomes 0x102030.
  for (QRgb c : indexed.colorTable()) bmp.colors.push_back(c & 0xFFFFFF);
  // The dithered picture may use fewer colours than an 8-bit palette holds; black fills the rest.
  bmp.colors.resize(256, 0);
  // BMP stores the bottom row first.
  for (int y = indexed.height() - 1; y >= 0; --y) {
    std::string row(reinterpret_cast<const char*>(indexed.constScanLine(y)), std::size_t(indexed.width()));
    row.resize(bmp.Stride(), '\0');
    bmp.rows += row;
  }
  return WriteBytes(path, bmp.File());
}

}  // namespace

int main(int argc, char** argv) {
  // Made before the arguments are counted, as QApplication takes Qt's own options out of argc and
  // argv.
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-samples DIR\n");
    return 2;
  }
  // The folder must exist already; neither QImage::save nor std::ofstream makes one.
  const std::string dir = std::string(argv[1]) + "/";
  bool ok = true;
  // &= does not short-circuit, so after a failure the remaining samples are still written, and one
  // message at the end covers them all.
  ok &= Landscape(4000, 3000, QColor(40, 90, 170), QColor(250, 190, 120), QColor(255, 240, 200), true)
            .save(QString::fromStdString(dir + "alpine-lake.jpg"), "JPG", 90);
  ok &= Landscape(1600, 1200, QColor(20, 20, 70), QColor(230, 110, 60), QColor(255, 200, 80), false)
            .save(QString::fromStdString(dir + "evening-meadow.jpg"), "JPG", 90);
  ok &= WriteGifFile(Landscape(800, 600, QColor(90, 160, 230), QColor(200, 230, 250),
                               QColor(255, 255, 220), false),
                     true, dir + "spring-meadow.gif");
  ok &= WriteGifFile(Tiles(640, 480), false, dir + "tiles.gif");
  ok &= Landscape(1024, 768, QColor(10, 30, 60), QColor(80, 200, 160), QColor(200, 255, 220), true)
            .save(QString::fromStdString(dir + "northern-lake.bmp"), "BMP");
  ok &= WriteIndexedBmp(Rings(800, 600), dir + "rings.bmp");
  if (!ok) {
    std::fprintf(stderr, "make-samples: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
