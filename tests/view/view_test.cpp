// The page view's life on a window, its child windows, coordinate
// conversions, going to a page, and the view error box.
#include <gtest/gtest.h>

#include "tests/src/harness.h"
#include "tests/view/viewtest.h"

namespace {

// Gives the child's rectangle in the parent's client coordinates. The RECT is passed as two
// POINTs, top left and bottom right, so the count must be 2 for both corners to be mapped from the
// screen.
RECT ChildRect(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

TEST_F(ViewTest, CreateSubclassesAndDestroyGivesTheWindowBack) {
  ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
  EXPECT_EQ(GetPropA(window_, kViewProperty), view_);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_, GWLP_WNDPROC)), VW_HANDLEMS_EVENT);
  // Creating the view has to announce its page rectangle exactly once, at the origin and in
  // unscaled page units.
  ASSERT_EQ(recorder_.transforms.size(), 1u);
  ExpectRect(recorder_.transforms[0], 0, 0, 200, 150);

  // Every message, handled by the view or not, reaches the old procedure.
  ClearFrameMessages();
  SendMessageA(window_, WM_USER + 5, 0, 0);
  RepaintAll();
  key(VK_DOWN);
  EXPECT_EQ(FrameMessageCount(WM_USER + 5), 1);
  EXPECT_EQ(FrameMessageCount(WM_PAINT), 1);
  EXPECT_EQ(FrameMessageCount(WM_KEYDOWN), 1);
  // Shown to be present here, so that finding it gone after Destroy means something.
  EXPECT_NE(GetPropA(window_, kMarqueeProperty), nullptr);

  recorder_.calls.clear();
  Destroy();
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_, GWLP_WNDPROC)), FrameProcedure());
  EXPECT_EQ(GetPropA(window_, kViewProperty), nullptr);
  EXPECT_EQ(GetPropA(window_, kMarqueeProperty), nullptr);
  for (int id : {kViewHorizontalBarId, kViewVerticalBarId, kViewPageNumberId, kViewSizeBoxId})
    EXPECT_EQ(child(id), nullptr) << id;
  // The objects are released before the close callback runs, and nothing else is called on the
  // way.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"release", "close"}));
}

TEST_F(ViewTest, ASecondViewReplacesTheFirstInTheChain) {
  ASSERT_NE(MakeView(3, 200, 150, 10), nullptr);
  recorder_.calls.clear();
  // There is no Destroy in between, so the new view itself has to shut down the one already on the
  // window.
  ASSERT_NE(MakeView(5, 200, 150, 10), nullptr);
  // The first view's release and close come before the second one's transform, so the two views
  // never overlap.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"release", "close", "transform"}));
  ClearFrameMessages();
  SendMessageA(window_, WM_USER + 5, 0, 0);
  // A count of 1 shows that the message passes through one view and on to the frame, without a
  // detour through the replaced view.
  EXPECT_EQ(FrameMessageCount(WM_USER + 5), 1);
  Destroy();
  // The second view must have saved the frame's procedure as the old one. Had it saved the first
  // view's, the window would be left with the wrong procedure here.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window_, GWLP_WNDPROC)), FrameProcedure());
}

TEST_F(ViewTest, CloseGivesTheWindowBackBeforeTheOldProcedureRuns) {
  ASSERT_NE(MakeView(3, 200, 150, 10), nullptr);
  SendMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(FrameMessageCount(WM_CLOSE), 1);
  // The frame's procedure lets the default one destroy the window.
  EXPECT_FALSE(IsWindow(window_));
  // The window is gone, so the test frees the handle itself. Clearing view_ keeps the Destroy in
  // TearDown from passing the freed handle to VW_DESTROY.
  GlobalFree(view_);
  view_ = nullptr;
}

TEST_F(ViewTest, ChildWindowsAreLaidOutAroundTheDrawingArea) {
  ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
  RepaintAll();
  EXPECT_EQ(pageText(), "Pict# 1 - Scale = 100%");
  // The page-number window is a third of the width, but at least 212.
  ExpectRect(ChildRect(window_, child(kViewPageNumberId)), 0, 300, 212, 316);
  // A third of the width is well below 212, so the minimum applies and the bar gets what is left,
  // from 212 to 400.
  ExpectRect(ChildRect(window_, child(kViewHorizontalBarId)), 212, 300, 400, 316);
  // The vertical bar starts one pixel inside the 400 pixel drawing area and ends one pixel below
  // its 300, so it overlaps its neighbours slightly.
  ExpectRect(ChildRect(window_, child(kViewVerticalBarId)), 399, 0, 415, 301);
  ExpectRect(ChildRect(window_, child(kViewSizeBoxId)), 400, 298, 415, 314);
}

TEST_F(ViewTest, PageSizeAndLineStepDefaults) {
  // A width of 1 and a height and line step of 0 stand for "not given"; the expected values are
  // 612, 792 and a step of 12.
  ASSERT_NE(MakeView(1, 1, 0, 0), nullptr);
  ASSERT_EQ(recorder_.transforms.size(), 1u);
  ExpectRect(recorder_.transforms[0], 0, 0, 612, 792);
  RepaintAll();
  // 66 line steps of 12 pixels per page, 25 of them in the window.
  EXPECT_EQ(scrollMax(kViewVerticalBarId), 66 - 25);
}

TEST_F(ViewTest, ConversionsRoundTripThroughTheZoom) {
  ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
  VW_SET_SCALE(view_, 150);
  EXPECT_EQ(VW_GET_SCALE(view_, 0), 150);
  // 7 * 1.5 is 10.5 and becomes 11, while -7 becomes -11: halves are rounded away from zero, the
  // same on both sides.
  EXPECT_EQ(VW_TO_VIEW(view_, 7), 11);
  EXPECT_EQ(VW_TO_VIEW(view_, -7), -11);
  EXPECT_EQ(VW_TO_PAGE(view_, 150), 100);
  // 99 goes to 148.5, rounded to 149, and comes back as 99.3, rounded to 99. 30000 becomes 45000
  // on the way, which a signed 16-bit value could not hold.
  for (int value : {0, 1, 99, 612, 792, -40, 30000}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(VW_TO_PAGE(view_, VW_TO_VIEW(view_, value)), value);
  }
  POINT p = {10, -20};
  // The point is scaled in place, both coordinates by the same factor; 0 reports success.
  EXPECT_EQ(VW_SCALE_POINT(view_, &p), 0);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, -30);

  // A null view leaves values alone and answers with the fallbacks.
  EXPECT_EQ(VW_GET_SCALE(nullptr, 77), 77);
  EXPECT_EQ(VW_TO_VIEW(nullptr, 9), 9);
  EXPECT_EQ(VW_TO_PAGE(nullptr, 9), 9);
  EXPECT_EQ(VW_QUERY_PAGE(nullptr, 3, 1), 0);
}

TEST_F(ViewTest, QueryPagePassesPageAndModeWithoutARectangle) {
  ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
  // The PageQuery fake answers page * 10 + mode, here 4 * 10 + 2, and -1 if it is handed a
  // rectangle.
  EXPECT_EQ(VW_QUERY_PAGE(view_, 4, 2), 42);
}

TEST_F(ViewTest, GotoPutsThePointAtTheTopLeft) {
  ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
  RepaintAll();
  struct Case {
    int page, x, y;
    int position;
  };
  // 15 line steps per page; without y the view goes one step into it.
  constexpr Case cases[] = {{7, 0, 0, 91}, {7, 0, 40, 94}, {1, 0, 0, 1}, {20, 0, 0, 270}};
  // Page 7 starts at step 6 * 15 = 90, so y = 0 gives 91 and y = 40 adds 4 steps for 94. Page 20
  // would give 286, but the 300 steps less the 30 in the window stop the bar at 270.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(VW_GOTO(view_, c.page, c.x, c.y), 0);
    EXPECT_EQ(scrollPos(kViewVerticalBarId), c.position);
    Paint();
    // The text names the page at the top of the window, not the one asked for: position 270 gives
    // 270 / 15 + 1 = 19, although page 20 was the target.
    int first = c.position / 15 + 1;
    EXPECT_EQ(pageText(), "Pict# " + std::to_string(first) + " - Scale = 100%");
  }
}

TEST_F(ViewTest, PageRectanglesMapToWhereThePagesArePainted) {
  ASSERT_NE(MakeView(20, 200, 150, 10), nullptr);
  RepaintAll();
  VW_GOTO(view_, 2, 0, 50);  // page 2, 50 pixels in
  Paint();
  RECT r = {0, 0, 10, 10};
  EXPECT_EQ(VW_PAGE_TO_WINDOW(view_, 3, &r), 0);
  // Page 2 is 150 high and 50 of it are scrolled away, so page 3 begins at 100.
  ExpectRect(r, 0, 100, 10, 110);
  // One sample on each side of the page border proves that the mapped rectangle agrees with the
  // painted pixels.
  EXPECT_EQ(pixel(r.left + 5, r.top + 5), PageColour(3));
  EXPECT_EQ(pixel(r.left + 5, r.top - 5), PageColour(2));
}

TEST_F(ViewTest, ErrorsShowTheViewManagerBoxWithFallbackTexts) {
  struct Case {
    const char* what;
    int error;
    const char* file;
  };
  constexpr Case cases[] = {
      {"no window", -8, "viewinit"},
      {"no draw callback", -12, "viewinit"},
      {"scroll without a bar", -8, "viewevms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCapturedBoxes();
    // The expected file also selects the way to provoke the error: a failing VW_CREATE, or a key
    // on a view that lacks a bar.
    if (std::string(c.file) == "viewinit") {
      // Without a window the draw callback is not looked at.
      HWND target = c.error == -8 ? nullptr : window_;
      EXPECT_EQ(VW_CREATE(nullptr, target, 1, 1, 1, 5, 5, 0, 100, 100, 10, 10, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                nullptr);
      // A failed creation must not leave a view attached to the window.
      EXPECT_EQ(GetPropA(window_, kViewProperty), nullptr);
    } else {
      // The view is made without its horizontal bar, and Tab then asks for a scroll that needs it.
      ASSERT_NE(MakeView(20, 200, 150, 10, false), nullptr);
      key(VK_TAB);
    }
    auto boxes = CapturedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].text;
    std::string head = "\n\n------- View manager err#" + std::to_string(c.error) +
                       " -------\n** Function: UNKNOWN FUNCTION **\n** Line# ";
    // Searching from position 0 for a match at 0 tests for a prefix. The line number that follows
    // the head is left unchecked.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    std::string tail = " **\n** File: " + std::string(c.file) + " **\nUNKNOWN ERROR - SHOULD REBOOT MACHINE";
    EXPECT_EQ(text.substr(text.find(" **\n** File")), tail) << text;
    EXPECT_EQ(boxes[0].caption, "View Manager Error");
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL));
    // Does nothing after the failed creations, where view_ is still null, and removes the view of
    // the last case.
    Destroy();
  }
}

}  // namespace
