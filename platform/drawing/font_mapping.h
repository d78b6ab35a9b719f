// Turns the program's font requests (old face names, GDI cell heights) into installed Qt fonts.
#pragma once

#include <QFont>

#include "platform/drawing/drawing_context.h"

class QPaintDevice;

// The installed family that stands for a face name of the old desktop. Asking Qt for a family
// that is not installed makes it populate its aliases, which costs most of a second.
QString MapFaceName(const std::string& face);

// A font whose line height on device equals request.height (a cell height), or whose character
// height is -request.height when it is negative.
QFont MakeFont(const FontSpec& request, QPaintDevice* device);
