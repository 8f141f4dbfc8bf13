// The page view's scroll arithmetic: ranges, divisor, first visible page,
// and where each scroll action leads.
#include "view/scrlcalc.h"

#include <gtest/gtest.h>

namespace {

ScrollAxis Axis(int drawSize, int pageSize, int lineStep, int32_t position = 0) {
  ScrollAxis a;
  a.drawSize = drawSize;
  a.pageSize = pageSize;
  a.lineStep = lineStep;
  a.position = position;
  return a;
}

TEST(ScrollRange, FromPagesWindowAndLineStep) {
  struct Case {
    const char* what;
    int pages, drawSize, pageSize, lineStep;
    int32_t last;
    int range, divisor;
  };
  constexpr Case cases[] = {
      // One page smaller than the window: nothing to scroll.
      {"fits", 1, 500, 300, 24, 0, 0, 1},
      // 20 pages of 15 lines in a 30-line window.
      {"plain", 20, 300, 150, 10, 270, 270, 1},
      // Fixed point rounds the overhang (6578.75 lines), floating point
      // above 200 pages truncates it (6611.75).
      {"rounded up to 200 pages", 200, 510, 792, 24, 6579, 6579, 1},
      {"truncated above 200 pages", 201, 510, 792, 24, 6611, 6611, 1},
      // 300 pages at 400 percent: more line steps than a scroll bar holds.
      {"divisor above 200 pages", 300, 300, 3168, 24, 39587, 19793, 2},
      // 150 pages at 400 percent with 12-pixel steps: the divisor in fixed
      // point, with the quotient rounded (19787.5).
      {"divisor up to 200 pages", 150, 300, 3168, 12, 39575, 19788, 2},
      // 200 such pages hold more line steps than a 32-bit 16.16 product.
      {"no fixed-point overflow", 200, 500, 3168, 12, 52758, 26379, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollAxis a = Axis(c.drawSize, c.pageSize, c.lineStep, 1 << 30);
    ComputeScrollAxis(a, c.pages);
    EXPECT_EQ(a.last, c.last);
    EXPECT_EQ(a.range, c.range);
    EXPECT_EQ(a.divisor, c.divisor);
    EXPECT_LE(a.range, kScrollRangeMax);
    // The position is clamped to the end, where the last page shows.
    EXPECT_EQ(a.position, c.last);
    EXPECT_EQ(a.thumb, c.last / c.divisor);
    if (c.last > 0) {
      // The last position shows the end of the document to within a line
      // step; one step less does not reach it.
      const int64_t end = int64_t{c.pages} * c.pageSize;
      EXPECT_GE(int64_t{c.last} * c.lineStep + c.drawSize, end - c.lineStep);
      EXPECT_LT(int64_t{c.last - 1} * c.lineStep + c.drawSize, end);
    }
  }
}

TEST(FirstVisiblePage, PageAndOffsetFromPosition) {
  struct Case {
    int pageSize, lineStep;
    int32_t position;
    int page, offset;
  };
  constexpr Case cases[] = {
      {100, 24, 0, 1, 0},
      {100, 24, 5, 2, 20},       // 120 pixels down: 20 into page 2
      {150, 10, 15, 2, 0},       // exactly at page 2
      {3168, 24, 40000, 304, 96},  // far past 32767 line steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ScrollAxis a = Axis(300, c.pageSize, c.lineStep, c.position);
    a.linesPerPage = LinesPerPage(c.pageSize, c.lineStep);
    FirstVisible first = FirstVisiblePage(a);
    EXPECT_EQ(first.page, c.page);
    EXPECT_EQ(first.offset, c.offset);
    EXPECT_EQ(PageAtPosition(a, c.position), c.page);
  }
}

TEST(FirstVisiblePage, VisibleCountCoversTheDrawingAreaUpToTen) {
  EXPECT_EQ(VisiblePageCount(Axis(300, 100, 10), 0), 3);
  EXPECT_EQ(VisiblePageCount(Axis(300, 100, 10), 20), 4);
  EXPECT_EQ(VisiblePageCount(Axis(50, 100, 10), 60), 2);
  EXPECT_EQ(VisiblePageCount(Axis(300, 10, 10), 0), 10);
}

TEST(ScrollTarget, KeysAndScrollBarCodes) {
  struct Case {
    ScrollAction action;
    int32_t from;
    int thumb;
    int32_t to;
  };
  // Last position 100, a window of 10 line steps, two steps per thumb step.
  constexpr Case cases[] = {
      {ScrollAction::kLineUp, 50, 0, 49},        {ScrollAction::kLineUp, 0, 0, 0},
      {ScrollAction::kLineDown, 50, 0, 51},      {ScrollAction::kLineDown, 100, 0, 100},
      {ScrollAction::kPageUp, 50, 0, 40},        {ScrollAction::kPageUp, 3, 0, 0},
      {ScrollAction::kPageDown, 50, 0, 60},      {ScrollAction::kPageDown, 95, 0, 100},
      {ScrollAction::kHome, 50, 0, 0},           {ScrollAction::kEnd, 50, 0, 100},
      {ScrollAction::kTab, 50, 0, 60},           {ScrollAction::kTab, 95, 0, 96},
      {ScrollAction::kTab, 100, 0, 0},           {ScrollAction::kThumbPosition, 0, 10, 20},
      {ScrollAction::kThumbTrack, 0, 25, 50},    {ScrollAction::kThumbPosition, 0, 50, 100},
      {ScrollAction::kNone, 42, 0, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.action) << " from " << c.from);
    ScrollAxis a = Axis(240, 100, 24, c.from);
    a.last = 100;
    a.divisor = 2;
    a.range = 50;
    EXPECT_EQ(ScrollTarget(a, c.action, c.thumb), c.to);
  }
}

TEST(ScrollTarget, ThumbAtTheEndReachesTheLastPositionWhenTheRangeRoundedDown) {
  ScrollAxis a = Axis(300, 3168, 24);
  ComputeScrollAxis(a, 300);
  ASSERT_EQ(a.divisor, 2);
  EXPECT_EQ(ScrollTarget(a, ScrollAction::kThumbPosition, a.range), a.last);
  EXPECT_EQ(ScrollTarget(a, ScrollAction::kThumbPosition, a.range - 1), (a.range - 1) * 2);
}

TEST(RescalePosition, KeepsTheShareOfTheDocument) {
  EXPECT_EQ(RescalePosition(50, 0, 200), 0);
  EXPECT_EQ(RescalePosition(50, 100, 200), 100);
  EXPECT_EQ(RescalePosition(135, 270, 569), 284);
  EXPECT_EQ(RescalePosition(135, 270, -5), -2);
}

}  // namespace
