// A real top-level window carrying a page view whose callbacks are fakes:
// each page is drawn as a rectangle in a colour made from its number, and
// every call is recorded.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/view.h"

// Client size of the test window: a drawing area of 400 x 300 pixels.
constexpr int kClientWidth = 400 + 15;
constexpr int kClientHeight = 300 + 15;

constexpr COLORREF PageColour(int page) { return RGB(page & 0xFF, 40 + ((page >> 8) & 0x7F), 200); }
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

struct DrawCall {
  int page;
  RECT clip;     // the clip rectangle argument, relative to the page
  RECT clipBox;  // the device context's clip box, in client coordinates
  RECT clipClient;  // the clip rectangle argument, in client coordinates
  int width;
  int height;
  int mode;
};

struct Recorder {
  std::vector<DrawCall> draws;
  std::vector<RECT> transforms;  // left, top, right, bottom of each call
  std::vector<std::string> calls;  // "release", "transform", "close" in order
  int stopAfterPage = 0;           // pfnDrawPage returns 0 for this page
  std::vector<std::string> statusTexts;
  bool rewriteStatus = false;
};

class ViewTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A view of `pages` pages of `width` x `height` units in one column (or
  // columns of `perColumn` pages), with both bars and the page-number
  // window, and line steps of `step` pixels.
  ViewHandle MakeView(int pages, int width, int height, int step, bool horizontalBar = true,
                      int perColumn = 0, int pageOrder = 0);
  void Destroy();
  // Paints whatever is invalid now, through the view's procedure.
  void Paint();
  void RepaintAll();
  // Resizes the window to a client area of `width` x `height`.
  void ResizeClient(int width, int height);

  HWND child(int id) const { return GetDlgItem(window_, id); }
  std::string pageText() const;
  int scrollPos(int id) const { return GetScrollPos(child(id), SB_CTL); }
  int scrollMax(int id) const;
  COLORREF pixel(int x, int y) const;
  void scrollBar(UINT message, WORD code, int thumb = 0);
  void key(WPARAM key);

  HWND window_ = nullptr;
  ViewHandle view_ = nullptr;
  Recorder recorder_;
};

// Messages the window's own procedure received.
int FrameMessageCount(UINT message);
void ClearFrameMessages();
WNDPROC FrameProcedure();
