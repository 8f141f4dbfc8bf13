// Painting, scrolling, zoom and resizing of the page view, read back from
// the window's pixels, its scroll bars and the calls of the fake callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "tests/view/viewtest.h"

namespace {

std::string PageNumberText(int page, int percent) {
  return "Pict# " + std::to_string(page) + " - Scale = " + std::to_string(percent) + "%";
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

// 20 pages of 200 x 150 pixels with 10-pixel line steps: 15 steps a page,
// a window of 30 steps, positions 0 to 270.
class PageStrip : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
    RepaintAll();
  }
  // The page under the client point (x, y) of the single column.
  int PageUnder(int y) const { return (scrollPos(kViewVerticalBarId) * 10 + y) / 150 + 1; }
};

TEST_F(PageStrip, PaintsVisiblePagesWithFramesAndGreyBoxesPastTheEnd) {
  ASSERT_EQ(recorder_.draws.size(), 2u);
  EXPECT_EQ(recorder_.draws[0].page, 1);
  EXPECT_EQ(recorder_.draws[1].page, 2);
  EXPECT_EQ(recorder_.draws[0].width, 200);
  EXPECT_EQ(recorder_.draws[0].height, 150);
  RECT whole = {0, 0, 200, 150};
  EXPECT_TRUE(EqualRect(&recorder_.draws[0].clip, &whole));
  EXPECT_EQ(pixel(100, 75), PageColour(1));
  EXPECT_EQ(pixel(100, 225), PageColour(2));
  // The second column lies past the single column of pages.
  EXPECT_EQ(pixel(300, 75), kLightGrey);
  EXPECT_EQ(pixel(300, 225), kLightGrey);
  // Frames: one pixel between the pages, on their right and bottom rows.
  EXPECT_EQ(pixel(199, 75), RGB(0, 0, 0));
  EXPECT_EQ(pixel(100, 149), RGB(0, 0, 0));
  EXPECT_EQ(pageText(), PageNumberText(1, 100));
}

TEST_F(PageStrip, StatusCallbackRewritesThePageNumberText) {
  recorder_.rewriteStatus = true;
  RepaintAll();
  EXPECT_EQ(pageText(), "Page 1 at 100");
  ASSERT_FALSE(recorder_.statusTexts.empty());
  EXPECT_EQ(recorder_.statusTexts.back(), PageNumberText(1, 100));
}

TEST_F(PageStrip, ScrollBarAndKeysMoveTheFirstVisiblePage) {
  struct Step {
    UINT message;  // WM_VSCROLL or WM_KEYDOWN
    WORD code;     // scroll-bar code or key
    int thumb;
    int position;
  };
  constexpr Step steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 0, 1},     {WM_VSCROLL, SB_PAGEDOWN, 0, 31},
      {WM_KEYDOWN, VK_NEXT, 0, 61},        {WM_KEYDOWN, VK_UP, 0, 60},
      {WM_KEYDOWN, VK_PRIOR, 0, 30},       {WM_VSCROLL, SB_PAGEUP, 0, 0},
      {WM_KEYDOWN, VK_END, 0, 270},        {WM_KEYDOWN, VK_DOWN, 0, 270},
      {WM_KEYDOWN, VK_HOME, 0, 0},         {WM_VSCROLL, SB_THUMBPOSITION, 100, 100},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.message << " " << s.code << " to " << s.position);
    if (s.message == WM_KEYDOWN)
      key(s.code);
    else
      scrollBar(s.message, s.code, s.thumb);
    EXPECT_EQ(scrollPos(kViewVerticalBarId), s.position);
    EXPECT_EQ(pageText(), PageNumberText(s.position / 15 + 1, 100));
    // The moved content and the painted strip together show the pages
    // where they now belong, at the top and at the bottom.
    EXPECT_EQ(pixel(100, 5), PageColour(PageUnder(5)));
    EXPECT_EQ(pixel(100, 295), PageColour(PageUnder(295)));
  }
}

TEST_F(PageStrip, ScrollingPaintsOnlyTheUncoveredStrip) {
  struct Case {
    WPARAM key;
    RECT strip;
  };
  const Case cases[] = {
      {VK_DOWN, {0, 290, 400, 300}},
      {VK_NEXT, {0, 0, 400, 300}},  // a whole window: everything is new
      {VK_UP, {0, 0, 400, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    recorder_.draws.clear();
    key(c.key);
    ASSERT_FALSE(recorder_.draws.empty());
    for (const DrawCall& d : recorder_.draws) {
      SCOPED_TRACE(d.page);
      EXPECT_TRUE(Inside(d.clipBox, c.strip));
      EXPECT_TRUE(Inside(d.clipClient, c.strip));
    }
    Paint();
  }
}

TEST_F(PageStrip, ThumbTrackingOnlyChangesThePageNumber) {
  recorder_.draws.clear();
  scrollBar(WM_VSCROLL, SB_THUMBTRACK, 100);
  EXPECT_EQ(pageText(), PageNumberText(7, 100));
  Paint();
  EXPECT_TRUE(recorder_.draws.empty());
  EXPECT_EQ(scrollPos(kViewVerticalBarId), 0);
  EXPECT_EQ(pixel(100, 5), PageColour(1));
  scrollBar(WM_VSCROLL, SB_THUMBPOSITION, 100);
  EXPECT_EQ(scrollPos(kViewVerticalBarId), 100);
  EXPECT_EQ(pixel(100, 5), PageColour(7));
}

TEST_F(PageStrip, ZoomKeepsThePositionAndRenewsTheTransform) {
  scrollBar(WM_VSCROLL, SB_THUMBPOSITION, 135);
  recorder_.calls.clear();
  recorder_.draws.clear();
  VW_SET_SCALE(view_, 200);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 200);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"release", "transform"}));
  RECT scaled = {0, 0, 400, 300};
  EXPECT_TRUE(EqualRect(&recorder_.transforms.back(), &scaled));
  // 135 of 270 steps become 284 of 570 (135 x 569 / 270).
  EXPECT_EQ(scrollMax(kViewVerticalBarId), 570);
  EXPECT_EQ(scrollPos(kViewVerticalBarId), 284);
  Paint();
  EXPECT_EQ(pageText(), PageNumberText(10, 200));
  ASSERT_FALSE(recorder_.draws.empty());
  EXPECT_EQ(recorder_.draws[0].width, 400);
  EXPECT_EQ(recorder_.draws[0].height, 300);
}

TEST_F(PageStrip, TabPagesAcrossAndWrapsAtTheEnd) {
  // 800 pixels wide: 80 steps, 40 in the window. A window's worth that no
  // longer fits gives way to one step, and at the end Tab starts over.
  VW_SET_SCALE(view_, 400);
  Paint();
  ASSERT_EQ(scrollMax(kViewHorizontalBarId), 40);
  constexpr struct {
    WPARAM key;
    int position;
  } steps[] = {{VK_TAB, 40}, {VK_TAB, 0}, {VK_RIGHT, 1}, {VK_TAB, 2}, {VK_LEFT, 1}};
  for (const auto& s : steps) {
    key(s.key);
    EXPECT_EQ(scrollPos(kViewHorizontalBarId), s.position) << s.key;
  }
}

TEST_F(PageStrip, FitWidthFollowsResizingUntilItEnds) {
  VW_FIT_WIDTH(view_, 1);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 200);
  RECT fitted = {0, 0, 400, 300};
  EXPECT_TRUE(EqualRect(&recorder_.transforms.back(), &fitted));
  ResizeClient(515, 315);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 250);
  VW_FIT_WIDTH(view_, 0);
  VW_SET_SCALE(view_, 100);
  ResizeClient(415, 315);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 100);
}

TEST_F(PageStrip, GrowingAtTheEndRepaintsEverything) {
  key(VK_END);
  Paint();
  ResizeClient(415, 415);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
  EXPECT_EQ(update.top, 0);
  key(VK_HOME);
  Paint();
  ResizeClient(415, 515);
  ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
  EXPECT_GT(update.top, 0);
}

class PageGrid : public ViewTest {};

TEST_F(PageGrid, PageOrderAndAStoppedRow) {
  // Six pages of 100 x 150 pixels, two to a column: three columns of pages
  // and a fourth past the end in a drawing area of 400 x 300.
  struct Case {
    int order;
    int stopAfter;
    std::vector<int> drawn;  // in painting order, row by row
  };
  const Case cases[] = {
      {0, 0, {1, 3, 5, 2, 4, 6}},
      {1, 0, {1, 2, 3, 4, 5, 6}},
      {0, 3, {1, 3, 2, 4, 6}},  // 0 from page 3 ends its row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << c.order << " stop " << c.stopAfter);
    recorder_ = Recorder{};
    recorder_.stopAfterPage = c.stopAfter;
    ASSERT_NE(MakeView(6, 100, 150, 10, true, 2, c.order), nullptr);
    RepaintAll();
    std::vector<int> drawn;
    for (const DrawCall& d : recorder_.draws) drawn.push_back(d.page);
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(pixel(150, 75), PageColour(c.drawn[1]));
    EXPECT_EQ(pixel(350, 225), kLightGrey);
    // A stopped row leaves the rest of it as the background was.
    EXPECT_EQ(pixel(350, 75), c.stopAfter ? RGB(255, 255, 255) : kLightGrey);
    Destroy();
  }
}

class LongDocument : public ViewTest {};

TEST_F(LongDocument, RangesDivideDownAndTheThumbEndReachesTheLastPage) {
  struct Case {
    const char* what;
    int pages, height, step, zoom;
    int range;
    int firstAtEnd;
  };
  constexpr Case cases[] = {
      {"one page fits", 1, 150, 10, 100, 0, 1},
      {"plain", 20, 150, 10, 100, 270, 19},
      {"divisor up to 200 pages", 150, 792, 12, 400, 19788, 150},
      {"divisor above 200 pages", 300, 792, 24, 400, 19793, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_ = Recorder{};
    ASSERT_NE(MakeView(c.pages, 200, c.height, c.step), nullptr);
    VW_SET_SCALE(view_, c.zoom);
    Paint();
    EXPECT_EQ(scrollMax(kViewVerticalBarId), c.range);
    scrollBar(WM_VSCROLL, SB_THUMBPOSITION, c.range);
    Paint();
    EXPECT_EQ(pageText(), PageNumberText(c.firstAtEnd, c.zoom));
    // The last page's bottom is in the drawing area.
    EXPECT_EQ(recorder_.draws.back().page, c.pages);
    if (c.range > 100) {
      scrollBar(WM_VSCROLL, SB_THUMBPOSITION, 100);
      EXPECT_EQ(scrollPos(kViewVerticalBarId), 100);
    }
    Destroy();
  }
}

}  // namespace
