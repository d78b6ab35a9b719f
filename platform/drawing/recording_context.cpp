/*
 * Appends a DrawCall for each drawing, selecting or bitmap call and paints nothing. The select and
 * set methods also swap the new value into the context and hand back the old one, so callers can
 * restore what they replaced. Of that state only the font shapes later answers: CellHeightOf turns
 * it into the cell height from which metrics, extents and DrawText's layout follow. GetTextMetrics
 * and GetTextExtent leave no record, so measuring does not disturb the list of calls.
 */
#include "platform/drawing/recording_context.h"

#include <algorithm>
#include <utility>

#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/palette.h"

namespace {

// The lines are views into text and last no longer than its characters. A closing newline yields a
// final empty line, so "a\r\nb\n" gives "a", "b" and "", and empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

RecordingContext::RecordingContext(Size deviceSize, Size pixelsPerInch)
    : size_(deviceSize), ppi_(pixelsPerInch) {}

// Returns copies in call order, which stay valid after ClearCalls; the name has to match exactly.
std::vector<DrawCall> RecordingContext::CallsNamed(std::string_view op) const {
  std::vector<DrawCall> found;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
               [op](const DrawCall& c) { return c.op == op; });
  return found;
}

void RecordingContext::Record(std::string op, std::vector<long long> args, std::string text) {
  calls_.push_back({std::move(op), std::move(args), std::move(text)});
}

int RecordingContext::CellHeightOf(const FontSpec& font) {
  if (font.height > 0) return font.height;
  // A negative height is the character height without leading, so a fifth is added, at least 1:
  // -20 gives 24 and -3 gives 4.
  if (font.height < 0) return -font.height + std::max(1, -font.height / 5);
  return 16;
}

Pen RecordingContext::SelectPen(const Pen& pen) {
  Record("SelectPen", {static_cast<long long>(pen.style), pen.width, pen.color});
  return std::exchange(pen_, pen);
}

Brush RecordingContext::SelectBrush(const Brush& brush) {
  Record("SelectBrush", {brush.hollow ? 1 : 0, brush.color});
  return std::exchange(brush_, brush);
}

FontSpec RecordingContext::SelectFont(const FontSpec& font) {
  Record("SelectFont", {font.height, font.weight, font.italic ? 1 : 0}, font.face);
  return std::exchange(font_, font);
}

ColorRef RecordingContext::SetTextColor(ColorRef color) {
  Record("SetTextColor", {color});
  return std::exchange(textColor_, color);
}

ColorRef RecordingContext::SetBkColor(ColorRef color) {
  Record("SetBkColor", {color});
  return std::exchange(bkColor_, color);
}

BkMode RecordingContext::SetBkMode(BkMode mode) {
  Record("SetBkMode", {static_cast<long long>(mode)});
  return std::exchange(bkMode_, mode);
}

void RecordingContext::MoveTo(int x, int y) { Record("MoveTo", {x, y}); }
void RecordingContext::LineTo(int x, int y) { Record("LineTo", {x, y}); }

void RecordingContext::Rectangle(const Rect& r) {
  Record("Rectangle", {r.left, r.top, r.right, r.bottom});
}

void RecordingContext::FillRect(const Rect& r, ColorRef color) {
  Record("FillRect", {r.left, r.top, r.right, r.bottom, color});
}

void RecordingContext::DrawFocusRect(const Rect& r) {
  Record("DrawFocusRect", {r.left, r.top, r.right, r.bottom});
}

void RecordingContext::TextOut(int x, int y, std::string_view text) {
  Record("TextOut", {x, y}, std::string(text));
}

int RecordingContext::DrawText(std::string_view text, Rect& rect, unsigned format) {
  const int cell = CellHeightOf(font_);
  // On a single line, newline characters stay in the text and count towards its width.
  const auto lines = (format & dt::kSingleLine) ? std::vector<std::string_view>{text} : SplitLines(text);
  int widest = 0;
  for (auto line : lines) widest = std::max(widest, GetTextExtent(line).cx);
  // Empty text still counts as one line here, so its zero height needs a case of its own.
  const int height = text.empty() ? 0 : cell * int(lines.size());
  // Recorded before rect is changed, so the arguments show the rectangle the caller passed in.
  Record("DrawText", {rect.left, rect.top, rect.right, rect.bottom, format}, std::string(text));
  // With a 20-high cell, "ab\ncde" is 30 wide and 40 high, so a rect at (5, 7) ends at (35, 47).
  // Without this flag rect stays as it was.
  if (format & dt::kCalcRect) {
    rect.right = rect.left + widest;
    rect.bottom = rect.top + height;
  }
  return height;
}

TextMetrics RecordingContext::GetTextMetrics() {
  const int cell = CellHeightOf(font_);
  const int ascent = cell * 4 / 5;
  const int ave = std::max(1, cell / 2);
  // Descent is the remainder, so both parts add up to the cell despite rounding: 24 splits into 19
  // and 5.
  return {cell, ascent, cell - ascent, 0, ave, std::max(1, cell)};
}

Size RecordingContext::GetTextExtent(std::string_view text) {
  const int cell = CellHeightOf(font_);
  // Counts bytes, not characters, so a two-byte UTF-8 letter is two cells wide.
  return {int(text.size()) * std::max(1, cell / 2), cell};
}

const Palette* RecordingContext::SelectPalette(const Palette* palette, bool background) {
  // -1 marks a null palette, as 0 is the count of an empty one.
  Record("SelectPalette", {palette ? static_cast<long long>(palette->Entries().size()) : -1, background ? 1 : 0});
  return std::exchange(palette_, palette);
}

unsigned RecordingContext::RealizePalette() {
  Record("RealizePalette", {});
  return 0;
}

int RecordingContext::SetStretchBltMode(int mode) {
  Record("SetStretchBltMode", {mode});
  return std::exchange(stretchMode_, mode);
}

int RecordingContext::StretchDIBits(const Rect& d, const Rect& s, std::span<const std::uint8_t> dib,
                                    std::uint32_t rasterOp) {
  Record("StretchDIBits", {d.left, d.top, d.right, d.bottom, s.left, s.top, s.right, s.bottom,
                           rasterOp, static_cast<long long>(dib.size())});
  // The bytes are not parsed, so the whole source height is returned even where it reaches past
  // the picture.
  return s.Height();
}

std::unique_ptr<DeviceBitmap> RecordingContext::CreateDIBitmap(std::span<const std::uint8_t> dib) {
  Record("CreateDIBitmap", {static_cast<long long>(dib.size())});
  // Keeps the reads below, up to byte 11, inside the data; the call is on record even when null is
  // returned.
  if (dib.size() < 40) return nullptr;
  auto le32 = [&](std::size_t at) {
    // The top byte is widened to unsigned first, since shifting it into the sign bit of an int
    // could overflow.
    return std::int32_t(dib[at] | (dib[at + 1] << 8) | (dib[at + 2] << 16) | (std::uint32_t(dib[at + 3]) << 24));
  };
  const int width = le32(4);
  const int height = le32(8);
  // A negative height, the mark of a top-down bitmap, gives null too.
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  return std::make_unique<DeviceBitmap>(dib, width, height);
}

void RecordingContext::BitBlt(const Rect& d, const DeviceBitmap& source, Point origin,
                              std::uint32_t rasterOp) {
  Record("BitBlt", {d.left, d.top, d.right, d.bottom, origin.x, origin.y, rasterOp});
}
