// Bitmap resources: the program's own .bmp files embedded as ":/bitmaps/NAME.bmp".
#pragma once

#include <QPixmap>

// The bitmap resource NAME; a null pixmap when there is none.
QPixmap LoadBitmapResource(const char* name);
