// Dialog units to pixels, from the dialog font's base units.
#pragma once

#include "platform/dialogs/dialog_template.h"
#include "platform/drawing/geometry.h"

class QFont;

// The dialog font's average character width and its height in pixels.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
  friend bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// The average width is that of the 52 letters A to Z and a to z, rounded.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// Each of x, y, cx and cy mapped on its own (x * base x / 4, y * base y / 8, rounded to the
// nearest pixel), as the controls of a template are placed.
Rect DialogUnitsToPixels(const DialogUnitRect& place, DialogBaseUnits base);
