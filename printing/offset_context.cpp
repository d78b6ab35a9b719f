#include "printing/offset_context.h"

#include "platform/drawing/device_bitmap.h"

int OffsetContext::DrawText(std::string_view text, Rect& rect, unsigned format) {
  Rect moved = Moved(rect);
  const int height = inner_.DrawText(text, moved, format);
  rect = {moved.left - offset_.x, moved.top - offset_.y, moved.right - offset_.x,
          moved.bottom - offset_.y};
  return height;
}

std::unique_ptr<DeviceBitmap> OffsetContext::CreateDIBitmap(std::span<const std::uint8_t> packedDib) {
  return inner_.CreateDIBitmap(packedDib);
}
