// Bitmap resources: the program's own .bmp files embedded as ":/bitmaps/NAME.bmp", read as
// packed bitmaps and drawn by the program's own bitmap drawing.
#pragma once

#include <QPixmap>

#include <cstdint>
#include <vector>

// The resource's packed bitmap (the file after its 14-byte header), or empty when there is no
// such resource or it is not a bitmap that can be drawn.
std::vector<std::uint8_t> LoadBitmapResourceBlock(const char* name);

// The bitmap resource NAME as a pixmap; a null pixmap when there is none.
QPixmap LoadBitmapResource(const char* name);
