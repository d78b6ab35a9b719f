// The analogue clock's face: a white dial ringed in blue, with minute and hour marks and the
// numerals 1 to 12. Each numeral sits inside the ring of hour marks at the same distance from
// it, so the wide numerals 10 to 12 have the room the others have. The face is drawn at any
// resolution: the bitmap resource at 128 by 128 pixels, and finer for high-resolution screens.
#pragma once

#include <QPixmap>
#include <QRectF>

#include <array>

class QPainter;

inline constexpr int kClockFaceSide = 128;

// Draws the face in face units (0 to 128 each way) with painter's transform.
void DrawClockFace(QPainter& painter);
// The ink boxes of the numerals 1 to 12, in face units.
std::array<QRectF, 12> ClockNumeralBoxes();
// The face in ratio x ratio device pixels per face unit, with that device pixel ratio.
QPixmap ClockFaceAt(int ratio);
