/*
 * Scales template rectangles to pixels by the dialog font's measured size.
 */
#include "platform/dialogs/dialog_units.h"

#include <QFont>
#include <QFontMetrics>

namespace {
// value * numerator / denominator rounded half away from zero, without overflow for the
// magnitudes of a template.
int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  // Half the denominator is added to the magnitude: 6 / 4 becomes (6 + 2) / 4 = 2, and -6 / 4
  // becomes -2.
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}
}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Integer rounding to nearest: 338 pixels give 13, then (13 + 1) / 2 = 7 for an average of 6.5.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

Rect DialogUnitsToPixels(const DialogUnitRect& place, DialogBaseUnits base) {
  const int left = MulDiv(place.x, base.x, 4);
  const int top = MulDiv(place.y, base.y, 8);
  // Sizes are rounded apart from the origin, so with base x 6, x = 1 and cx = 1 end at 2 + 2 = 4,
  // not 3.
  return {left, top, left + MulDiv(place.cx, base.x, 4), top + MulDiv(place.cy, base.y, 8)};
}
