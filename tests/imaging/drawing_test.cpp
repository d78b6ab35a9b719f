// Photo drawing on the recording context: the geometry of fitted, original and printed
// drawing, the palette and device bitmap made once, and the memory message.
#include <gtest/gtest.h>

#include "imaging/photo_drawing.h"
#include "platform/drawing/device_bitmap.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/palette.h"
#include "platform/drawing/recording_context.h"
#include "tests/imaging/drawing_photo.h"

namespace {

// Format numbers as passed to Draw. Other values, such as 0 and 7 below, draw like kFit.
constexpr int kFit = 1;
constexpr int kOriginal = 2;
constexpr char kMemoryMessage[] =
    "Not enough memory to display photo,\r\nrestart Windows with fewer application";

using Args = std::vector<long long>;

std::vector<std::string> Ops(const RecordingContext& dc) {
  std::vector<std::string> ops;
  for (const DrawCall& call : dc.Calls()) ops.push_back(call.op);
  return ops;
}

// The call needs at least count arguments, since the end iterator is computed without a check.
// Trailing arguments beyond count are left out of the comparison.
Args Geometry(const DrawCall& call, std::size_t count) {
  return Args(call.args.begin(), call.args.begin() + std::ptrdiff_t(count));
}

}  // namespace

TEST(PhotoDrawing, FittedStretchesTheWholePictureOverTheRectangle) {
  MessageBoxRecorder boxes;
  CodePhoto photo(Picture8(640, 480));
  RecordingContext dc;
  photo.Draw(dc, 0, 0, 5, 5, 315, 395, kFit, rop::kSrcCopy);

  // First drawing: the palette is made and realised for the device bitmap, then the stretch
  // runs with the palette selected in the foreground and colour-on-colour stretching.
  EXPECT_EQ(Ops(dc), (std::vector<std::string>{
                         "SelectPalette", "RealizePalette", "CreateDIBitmap", "SelectPalette",
                         "RealizePalette", "SelectPalette", "RealizePalette", "SetStretchBltMode",
                         "StretchDIBits", "SelectPalette", "RealizePalette"}));
  EXPECT_EQ(dc.CallsNamed("SelectPalette")[0].args, (Args{256, 0}));
  EXPECT_EQ(dc.CallsNamed("SetStretchBltMode")[0].args, (Args{kColorOnColor}));
  // Rectangles are recorded by their edges, not as width and height: 5, 5, 315, 395 covers 310 by
  // 390 pixels, and the source is the full 640 by 480 picture.
  EXPECT_EQ(Geometry(dc.CallsNamed("StretchDIBits")[0], 9),
            (Args{5, 5, 315, 395, 0, 0, 640, 480, rop::kSrcCopy}));
  // The palette selected for the stretch must not stay behind in the context, which belongs to the
  // caller.
  EXPECT_EQ(dc.CurrentPalette(), nullptr);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(PhotoDrawing, OriginalFormCopiesFromTheKeptDeviceBitmap) {
  CodePhoto photo(Picture8(640, 480));
  RecordingContext dc;
  photo.Draw(dc, 0, 0, 5, 5, 315, 395, kOriginal, rop::kSrcCopy);
  ASSERT_EQ(dc.CallsNamed("BitBlt").size(), 1u);
  EXPECT_EQ(dc.CallsNamed("BitBlt")[0].args, (Args{5, 5, 315, 395, 0, 0, rop::kSrcCopy}));
  EXPECT_EQ(dc.CallsNamed("StretchDIBits").size(), 0u);
  ASSERT_NE(photo.Data().deviceBitmap, nullptr);
  // Raw pointers are enough to compare identity later; the photo keeps ownership of both objects.
  const DeviceBitmap* kept = photo.Data().deviceBitmap.get();
  const Palette* palette = photo.Data().palette.get();

  // Later drawings in either form make neither again, and the copy selects no palette.
  dc.ClearCalls();
  photo.Draw(dc, 0, 0, 5, 5, 315, 395, kOriginal, rop::kSrcCopy);
  // The first drawing left the device bitmap in the photo, so a repeat in original form is a
  // single copy.
  EXPECT_EQ(Ops(dc), (std::vector<std::string>{"BitBlt"}));
  photo.Draw(dc, 0, 0, 5, 5, 315, 395, kFit, rop::kSrcCopy);
  EXPECT_EQ(dc.CallsNamed("CreateDIBitmap").size(), 0u);
  EXPECT_EQ(photo.Data().deviceBitmap.get(), kept);
  EXPECT_EQ(photo.Data().palette.get(), palette);
}

TEST(PhotoDrawing, RightAndBottomZeroStandForThePictureSize) {
  // Formats 0 and 7 have no meaning of their own and are expected to take the fitted path, so
  // kOriginal alone leads to BitBlt.
  for (const int format : {kFit, kOriginal, 0, 7}) {
    CodePhoto photo(Picture24(100, 80));
    RecordingContext dc;
    // With right and bottom 0 the rectangle would be empty; the 100 by 80 size of the picture
    // takes their place in both forms.
    photo.Draw(dc, 0, 0, 0, 0, 0, 0, format, rop::kSrcCopy);
    const auto blits = dc.CallsNamed("BitBlt");
    const auto stretches = dc.CallsNamed("StretchDIBits");
    if (format == kOriginal) {
      ASSERT_EQ(blits.size(), 1u);
      EXPECT_EQ(Geometry(blits[0], 4), (Args{0, 0, 100, 80}));
    } else {
      ASSERT_EQ(stretches.size(), 1u) << format;
      EXPECT_EQ(Geometry(stretches[0], 8), (Args{0, 0, 100, 80, 0, 0, 100, 80}));
    }
  }
}

TEST(PhotoDrawing, TopDownPicturesMeasureTheirHeightPositive) {
  // A negative height in the bitmap header means rows stored from the top down. Used unchanged, -2
  // would give a rectangle whose bottom lies above its top; the drawing has to work with 2.
  DibSpec shape{.width = 3, .height = -2, .bitCount = 24};
  CodePhoto photo(MakeDibFromPixels(shape, {1, 2, 3, 4, 5, 6}));
  RecordingContext dc;
  photo.Draw(dc, 0, 0, 0, 0, 0, 0, kFit, rop::kSrcCopy);
  EXPECT_EQ(Geometry(dc.CallsNamed("StretchDIBits")[0], 8), (Args{0, 0, 3, 2, 0, 0, 3, 2}));
}

TEST(PhotoDrawing, TrueColourPhotosNeedNoPaletteAndShowNoMessage) {
  MessageBoxRecorder boxes;
  CodePhoto photo(Picture24(64, 48));
  RecordingContext dc;
  photo.Draw(dc, 0, 0, 0, 0, 320, 200, kFit, rop::kSrcCopy);
  EXPECT_EQ(photo.Data().palette, nullptr);
  EXPECT_EQ(dc.CallsNamed("SelectPalette").size(), 0u);
  EXPECT_EQ(dc.CallsNamed("StretchDIBits").size(), 1u);
  EXPECT_TRUE(boxes.Shown().empty());
  // A result of 1 means that nothing failed, not that a palette exists: at 24 bits there is no
  // colour table and the palette stays null. Callers have to test the pointer before using it.
  EXPECT_EQ(photo.MakePalette(), 1);
}

TEST(PhotoDrawing, PaletteHoldsTheColourTable) {
  // The colours are written as 0xRRGGBB, so 0x102030 becomes the entry red 0x10, green 0x20, blue
  // 0x30, with flags 0. The 18 pixels fill 9 by 2.
  DibSpec shape{.width = 9, .height = 2, .bitCount = 1, .colors = {0x102030, 0xF0E0D0}};
  CodePhoto photo(MakeDibFromPixels(shape, std::vector<std::uint32_t>(18, 1)));
  ASSERT_EQ(photo.MakePalette(), 1);
  ASSERT_NE(photo.Data().palette, nullptr);
  EXPECT_EQ(photo.Data().palette->Entries(),
            (std::vector<PaletteEntry>{{0x10, 0x20, 0x30, 0}, {0xF0, 0xE0, 0xD0, 0}}));
}

TEST(PhotoDrawing, ColourTableEntriesPastTheBlockStayBlack) {
  // biClrUsed claims 4 entries; the block ends inside the second.
  DibSpec shape{.width = 1, .height = 1, .bitCount = 8, .colors = {0x0A0B0C}, .clrUsed = 4};
  // The two bytes 0xCC and 0xDD stand where the second four-byte entry begins. A partly present
  // entry is not taken over: it stays black like the two after it, while the palette keeps the
  // claimed count of 4.
  std::vector<std::uint8_t> dib = MakePackedDib(shape, {0xCC, 0xDD});
  CodePhoto photo(dib);
  ASSERT_EQ(photo.MakePalette(), 1);
  EXPECT_EQ(photo.Data().palette->Entries(),
            (std::vector<PaletteEntry>{{0x0A, 0x0B, 0x0C, 0}, {}, {}, {}}));
}

TEST(PhotoDrawing, NoMemoryForThePaletteIsReportedOnEveryDrawingWhichStillDraws) {
  // The drawing runs inside a paint: it reports the failure and leaves the message to the
  // window, opening no box of its own.
  MessageBoxRecorder boxes;
  CodePhoto photo(Picture8(40, 30));
  RecordingContext dc;
  {
    // Palette creation fails until this object leaves the inner block, so the calls before and
    // after the closing brace differ in that condition alone.
    const ScopedPaletteMemoryFailure noMemory;
    EXPECT_EQ(photo.MakePalette(), 0);
    // The return value carries the failure while the drawing itself goes on without a palette, as
    // the single StretchDIBits and the single BitBlt counted below confirm.
    EXPECT_EQ(photo.Draw(dc, 0, 0, 0, 0, 80, 60, kFit, rop::kSrcCopy),
              PhotoDrawing::kNoPaletteMemory);
    EXPECT_EQ(photo.Draw(dc, 0, 0, 0, 0, 80, 60, kOriginal, rop::kSrcCopy),
              PhotoDrawing::kNoPaletteMemory);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(photo.Data().palette, nullptr);
    EXPECT_EQ(dc.CallsNamed("SelectPalette").size(), 0u);
    EXPECT_EQ(dc.CallsNamed("StretchDIBits").size(), 1u);
    EXPECT_EQ(dc.CallsNamed("BitBlt").size(), 1u);
  }
  // With memory again the next drawing makes the palette and reports nothing.
  EXPECT_EQ(photo.Draw(dc, 0, 0, 0, 0, 80, 60, kFit, rop::kSrcCopy), PhotoDrawing::kDrawn);
  // The failure is not remembered: the palette is still null after the block above, so the next
  // drawing tries again and succeeds.
  EXPECT_NE(photo.Data().palette, nullptr);
  EXPECT_EQ(std::string(kNoPaletteMemoryText), kMemoryMessage);
}

TEST(PhotoDrawing, PrintStretchesTheWholePhotoIntoThePageRectangle) {
  CodePhoto photo(Picture8(644, 482));
  RecordingContext dc;
  // Printing goes straight from the packed bitmap to the page. It selects no palette and leaves
  // the photo's palette and device bitmap unmade, so it does not depend on an earlier screen
  // drawing and does not change what a later one finds.
  photo.Print(dc, {300, 600, 2700, 2400});
  EXPECT_EQ(Ops(dc), (std::vector<std::string>{"SetStretchBltMode", "StretchDIBits"}));
  EXPECT_EQ(Geometry(dc.CallsNamed("StretchDIBits")[0], 9),
            (Args{300, 600, 2700, 2400, 0, 0, 644, 482, rop::kSrcCopy}));
  EXPECT_EQ(photo.Data().palette, nullptr);
  EXPECT_EQ(photo.Data().deviceBitmap, nullptr);
}

TEST(PhotoDrawing, APhotoWithoutBitmapDrawsNothing) {
  MessageBoxRecorder boxes;
  CodePhoto photo;
  RecordingContext dc;
  // Here 0 means that there is no bitmap to take colours from, unlike the 24-bit photo above,
  // which returns 1 without a palette.
  EXPECT_EQ(photo.MakePalette(), 0);
  // Each entry point is called directly, because each has to cope with a missing bitmap by itself.
  // None may record a call on the context or open a message box.
  photo.MakeDeviceBitmap(dc);
  photo.Draw(dc, 0, 0, 0, 0, 100, 100, kFit, rop::kSrcCopy);
  photo.Draw(dc, 0, 0, 0, 0, 100, 100, kOriginal, rop::kSrcCopy);
  photo.Print(dc, {0, 0, 100, 100});
  EXPECT_TRUE(dc.Calls().empty());
  EXPECT_TRUE(boxes.Shown().empty());
}
