// Layout geometry of the five styles: control places, property order, photo rectangles.
#include "app/layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every PlanLayout call here gets this face size. Style 2 gives the clock exactly these measures,
// so the 128 * 15 in its expected steps comes from here.
constexpr Size kFace{128, 128};

// A measure left at -1 means that no step set it, and an empty shown means that no step touched
// the visibility. Hidden, which is 0, thus stays distinct from never mentioned.
struct Placed {
  long left = -1, top = -1, width = -1, height = -1;
  std::optional<long> shown;
};

// The final place and visibility of a control after the steps, in pixels.
Placed Final(const std::vector<LayoutStep>& steps, LayoutTarget target) {
  Placed p;
  // Each control has its own property numbers. Any target but Calendar is read with the clock's,
  // so pass only Calendar or Clock.
  const bool calendar = target == LayoutTarget::Calendar;
  for (const auto& s : steps) {
    if (s.target != target) continue;
    // Step values count 15 to the pixel: 403 * 15 = 6045 gives 403 again. A later step overwrites
    // an earlier one, so the last value wins. The division drops any remainder; the sequence tests
    // below compare the undivided values.
    if (s.property == (calendar ? calprop::kLeft : clockprop::kLeft)) p.left = s.value / 15;
    if (s.property == (calendar ? calprop::kTop : clockprop::kTop)) p.top = s.value / 15;
    if (s.property == (calendar ? calprop::kWidth : clockprop::kWidth)) p.width = s.value / 15;
    if (s.property == (calendar ? calprop::kHeight : clockprop::kHeight)) p.height = s.value / 15;
    // Visibility is a flag, not a measure, so it is not divided.
    if (s.property == (calendar ? calprop::kShown : clockprop::kShown)) p.shown = s.value;
  }
  return p;
}

TEST(Layout, ControlPlacesForEachStyle) {
  struct Case {
    int style, w, h;
    // These are widths and heights, while the notes on styles 2 and 3 give right and bottom edges:
    // 600 - 350 = 250 and 375 - 175 = 200. A -1 expects that no step places the control.
    long calLeft, calTop, calWidth, calHeight, calShown, clockLeft, clockTop, clockShown;
  } cases[] = {
      // 640 x 400 in style 2: calendar (350, 175, 600, 375), clock at 403, 20, 128 x 128.
      {2, 640, 400, 350, 175, 250, 200, 1, 403, 20, 1},
      // style 3: calendar (480, 295, 640, 400) over the photo.
      {3, 640, 400, 480, 295, 160, 105, 1, -1, -1, 0},
      // style 4: calendar at 325, 5, 310 x 180.
      {4, 640, 400, 325, 5, 310, 180, 1, -1, -1, 0},
      {1, 640, 400, 5, 205, 630, 190, 1, -1, -1, 0},
      {5, 640, 400, -1, -1, -1, -1, 0, -1, -1, 0},
      // A style outside 1 to 5 puts the calendar over the whole client area.
      {9, 640, 400, 0, 0, 640, 400, 1, -1, -1, 0},
      // Odd widths truncate: half(641) = 320.
      {4, 641, 401, 325, 5, 310, 180, 1, -1, -1, 0},
  };
  for (const auto& c : cases) {
    const auto steps = PlanLayout(LayoutStyleNumbered(c.style), c.w, c.h, kFace);
    const Placed cal = Final(steps, LayoutTarget::Calendar);
    const Placed clock = Final(steps, LayoutTarget::Clock);
    // Names the case in each failure below, since all cases share the same check lines.
    SCOPED_TRACE(testing::Message() << "style " << c.style << " " << c.w << "x" << c.h);
    EXPECT_EQ(cal.left, c.calLeft);
    EXPECT_EQ(cal.top, c.calTop);
    EXPECT_EQ(cal.width, c.calWidth);
    EXPECT_EQ(cal.height, c.calHeight);
    // An empty optional equals no number, so a plan that never sets the visibility fails here even
    // where 0 is expected.
    EXPECT_EQ(cal.shown, c.calShown);
    EXPECT_EQ(clock.left, c.clockLeft);
    EXPECT_EQ(clock.top, c.clockTop);
    EXPECT_EQ(clock.shown, c.clockShown);
    // Only style 2 places the clock, so only there does it have a size to check.
    if (c.style == 2) {
      EXPECT_EQ(clock.width, 128);
      EXPECT_EQ(clock.height, 128);
    }
  }
}

// Compares the whole plan step by step. A missing, extra or reordered step fails here, while Final
// would miss it as long as the last values agree.
TEST(Layout, StyleFourPropertySequence) {
  const auto steps = PlanLayout(LayoutStyle::CalendarAndSchedule, 640, 400, kFace);
  // The schedule list's rectangle holds edges in plain pixels, unlike the calendar's values, which
  // are multiplied by 15. Its width, 635 - 325 = 310, equals the calendar's.
  const std::vector<LayoutStep> expected{
      {LayoutTarget::Calendar, 59, 2},       {LayoutTarget::Calendar, 42, 1},
      {LayoutTarget::Calendar, 22, 1},       {LayoutTarget::Clock, 10, 0},
      {LayoutTarget::ScheduleList, kScheduleMove, 0, {325, 200, 635, 395}},
      {LayoutTarget::ScheduleList, kScheduleShow, 1},    {LayoutTarget::Calendar, 15, 325 * 15},
      {LayoutTarget::Calendar, 14, 180 * 15}, {LayoutTarget::Calendar, 21, 5 * 15},
      {LayoutTarget::Calendar, 23, 310 * 15}, {LayoutTarget::Calendar, 22, 1},
  };
  EXPECT_EQ(steps, expected);
}

TEST(Layout, StyleTwoAndThreePropertySequences) {
  // The clock is hidden first, then placed and sized, and only then shown. Final sees just the
  // closing 1, so this order is checked nowhere else.
  const std::vector<LayoutStep> style2{
      {LayoutTarget::Calendar, 59, 2},        {LayoutTarget::Calendar, 42, 1},
      {LayoutTarget::Calendar, 22, 1},        {LayoutTarget::ScheduleList, kScheduleShow, 0},
      {LayoutTarget::Clock, 10, 0},           {LayoutTarget::Clock, 5, 403 * 15},
      {LayoutTarget::Clock, 8, 128 * 15},     {LayoutTarget::Clock, 6, 300},
      {LayoutTarget::Clock, 7, 128 * 15},     {LayoutTarget::Clock, 60, 3},
      {LayoutTarget::Clock, 10, 1},           {LayoutTarget::Calendar, 15, 350 * 15},
      {LayoutTarget::Calendar, 14, 200 * 15}, {LayoutTarget::Calendar, 21, 175 * 15},
      {LayoutTarget::Calendar, 23, 250 * 15}, {LayoutTarget::Calendar, 22, 1},
  };
  EXPECT_EQ(PlanLayout(LayoutStyle::ClockAndCalendar, 640, 400, kFace), style2);

  const auto style3 = PlanLayout(LayoutStyle::CalendarCorner, 640, 400, kFace);
  // Stops the test before the indexes 5 and 6 below could run past a shorter plan.
  ASSERT_GE(style3.size(), 7u);
  EXPECT_EQ(style3[5], (LayoutStep{LayoutTarget::Calendar, 42, 0}));
  EXPECT_EQ(style3[6], (LayoutStep{LayoutTarget::Calendar, 59, 1}));
}

TEST(Layout, PhotoRectanglesAndAreas) {
  struct Case {
    int style;
    // For styles 2 and 4 the photo lies 5 pixels inside its area: 320 - 5 = 315 and 400 - 5 = 395.
    // Style 0 is outside 1 to 5 and gets an empty photo rectangle, but still the whole client
    // area.
    Rect photo, area;
  } cases[] = {
      {1, {5, 5, 635, 195}, {0, 0, 640, 400}}, {2, {5, 5, 315, 395}, {0, 0, 320, 400}},
      {3, {0, 0, 640, 400}, {0, 0, 640, 400}}, {4, {5, 5, 315, 395}, {0, 0, 320, 400}},
      {5, {0, 0, 640, 400}, {0, 0, 640, 400}}, {0, {}, {0, 0, 640, 400}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PhotoRect(LayoutStyleNumbered(c.style), 640, 400), c.photo) << c.style;
    EXPECT_EQ(PhotoArea(LayoutStyleNumbered(c.style), 640, 400), c.area) << c.style;
  }
  // At this size the text fits the gap in style 4 between the calendar, which ends at 5 + 180 =
  // 185, and the schedule list, which starts at 200.
  EXPECT_EQ(TimeTextRect(640, 400), (Rect{325, 185, 420, 200}));
  // Half of 641 truncates to 320, so the odd pixel stays outside the photo's area.
  EXPECT_EQ(PhotoArea(LayoutStyle::ClockAndCalendar, 641, 400), (Rect{0, 0, 320, 400}));
}

}  // namespace
