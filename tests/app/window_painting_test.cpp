// Painting of the main window on the recording context: frame lines, time text, photo place.
#include "app/window_painting.h"

#include <gtest/gtest.h>

#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/drawing/recording_context.h"

namespace {

std::unique_ptr<TPhoto> LoadedPhoto() {
  auto photo = CreatePhoto(kPhotoBmp);
  const std::string path = std::string(SOLVENNA_TESTDATA) + "/bmp/bmpsuite/g/rgb24.bmp";
  EXPECT_NE(photo->Load(path.c_str()), 0);
  return photo;
}

std::vector<DrawCall> Lines(const RecordingContext& dc) {
  std::vector<DrawCall> lines;
  for (const auto& c : dc.Calls()) {
    if (c.op == "MoveTo" || c.op == "LineTo" || c.op == "SelectPen") lines.push_back(c);
  }
  return lines;
}

TEST(WindowPainting, FramedStylesDrawWhiteThenGreyLinesBeforeThePhoto) {
  auto photo = LoadedPhoto();
  for (int style : {2, 4}) {
    RecordingContext dc({640, 400});
    PaintCalendarWindow(dc, {{640, 400}, style, 1, true, photo.get(), "09:30AM"});
    const std::vector<DrawCall> lines = Lines(dc);
    ASSERT_GE(lines.size(), 7u);
    const std::vector<DrawCall> expected{
        {"SelectPen", {0, 1, 0xFFFFFF}, ""}, {"MoveTo", {315, 5}, ""}, {"LineTo", {5, 5}, ""},
        {"LineTo", {5, 395}, ""},            {"SelectPen", {0, 1, 0x808080}, ""},
        {"LineTo", {315, 395}, ""},          {"LineTo", {315, 5}, ""}};
    EXPECT_EQ(std::vector<DrawCall>(lines.begin(), lines.begin() + 7), expected) << style;
    const auto blits = dc.CallsNamed("StretchDIBits");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(std::vector<long long>(blits[0].args.begin(), blits[0].args.begin() + 4),
              (std::vector<long long>{5, 5, 315, 395}));
    const auto texts = dc.CallsNamed("DrawText");
    if (style == 4) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].text, "09:30AM");
      EXPECT_EQ(texts[0].args, (std::vector<long long>{325, 185, 420, 200, 0}));
    } else {
      EXPECT_TRUE(texts.empty());
    }
  }
}

TEST(WindowPainting, WholeAreaStylesHaveNoFrameAndOtherStylesNoPhoto) {
  auto photo = LoadedPhoto();
  for (int style : {3, 5}) {
    RecordingContext dc({640, 400});
    PaintCalendarWindow(dc, {{640, 400}, style, 2, true, photo.get(), ""});
    EXPECT_TRUE(dc.CallsNamed("LineTo").empty());
    const auto blits = dc.CallsNamed("BitBlt");
    ASSERT_EQ(blits.size(), 1u) << style;
    EXPECT_EQ(std::vector<long long>(blits[0].args.begin(), blits[0].args.begin() + 4),
              (std::vector<long long>{0, 0, 640, 400}));
  }
  RecordingContext other({640, 400});
  PaintCalendarWindow(other, {{640, 400}, 7, 1, true, photo.get(), ""});
  EXPECT_TRUE(other.Calls().empty());
}

TEST(WindowPainting, NothingUntilAPhotoWasListedAndTheFrameWithoutAPhoto) {
  RecordingContext unlisted({640, 400});
  PaintCalendarWindow(unlisted, {{640, 400}, 2, 1, false, nullptr, ""});
  EXPECT_TRUE(unlisted.Calls().empty());

  RecordingContext noPhoto({640, 400});
  PaintCalendarWindow(noPhoto, {{640, 400}, 4, 1, true, nullptr, "12:00PM"});
  EXPECT_EQ(noPhoto.CallsNamed("LineTo").size(), 4u);
  EXPECT_EQ(noPhoto.CallsNamed("DrawText").size(), 1u);
  EXPECT_TRUE(noPhoto.CallsNamed("StretchDIBits").empty());
}

}  // namespace
