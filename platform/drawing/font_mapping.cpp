#include "platform/drawing/font_mapping.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>

#include <cmath>
#include <map>
#include <tuple>

namespace {

bool EqualsNoCase(const std::string& a, const char* b) {
  return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The order of families is the order of preference; the first one installed wins, whatever its
// case.
QString FirstInstalled(std::initializer_list<const char*> families, const QString& fallback) {
  const QStringList installed = QFontDatabase::families();
  for (const char* family : families) {
    if (installed.contains(QLatin1String(family), Qt::CaseInsensitive)) return QLatin1String(family);
  }
  return fallback;
}

}  // namespace

QString MapFaceName(const std::string& face) {
  // Entries are never renewed, so a later change of the application font does not reach a face
  // already looked up.
  static std::map<std::string, QString> cache;
  if (auto it = cache.find(face); it != cache.end()) return it->second;
  const QString uiFamily = QApplication::font().family();
  QString family;
  if (face.empty() || EqualsNoCase(face, "MS Sans Serif") || EqualsNoCase(face, "System")) {
    family = uiFamily;
  } else if (EqualsNoCase(face, "Helv") || EqualsNoCase(face, "Arial")) {
    family = FirstInstalled({"DejaVu Sans", "Liberation Sans", "Noto Sans"}, uiFamily);
  } else if (EqualsNoCase(face, "Marquee Engraved")) {
    family = FirstInstalled({"Marquee Engraved", "DejaVu Serif", "Liberation Serif"}, uiFamily);
  } else if (EqualsNoCase(face, "Times New Roman") || EqualsNoCase(face, "Tms Rmn")) {
    family = FirstInstalled({"DejaVu Serif", "Liberation Serif"}, uiFamily);
  } else {
    family = FirstInstalled({face.c_str()}, uiFamily);
  }
  cache.emplace(face, family);
  return family;
}

QFont MakeFont(const FontSpec& request, QPaintDevice* device) {
  QFont font(MapFaceName(request.face));
  font.setWeight(request.weight >= kFwBold ? QFont::Bold : QFont::Normal);
  font.setItalic(request.italic);
  // A decorative face that is not installed falls back to bold italic.
  if (EqualsNoCase(request.face, "Marquee Engraved") &&
      !QFontDatabase::families().contains(QLatin1String("Marquee Engraved"))) {
    font.setWeight(QFont::Bold);
    font.setItalic(true);
  }
  font.setStyleStrategy(QFont::NoSubpixelAntialias);

  const int dpi = device ? device->logicalDpiY() : 96;
  int cellHeight = request.height;
  // Height 0 means a 16-pixel cell at 96 dpi, so 32 at 192 dpi.
  if (cellHeight == 0) cellHeight = std::max(1, 16 * dpi / 96);
  if (cellHeight < 0) {
    // A character height is the pixel size itself and needs no ratio.
    font.setPixelSize(std::max(1, -cellHeight));
    return font;
  }
  // The ratio of line height to pixel size is a property of the family and style; measure it
  // once at a large size and scale.
  using Key = std::tuple<QString, int, bool>;
  static std::map<Key, double> ratios;
  // Built after weight and italic are final, since they are part of what the ratio depends on.
  const Key key{font.family(), font.weight(), font.italic()};
  auto it = ratios.find(key);
  if (it == ratios.end()) {
    QFont probe = font;
    probe.setPixelSize(100);
    const double height = QFontMetricsF(probe).height();
    it = ratios.emplace(key, height > 0 ? height / 100.0 : 1.0).first;
  }
  // Rounded down so the scaled height stays within the cell: with a ratio of 1.17, a cell of 16
  // gives 13 pixels, about 15.2 high. The floor of 1 keeps the size valid for Qt.
  int pixels = std::max(1, int(std::floor(cellHeight / it->second)));
  font.setPixelSize(pixels);
  return font;
}
