// The view's window procedure: sizing, painting, and scrolling by scroll
// bar and keys. Every message goes on to the window's previous procedure.
#include <optional>

#include "view/viewdata.h"
#include "view/viewhook.h"

namespace {

constexpr const char* kModule = "viewevms";

struct KeyScroll {
  WPARAM key;
  Axis axis;
  ScrollAction action;
};

constexpr KeyScroll kKeys[] = {
    {VK_DOWN, kVertical, ScrollAction::kLineDown},  {VK_UP, kVertical, ScrollAction::kLineUp},
    {VK_PRIOR, kVertical, ScrollAction::kPageUp},   {VK_NEXT, kVertical, ScrollAction::kPageDown},
    {VK_HOME, kVertical, ScrollAction::kHome},      {VK_END, kVertical, ScrollAction::kEnd},
    {VK_TAB, kHorizontal, ScrollAction::kTab},      {VK_LEFT, kHorizontal, ScrollAction::kLineUp},
    {VK_RIGHT, kHorizontal, ScrollAction::kLineDown},
};

struct BarScroll {
  WORD code;
  ScrollAction action;
};

constexpr BarScroll kBarCodes[] = {
    {SB_LINEUP, ScrollAction::kLineUp},
    {SB_LINEDOWN, ScrollAction::kLineDown},
    {SB_PAGEUP, ScrollAction::kPageUp},
    {SB_PAGEDOWN, ScrollAction::kPageDown},
    {SB_THUMBPOSITION, ScrollAction::kThumbPosition},
    {SB_THUMBTRACK, ScrollAction::kThumbTrack},
    {SB_TOP, ScrollAction::kHome},
    {SB_BOTTOM, ScrollAction::kEnd},
};

// The update region of ScrollDC, made once per instance thread and kept.
struct UpdateRegion {
  HRGN region = nullptr;
  ~UpdateRegion() {
    if (region) DeleteObject(region);
  }
  HRGN get() {
    if (!region) region = CreateRectRgn(0, 0, 0, 0);
    return region;
  }
};
thread_local UpdateRegion t_update;

// The record of the message being handled, so that a message sent to the
// same window while it is handled reuses the lock instead of taking one.
struct CurrentView {
  ViewHandle handle = nullptr;
  ViewData* data = nullptr;
};
thread_local int t_nesting = 0;
thread_local CurrentView t_current;

class NestingGuard {
public:
  NestingGuard() : saved_(t_current) { ++t_nesting; }
  ~NestingGuard() {
    t_current = saved_;
    --t_nesting;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

private:
  CurrentView saved_;
};

// Paints what the scroll uncovered; the clip region keeps the callbacks to
// that strip.
void PaintUncovered(ViewData& view, int axis, int32_t lines) {
  HDC dc = GetDC(view.window);
  if (!dc) {
    ViewErrorBox(kErrNoScrollDC, kFnScroll, __LINE__, kModule);
    InvalidateRect(view.window, &view.drawArea, TRUE);
    return;
  }
  const int pixels = lines * view.axis[axis].lineStep;
  HRGN region = t_update.get();
  RECT uncovered = {};
  ScrollDC(dc, axis == kHorizontal ? -pixels : 0, axis == kVertical ? -pixels : 0, &view.drawArea,
           &view.drawArea, region, &uncovered);
  SelectClipRgn(dc, region);
  view.dc = dc;
  int page = PaintPages(view, dc, uncovered);
  view.dc = nullptr;
  SelectClipRgn(dc, nullptr);
  ReleaseDC(view.window, dc);
  if (page != view.pageShown) WriteStatusText(view, page);
}

void OnSize(ViewData& view) {
  const RECT old = view.client;
  RECT now;
  GetClientRect(view.window, &now);
  const bool wider = now.right - now.left > old.right - old.left;
  const bool taller = now.bottom - now.top > old.bottom - old.top;
  const bool widthChanged = now.right - now.left != old.right - old.left;
  const ScrollAxis& h = view.axis[kHorizontal];
  const ScrollAxis& v = view.axis[kVertical];
  const bool downAtEnd = v.position >= v.last;
  const bool acrossAtEnd = h.position >= h.last;
  if (view.fitToWidth) {
    LayoutChildren(view);
    if (widthChanged || (downAtEnd && taller)) FitWidth(view);
    return;
  }
  // At the end the content moves as the window grows, so the old pixels
  // are no longer where they belong.
  if ((taller && downAtEnd) || (wider && acrossAtEnd)) InvalidateRect(view.window, nullptr, TRUE);
  LayoutChildren(view);
}

void OnPaint(ViewData& view) {
  MarqueeBeforePaint(view);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(view.window, &paint);
  int page = 0;
  if (dc) {
    view.dc = dc;
    page = PaintPages(view, dc, paint.rcPaint);
    view.dc = nullptr;
  }
  EndPaint(view.window, &paint);
  if (dc) WriteStatusText(view, page);
  MarqueeAfterPaint(view);
}

void OnKey(ViewData& view, WPARAM key) {
  for (const KeyScroll& k : kKeys)
    if (k.key == key) return ScrollAxisBy(view, k.axis, k.action, 0);
}

void OnScrollBar(ViewData& view, int axis, WPARAM wParam) {
  for (const BarScroll& b : kBarCodes)
    if (b.code == LOWORD(wParam)) return ScrollAxisBy(view, axis, b.action, static_cast<short>(HIWORD(wParam)));
}

void HandleMessage(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      OnSize(view);
      break;
    case WM_PAINT:
      OnPaint(view);
      break;
    case WM_KEYDOWN:
      OnKey(view, wParam);
      break;
    case WM_HSCROLL:
      OnScrollBar(view, kHorizontal, wParam);
      break;
    case WM_VSCROLL:
      OnScrollBar(view, kVertical, wParam);
      break;
    default:
      MouseEvent(view, message, wParam, lParam);
      break;
  }
}

}  // namespace

void ScrollAxisBy(ViewData& view, int axis, ScrollAction action, int thumb) {
  if (!view.bar[axis]) {
    ViewErrorBox(kErrNoWindow, kFnScroll, __LINE__, kModule);
    return;
  }
  ScrollAxis& a = view.axis[axis];
  const int32_t target = ScrollTarget(a, action, thumb);
  if (action == ScrollAction::kThumbTrack) {
    // The picture stays where it is; only the page number follows.
    const int32_t kept = a.position;
    a.position = target;
    const int page = FirstVisiblePageNumber(view);
    a.position = kept;
    if (page != view.pageShown) WriteStatusText(view, page);
    return;
  }
  const int32_t lines = target - a.position;
  if (lines == 0) return;
  MarqueeBeforeScroll(view, axis, lines);
  a.position = target;
  a.thumb = static_cast<int>(target / a.divisor);
  a.page = PageAtPosition(a, target);
  SetScrollPos(view.bar[axis], SB_CTL, a.thumb, TRUE);
  PaintUncovered(view, axis, lines);
  MarqueeAfterScroll(view);
}

LRESULT CALLBACK VW_HANDLEMS_EVENT(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  NestingGuard nesting;
  ViewHandle handle = static_cast<ViewHandle>(GetPropA(window, kViewProperty));
  if (!handle) return DefWindowProcA(window, message, wParam, lParam);
  std::optional<ViewLock> lock;
  ViewData* view = t_current.handle == handle ? t_current.data : nullptr;
  if (!view) {
    lock.emplace(handle);
    if (!*lock) {
      ViewErrorBox(kErrLockScale, kFnEvent, __LINE__, kModule);
      RemovePropA(window, kViewProperty);
      return DefWindowProcA(window, message, wParam, lParam);
    }
    view = lock->get();
    t_current = {handle, view};
  }
  if (view->layoutPending) {
    MarqueeCreate(window);
    if (message != WM_SIZE) LayoutChildren(*view);
  }
  HandleMessage(*view, message, wParam, lParam);
  const WNDPROC previous = view->previousProcedure;
  if (message == WM_CLOSE) {
    RemovePropA(window, kViewProperty);
    MarqueeFree(window);
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  // The previous procedure may destroy the view (closing the window releases
  // the document), so the record is let go before the message goes on.
  lock.reset();
  t_current = {};
  return CallWindowProcA(previous, window, message, wParam, lParam);
}
