// Where a dialog goes on the screen: a template's place is relative to its parent's client
// area and may lie partly off the screen (above it, for a main window at the top of the screen).
#pragma once

#include <QPoint>
#include <QRect>

// The top-left corner that moves window the least so that it lies wholly inside screen; a
// window larger than the screen keeps its top-left corner (and so its caption) on it.
QPoint PlaceOnScreen(const QRect& window, const QRect& screen);
