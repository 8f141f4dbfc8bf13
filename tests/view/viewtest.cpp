/*
 * Puts a page view on a real window and records what its callbacks receive. SetUp creates the
 * frame window, MakeView hands the fakes and the fixture's recorder to VW_CREATE, and the tests
 * then send messages and read back records, child windows and pixels. Close and StatusText get no
 * user data, so they reach the recorder through global pointers that are set in SetUp and cleared
 * in TearDown. The message counts are global too, and SetUp resets them for each test.
 */
#include "tests/view/viewtest.h"

#include <map>

namespace {

constexpr const char* kFrameClass = "ViewTestFrame";

// Filled by the frame's own procedure, so a count shows what the view passed on. Asking for a
// message that never came gives 0.
std::map<UINT, int> g_frameMessages;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_frameMessages[message];
  return DefWindowProcA(window, message, wParam, lParam);
}

// Relies on MakeView passing the address of recorder_ as the user data; the pointer is not
// checked.
Recorder& Of(void* userData) { return *static_cast<Recorder*>(userData); }

intptr_t DrawPage(int page, int cacheSize, HGLOBAL* cache, void* userData, HDC dc, const RECT* clip,
                  int width, int height, PfnOverlay, int mode, int) {
  // The screen draws through the view's cache; a copy or a printed page
  // through a cache of its own single slot.
  EXPECT_EQ(cacheSize, mode == kViewModeScreen ? kViewCacheSize : 1);
  EXPECT_NE(cache, nullptr);
  // The view moves the viewport origin to the page's corner, so the clip values are relative to
  // the page. Adding the origin turns them into client coordinates: a top of 0 with an origin of
  // 100 becomes 100.
  POINT origin;
  GetViewportOrgEx(dc, &origin);
  RECT box;
  GetClipBox(dc, &box);
  OffsetRect(&box, origin.x, origin.y);
  Recorder& r = Of(userData);
  RECT clipClient = *clip;
  OffsetRect(&clipClient, origin.x, origin.y);
  r.draws.push_back({page, *clip, box, clipClient, width, height, mode});
  HBRUSH brush = CreateSolidBrush(PageColour(page));
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // A 0 tells the view to stop drawing after this page.
  return page == r.stopAfterPage ? 0 : 1;
}

void SetTransform(void* userData, int cacheSize, HGLOBAL*, int left, int top, int right, int bottom,
                  Fixed scale) {
  EXPECT_EQ(cacheSize, kViewCacheSize);
  EXPECT_EQ(scale, kFixedOne);
  Of(userData).transforms.push_back({left, top, right, bottom});
  Of(userData).calls.push_back("transform");
}

Recorder* g_closing = nullptr;

void ReleaseObjects(int, HGLOBAL*, void* userData) { Of(userData).calls.push_back("release"); }

void Close(int) {
  // The callback's only argument does not lead to the recorder, hence the global.
  if (g_closing) g_closing->calls.push_back("close");
}

Recorder* g_status = nullptr;

void StatusText(int page, int percent, const RECT* area, char* text, int size) {
  if (!g_status) return;
  // The text is recorded as the view composed it, before a rewrite replaces it in the view's own
  // buffer.
  g_status->statusTexts.push_back(text);
  EXPECT_EQ(size, 128);
  EXPECT_GT(area->right, area->left);
  if (g_status->rewriteStatus) snprintf(text, static_cast<size_t>(size), "Page %d at %d", page, percent);
}

intptr_t PageQuery(int page, int, HGLOBAL*, void*, HWND, const RECT* rect, int, int, int, PfnOverlay,
                   int mode) {
  // The -1 makes an unexpected rectangle visible in the result.
  return rect ? -1 : page * 10 + mode;
}

}  // namespace

int FrameMessageCount(UINT message) { return g_frameMessages[message]; }
void ClearFrameMessages() { g_frameMessages.clear(); }
WNDPROC FrameProcedure() { return FrameProc; }

void ViewTest::SetUp() {
  // A window class can be registered just once per process under a name, while SetUp runs for each
  // test.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kFrameClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    registered = RegisterClassA(&wc) != 0;
  }
  // Starts as the wanted client area and is grown by the frame. Its left and top may turn
  // negative, so the outer size is taken from the differences.
  RECT frame = {0, 0, kClientWidth, kClientHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN;
  AdjustWindowRect(&frame, style, FALSE);
  // Topmost, because pixel reads the screen, where another window on top would spoil the colours.
  window_ = CreateWindowExA(WS_EX_TOPMOST, kFrameClass, "View test", style, 20, 20, frame.right - frame.left,
                            frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window_, nullptr);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetActiveWindow(window_);
  UpdateWindow(window_);
  g_closing = &recorder_;
  g_status = &recorder_;
  // Drops the messages that creating and showing the window caused.
  ClearFrameMessages();
}

void ViewTest::TearDown() {
  // The view goes while its window and the recorder pointers still exist, since destroying it
  // calls back into the recorder.
  Destroy();
  DestroyWindow(window_);
  g_closing = nullptr;
  g_status = nullptr;
}

ViewHandle ViewTest::MakeView(int pages, int width, int height, int step, bool horizontalBar, int perColumn,
                              int pageOrder) {
  RECT margin = {0, 0, 16, kViewMarginFullHeight};
  // Without perColumn the column length equals the page count, which puts all pages into one
  // column. The one step serves both directions.
  view_ = VW_CREATE(GetModuleHandleA(nullptr), window_, 1, horizontalBar ? 1 : 0, 1, pages,
                    perColumn > 0 ? perColumn : pages, pageOrder, width,
                    height, step, step, StatusText, nullptr, ReleaseObjects, Close, DrawPage,
                    SetTransform, nullptr, &margin, PageQuery, &recorder_);
  return view_;
}

void ViewTest::Destroy() {
  if (view_) VW_DESTROY(view_);
  // Makes a second call, such as the one from TearDown, do nothing.
  view_ = nullptr;
}

void ViewTest::Paint() { UpdateWindow(window_); }

void ViewTest::RepaintAll() {
  InvalidateRect(window_, nullptr, TRUE);
  UpdateWindow(window_);
}

void ViewTest::ResizeClient(int width, int height) {
  RECT frame = {0, 0, width, height};
  // Uses the window's present style, so the frame is measured as it really is.
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)), FALSE);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ViewTest::pageText() const {
  char text[160] = {};
  GetWindowTextA(child(kViewPageNumberId), text, sizeof text);
  return text;
}

int ViewTest::scrollMax(int id) const {
  int low = 0, high = 0;
  GetScrollRange(child(id), SB_CTL, &low, &high);
  return high;
}

// Takes client coordinates. The pixel must be visible, or GetPixel answers CLR_INVALID.
COLORREF ViewTest::pixel(int x, int y) const {
  HDC dc = GetDC(window_);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window_, dc);
  return c;
}

void ViewTest::scrollBar(UINT message, WORD code, int thumb) {
  int id = message == WM_VSCROLL ? kViewVerticalBarId : kViewHorizontalBarId;
  // Imitates a real bar: code in the low word, thumb position in the high word, cut to 16 bits,
  // and the bar's handle in lParam.
  SendMessageA(window_, message, MAKEWPARAM(code, static_cast<WORD>(thumb)),
               reinterpret_cast<LPARAM>(child(id)));
}

void ViewTest::key(WPARAM key) { SendMessageA(window_, WM_KEYDOWN, key, 0); }
