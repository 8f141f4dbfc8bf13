// The marquee's patterns and phases, the zoom of a double click, and how a
// marked area maps onto a page for copying.
#include "view/mousecalc.h"

#include <gtest/gtest.h>

namespace {

TEST(MarqueePattern, RowsAreTheBandRotatedAndEachPatternMovesByOnePixel) {
  // Pattern 0: row r is 0x7C rotated left by r.
  constexpr uint8_t kFirst[8] = {0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(MarqueePatternRow(0, r), kFirst[r]) << "row " << r;
  for (int k = 0; k < kMarqueePatternCount; ++k) {
    for (int r = 0; r < 8; ++r) {
      SCOPED_TRACE(testing::Message() << "pattern " << k << " row " << r);
      const uint8_t row = MarqueePatternRow(k, r);
      // Five set pixels and three clear ones in every row.
      EXPECT_EQ(__builtin_popcount(row), 5);
      // Pattern k + 1 is pattern k moved one pixel to the right, so the
      // band runs as the phase steps.
      const uint8_t moved = static_cast<uint8_t>((row >> 1) | (row << 7));
      EXPECT_EQ(MarqueePatternRow((k + 1) % 8, r), moved);
    }
  }
}

TEST(MarqueePattern, PhaseRunsDownWhenTheCornerIsLeftOfTheAnchor) {
  EXPECT_EQ(MarqueeNextPhase(0, true), 7);
  EXPECT_EQ(MarqueeNextPhase(5, true), 4);
  EXPECT_EQ(MarqueeNextPhase(7, false), 0);
  EXPECT_EQ(MarqueeNextPhase(2, false), 3);
}

TEST(DoubleClickZoom, ButtonsShiftAndFitting) {
  using K = DoubleClickZoom::Kind;
  struct Case {
    const char* what;
    int percent;
    ZoomButton button;
    bool shift, fitting;
    K kind;
    int result;
    bool fitAfter;
  };
  constexpr Case cases[] = {
      {"left at 100 goes to 400", 100, ZoomButton::kLeft, false, false, K::kZoom, 400, false},
      {"left at 400 goes back to 100", 400, ZoomButton::kLeft, false, false, K::kZoom, 100, false},
      {"left between 100 and 400", 250, ZoomButton::kLeft, false, false, K::kZoom, 400, false},
      {"left below 100", 75, ZoomButton::kLeft, false, false, K::kZoom, 100, false},
      {"middle as left", 100, ZoomButton::kMiddle, false, false, K::kZoom, 400, false},
      {"left ends fitting", 137, ZoomButton::kLeft, false, true, K::kZoom, 400, false},
      {"right from 400", 400, ZoomButton::kRight, false, false, K::kZoom, 200, false},
      {"right from 100", 100, ZoomButton::kRight, false, false, K::kZoom, 50, false},
      {"right from 50", 50, ZoomButton::kRight, false, false, K::kZoom, 25, false},
      {"right from 75 halves down", 75, ZoomButton::kRight, false, false, K::kZoom, 37, false},
      {"right from 51 clears the low bit first", 51, ZoomButton::kRight, false, false, K::kZoom, 25, false},
      {"right at 25 does nothing", 25, ZoomButton::kRight, false, false, K::kNothing, 0, false},
      {"shift at 100 fits the width", 100, ZoomButton::kLeft, true, false, K::kFitWidth, 100, true},
      {"shift elsewhere goes to 100 fitting", 200, ZoomButton::kRight, true, false, K::kZoom, 100, true},
      {"shift while fitting ends it as left", 137, ZoomButton::kRight, true, true, K::kZoom, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DoubleClickZoom z = ChooseDoubleClickZoom(c.percent, c.button, c.shift, c.fitting);
    EXPECT_EQ(z.kind, c.kind);
    if (c.kind == K::kZoom) {
      EXPECT_EQ(z.percent, c.result);
    }
    if (c.kind != K::kNothing) {
      EXPECT_EQ(z.fitToWidth, c.fitAfter);
    }
  }
}

TEST(CopyArea, ThreePixelsAndPagesAcrossTheSelection) {
  // One column of 10 pages of 300 x 400 pixels; the window shows page 2
  // from 50 pixels down.
  const CopyAxis across{1, 0, 300, 1};
  const CopyAxis down{2, 50, 400, 10};
  struct Case {
    const char* what;
    int32_t x1, y1, x2, y2;
    bool copied;
    CopyArea area;
  };
  const Case cases[] = {
      {"2 pixels wide is refused", 10, 10, 12, 100, false, {}},
      {"2 pixels high is refused", 10, 10, 100, 12, false, {}},
      {"3 pixels wide is copied", 10, 10, 13, 100, true, {2, 10, 60, 3, 90}},
      {"corners in any order", 13, 100, 10, 10, true, {2, 10, 60, 3, 90}},
      // From 300 pixels into page 2 to 50 pixels into page 3: cut one pixel
      // before page 2 ends.
      {"across the gap keeps the upper page", 20, 250, 120, 400, true, {2, 20, 300, 100, 99}},
      {"starting on the next page", 20, 360, 120, 380, true, {3, 20, 10, 100, 20}},
      {"a corner scrolled above the window", 20, -60, 120, 20, true, {1, 20, 390, 100, 9}},
      {"past the last page", 20, 4000, 120, 4100, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CopyArea> a = MapCopyArea(c.x1, c.y1, c.x2, c.y2, across, down, 0, 10);
    ASSERT_EQ(a.has_value(), c.copied);
    if (!a) continue;
    EXPECT_EQ(a->page, c.area.page);
    EXPECT_EQ(a->left, c.area.left);
    EXPECT_EQ(a->top, c.area.top);
    EXPECT_EQ(a->width, c.area.width);
    EXPECT_EQ(a->height, c.area.height);
  }
}

TEST(CopyArea, PageNumbersFollowThePageOrder) {
  // Three columns of four pages; the selection lies on column 2, row 3.
  const CopyAxis across{1, 0, 100, 3};
  const CopyAxis down{1, 0, 100, 4};
  EXPECT_EQ(MapCopyArea(110, 210, 150, 250, across, down, 0, 12)->page, 7);
  EXPECT_EQ(MapCopyArea(110, 210, 150, 250, across, down, 1, 12)->page, 8);
  EXPECT_FALSE(MapCopyArea(110, 210, 150, 250, across, down, 0, 6).has_value());
}

TEST(CopyArea, PictureSizeFollowsTheSelectedPixels) {
  EXPECT_EQ(PixelsToHimetric(96, 96), 2540);
  // The same page area at 400 percent covers four times the pixels, and so
  // four times the size.
  EXPECT_EQ(PixelsToHimetric(4 * 48, 96), 4 * PixelsToHimetric(48, 96));
  EXPECT_EQ(PixelsToHimetric(100, 0), 0);
}

}  // namespace
