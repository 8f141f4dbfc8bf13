// The page view's mouse: the marquee drawn over a page, double-click zoom
// around the clicked point, and copying the marked area to the clipboard.
#include <gtest/gtest.h>

#include "tests/src/harness.h"
#include "tests/view/viewtest.h"

namespace {

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class MouseTest : public ViewTest {
protected:
  // A view of 20 pages of 200 x 150 pixels in one column, line steps of 10.
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
    RepaintAll();
  }

  void press(int x, int y, WPARAM keys = MK_LBUTTON) { SendMessageA(window_, WM_LBUTTONDOWN, keys, At(x, y)); }
  void move(int x, int y) { SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
  void release(int x, int y) { SendMessageA(window_, WM_LBUTTONUP, 0, At(x, y)); }
  void drag(int x1, int y1, int x2, int y2) {
    press(x1, y1);
    move((x1 + x2) / 2, (y1 + y2) / 2);
    move(x2, y2);
    release(x2, y2);
  }
  void doubleClick(UINT message, int x, int y, WPARAM keys = 0) {
    SendMessageA(window_, message, keys, At(x, y));
  }

  // How many pixels of the row (or column) from a to b, inclusive, are not
  // the page's own colour.
  int marked(bool row, int at, int a, int b, COLORREF page) const {
    int n = 0;
    for (int i = a; i <= b; ++i) n += (row ? pixel(i, at) : pixel(at, i)) != page;
    return n;
  }
};

TEST_F(MouseTest, ADragDrawsMovingEdgesThatAClickTakesAway) {
  const COLORREF page = PageColour(1);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 0);
  drag(50, 20, 150, 100);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 1);
  // Each edge is one pixel of a band pattern: five of every eight pixels
  // inverted, the inside and the outside untouched.
  struct Edge {
    bool row;
    int at, from, to;
  };
  for (const Edge& e : {Edge{true, 20, 50, 150}, Edge{true, 100, 50, 150}, Edge{false, 50, 20, 100},
                        Edge{false, 150, 20, 100}}) {
    SCOPED_TRACE(testing::Message() << (e.row ? "row " : "column ") << e.at);
    const int n = marked(e.row, e.at, e.from, e.to, page);
    const int length = e.to - e.from + 1;
    EXPECT_GE(n, length * 5 / 8 - 2);
    EXPECT_LE(n, length * 5 / 8 + 2);
  }
  EXPECT_EQ(marked(true, 21, 51, 149, page), 0);
  EXPECT_EQ(marked(true, 19, 40, 160, page), 0);

  // The timer moves the pattern along the edges.
  std::vector<COLORREF> before;
  for (int x = 50; x < 58; ++x) before.push_back(pixel(x, 20));
  SendMessageA(window_, WM_TIMER, 1, 0);
  std::vector<COLORREF> after;
  for (int x = 50; x < 58; ++x) after.push_back(pixel(x, 20));
  EXPECT_NE(before, after);

  // A click without a drag clears the selection and gives the page back.
  press(80, 60);
  release(80, 60);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 0);
  EXPECT_EQ(marked(true, 20, 50, 150, page), 0);
  EXPECT_EQ(marked(false, 150, 20, 100, page), 0);

  // The next drag starts where its button goes down.
  drag(20, 40, 120, 140);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 1);
  EXPECT_GT(marked(true, 40, 20, 120, page), 50);
  EXPECT_EQ(marked(true, 60, 125, 150, page), 0);
}

TEST_F(MouseTest, NoMarqueeStartsBetweenPagesOrWithShift) {
  // Page 2 begins at y = 150; a press within two pixels of it is between pages.
  drag(50, 151, 150, 200);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 0);
  press(50, 20, MK_LBUTTON | MK_SHIFT);
  move(150, 100);
  release(150, 100);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 0);
  // A press past the drawing area is no drag either.
  drag(50, 305, 150, 200);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 0);
}

TEST_F(MouseTest, DraggingBelowTheAreaHoldsTheCornerAndScrollsOnEveryTick) {
  press(50, 200);
  move(120, 360);
  // The corner stays one pixel above the bottom of the drawing area.
  EXPECT_GT(marked(true, 299, 50, 120, PageColour(2)), 20);
  POINT below{120, 340};
  ClientToScreen(window_, &below);
  SetCursorPos(below.x, below.y);
  const int start = scrollPos(kViewVerticalBarId);
  SendMessageA(window_, WM_TIMER, 1, 0);
  SendMessageA(window_, WM_TIMER, 1, 0);
  EXPECT_EQ(scrollPos(kViewVerticalBarId), start + 2);
  release(120, 360);
  EXPECT_EQ(VW_HAS_SELECTION(window_), 1);
  // The anchor went up with the content: the top edge is now at 180.
  EXPECT_GT(marked(true, 180, 50, 120, PageColour(2)), 20);
  EXPECT_EQ(marked(true, 200, 55, 115, PageColour(2)), 0);
}

TEST_F(MouseTest, AFixedMarqueeMovesWithTheContent) {
  drag(50, 120, 150, 200);
  key(VK_DOWN);
  EXPECT_EQ(marked(true, 120, 55, 145, PageColour(1)), 0);
  EXPECT_GT(marked(true, 110, 50, 150, PageColour(1)), 40);
  EXPECT_GT(marked(true, 190, 50, 150, PageColour(2)), 40);
  // Painting again keeps the edges.
  RepaintAll();
  EXPECT_GT(marked(true, 110, 50, 150, PageColour(1)), 40);
}

TEST_F(MouseTest, DoubleClickZoomKeepsTheClickedPointUnderTheCursor) {
  // Page 1's point (100, 60) at 400 percent is (400, 240): the view scrolls
  // by 300 and 180 pixels so that it stays at (100, 60).
  doubleClick(WM_LBUTTONDBLCLK, 100, 60);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 400);
  EXPECT_EQ(scrollPos(kViewHorizontalBarId), 30);
  EXPECT_EQ(scrollPos(kViewVerticalBarId), 18);
  doubleClick(WM_LBUTTONDBLCLK, 100, 60);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 100);
  EXPECT_EQ(scrollPos(kViewHorizontalBarId), 0);

  // Right double clicks halve down to 25, then do nothing.
  doubleClick(WM_LBUTTONDBLCLK, 10, 10);
  for (int expected : {200, 100, 50, 25, 25}) {
    doubleClick(WM_RBUTTONDBLCLK, 10, 10);
    EXPECT_EQ(VW_GET_SCALE(view_, 0), expected);
  }
}

TEST_F(MouseTest, ShiftDoubleClickFitsTheWidthAndResizingKeepsIt) {
  doubleClick(WM_LBUTTONDBLCLK, 100, 60, MK_SHIFT);
  // The 200-pixel page fills the 400-pixel drawing area.
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 200);
  ResizeClient(300 + 15, kClientHeight);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 150);
  // Again with Shift ends fitting as a plain double click does.
  doubleClick(WM_LBUTTONDBLCLK, 100, 60, MK_SHIFT);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 400);
  ResizeClient(kClientWidth, kClientHeight);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 400);
}

TEST_F(MouseTest, CopyRefusesWhatIsNoAreaOfAPage) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{"nothing marked", 0, 0, 0, 0}, {"2 pixels wide", 50, 20, 52, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.x1 != c.x2) drag(c.x1, c.y1, c.x2, c.y2);
    ClearCapturedBoxes();
    recorder_.draws.clear();
    VW_COPY(window_, view_);
    ASSERT_EQ(CapturedBoxes().size(), 1u);
    EXPECT_EQ(CapturedBoxes()[0].text, "Invalid Selected Area for Copying");
    EXPECT_EQ(CapturedBoxes()[0].caption, "CLIPBOARD ERROR");
    EXPECT_TRUE(recorder_.draws.empty());
  }
}

TEST_F(MouseTest, CopyPutsTheAreaDrawnAgainOnTheClipboard) {
  // From 120 pixels into page 1 across the gap into page 2: only page 1's
  // part, cut one pixel before its end, is copied.
  drag(50, 120, 53, 200);
  ClearCapturedBoxes();
  recorder_.draws.clear();
  VW_COPY(window_, view_);
  EXPECT_TRUE(CapturedBoxes().empty());
  ASSERT_EQ(recorder_.draws.size(), 1u);
  const DrawCall& draw = recorder_.draws[0];
  EXPECT_EQ(draw.page, 1);
  EXPECT_EQ(draw.mode, kViewModeMetafile);
  EXPECT_EQ(draw.clip.left, 50);
  EXPECT_EQ(draw.clip.top, 120);
  EXPECT_EQ(draw.clip.right, 53);
  EXPECT_EQ(draw.clip.bottom, 149);

  ASSERT_TRUE(OpenClipboard(window_));
  HANDLE data = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(data, nullptr);
  auto* picture = static_cast<METAFILEPICT*>(GlobalLock(data));
  ASSERT_NE(picture, nullptr);
  HDC screen = GetDC(nullptr);
  const int perInchX = GetDeviceCaps(screen, LOGPIXELSX), perInchY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  EXPECT_EQ(picture->xExt, 3 * 2540 / perInchX);
  EXPECT_EQ(picture->yExt, 29 * 2540 / perInchY);
  EXPECT_NE(picture->hMF, nullptr);
  GlobalUnlock(data);
  auto* enhanced = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
  ASSERT_NE(enhanced, nullptr);
  // Played back, the picture is the page's own colour.
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 30, -30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const RECT all{0, 0, 30, 30};
  PlayEnhMetaFile(memory, enhanced, &all);
  EXPECT_EQ(GetPixel(memory, 15, 15), PageColour(1));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  CloseClipboard();
}

}  // namespace
