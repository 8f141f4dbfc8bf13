// The marquee: a rubber-band rectangle drawn with moving dashed edges over
// a page, which marks the area Edit Copy puts on the clipboard. Each edge is
// one pixel wide; the window content under it is saved first, and an edge is
// drawn by inverting a pattern over a copy of that content, so erasing only
// puts the saved pixels back and the page is never drawn again for it.
#include <algorithm>

#include "view/mousecalc.h"
#include "view/viewdata.h"
#include "view/viewhook.h"

namespace {

constexpr const char* kModule = "viewmarq";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kDragTick = 100;   // ms, while the button is held
constexpr UINT kFixedTick = 250;  // ms, once the rectangle is fixed
constexpr int kMinimumStrip = 800;
constexpr int kEdgeCount = 4;

struct MarqueeData {
  POINT anchor;
  POINT corner;
  POINT previous;
  int32_t rect[4];  // anchor x, anchor y, corner x, corner y in window pixels
  bool shown;       // the rectangle is the selection
  bool onScreen;    // its edges are drawn on the window now
  bool ready;       // the drawing resources exist
  bool dragging;
  bool captured;
  bool timerRunning;
  int phase;
  int stripWidth;
  int stripHeight;
  HDC savedDC;
  HDC workDC;
  HBITMAP saved[kEdgeCount];  // top, bottom, left, right
  HBITMAP work[kEdgeCount];
  RECT savedAt[kEdgeCount];   // where each saved strip came from; empty: none
  HBITMAP patterns[kMarqueePatternCount];
  HBRUSH brushes[kMarqueePatternCount];
};

using MarqueeLock = GlobalLockPtr<MarqueeData>;

MarqueeLock LockMarquee(HWND window) {
  return MarqueeLock(static_cast<HGLOBAL>(GetPropA(window, kMarqueeProperty)));
}

void FreeResources(MarqueeData& m) {
  for (int i = 0; i < kEdgeCount; ++i) {
    if (m.saved[i]) DeleteObject(m.saved[i]);
    if (m.work[i]) DeleteObject(m.work[i]);
    m.saved[i] = m.work[i] = nullptr;
    m.savedAt[i] = {};
  }
  for (int k = 0; k < kMarqueePatternCount; ++k) {
    if (m.brushes[k]) DeleteObject(m.brushes[k]);
    if (m.patterns[k]) DeleteObject(m.patterns[k]);
    m.brushes[k] = nullptr;
    m.patterns[k] = nullptr;
  }
  if (m.savedDC) DeleteDC(m.savedDC);
  if (m.workDC) DeleteDC(m.workDC);
  m.savedDC = m.workDC = nullptr;
  m.ready = false;
  m.shown = m.onScreen = false;
}

// The eight pattern brushes, two memory contexts and the strips, made once
// per record. False when any of them cannot be made.
bool MakeResources(HWND window, MarqueeData& m) {
  if (m.ready) return true;
  m.stripWidth = std::max(GetSystemMetrics(SM_CXSCREEN), kMinimumStrip);
  m.stripHeight = std::max(GetSystemMetrics(SM_CYSCREEN), kMinimumStrip);
  for (int k = 0; k < kMarqueePatternCount; ++k) {
    // Monochrome bitmap rows are padded to 16 bits.
    WORD rows[8];
    for (int r = 0; r < 8; ++r) rows[r] = MarqueePatternRow(k, r);
    m.patterns[k] = CreateBitmap(8, 8, 1, 1, rows);
    m.brushes[k] = m.patterns[k] ? CreatePatternBrush(m.patterns[k]) : nullptr;
    if (!m.brushes[k]) return false;
  }
  HDC dc = GetDC(window);
  if (!dc) return false;
  m.savedDC = CreateCompatibleDC(dc);
  m.workDC = CreateCompatibleDC(dc);
  bool made = m.savedDC && m.workDC;
  for (int i = 0; made && i < kEdgeCount; ++i) {
    const bool row = i < 2;
    const int w = row ? m.stripWidth : 1, h = row ? 1 : m.stripHeight;
    m.saved[i] = CreateCompatibleBitmap(dc, w, h);
    m.work[i] = CreateCompatibleBitmap(dc, w, h);
    made = m.saved[i] && m.work[i];
  }
  ReleaseDC(window, dc);
  m.ready = made;
  return made;
}

// The four one-pixel edges of the rectangle, each cut to the drawing area
// (and so to the strip lengths); an edge outside it is empty.
void EdgeRects(const ViewData& view, const MarqueeData& m, RECT edges[kEdgeCount]) {
  const int32_t left = std::min(m.rect[0], m.rect[2]), right = std::max(m.rect[0], m.rect[2]);
  const int32_t top = std::min(m.rect[1], m.rect[3]), bottom = std::max(m.rect[1], m.rect[3]);
  const auto cut = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    RECT e{static_cast<LONG>(std::clamp<int64_t>(l, view.drawArea.left, view.drawArea.right)),
           static_cast<LONG>(std::clamp<int64_t>(t, view.drawArea.top, view.drawArea.bottom)),
           static_cast<LONG>(std::clamp<int64_t>(r, view.drawArea.left, view.drawArea.right)),
           static_cast<LONG>(std::clamp<int64_t>(b, view.drawArea.top, view.drawArea.bottom))};
    if (e.right <= e.left || e.bottom <= e.top) e = {};
    return e;
  };
  edges[0] = cut(left, top, int64_t{right} + 1, int64_t{top} + 1);
  edges[1] = cut(left, bottom, int64_t{right} + 1, int64_t{bottom} + 1);
  edges[2] = cut(left, top, int64_t{left} + 1, int64_t{bottom} + 1);
  edges[3] = cut(right, top, int64_t{right} + 1, int64_t{bottom} + 1);
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Puts the saved content back where it came from.
void Erase(HWND window, MarqueeData& m) {
  if (!m.onScreen || !m.ready) return;
  m.onScreen = false;
  HDC dc = GetDC(window);
  if (!dc) return;
  for (int i = 0; i < kEdgeCount; ++i) {
    const RECT& at = m.savedAt[i];
    if (IsRectEmpty(&at)) continue;
    HGDIOBJ old = SelectObject(m.savedDC, m.saved[i]);
    BitBlt(dc, at.left, at.top, Width(at), Height(at), m.savedDC, 0, 0, SRCCOPY);
    SelectObject(m.savedDC, old);
  }
  ReleaseDC(window, dc);
}

// Saves the window content under the edges as they lie now.
void Save(const ViewData& view, MarqueeData& m, HDC dc) {
  EdgeRects(view, m, m.savedAt);
  for (int i = 0; i < kEdgeCount; ++i) {
    const RECT& at = m.savedAt[i];
    if (IsRectEmpty(&at)) continue;
    HGDIOBJ old = SelectObject(m.savedDC, m.saved[i]);
    BitBlt(m.savedDC, 0, 0, Width(at), Height(at), dc, at.left, at.top, SRCCOPY);
    SelectObject(m.savedDC, old);
  }
}

// Draws every edge with the current pattern over its saved content; the
// pattern is aligned to the window, so that edges meet at the corners.
void DrawEdges(MarqueeData& m, HDC dc) {
  for (int i = 0; i < kEdgeCount; ++i) {
    const RECT& at = m.savedAt[i];
    if (IsRectEmpty(&at)) continue;
    HGDIOBJ oldSaved = SelectObject(m.savedDC, m.saved[i]);
    HGDIOBJ oldWork = SelectObject(m.workDC, m.work[i]);
    BitBlt(m.workDC, 0, 0, Width(at), Height(at), m.savedDC, 0, 0, SRCCOPY);
    SetBrushOrgEx(m.workDC, ((-at.left) % 8 + 8) % 8, ((-at.top) % 8 + 8) % 8, nullptr);
    HGDIOBJ oldBrush = SelectObject(m.workDC, m.brushes[m.phase]);
    PatBlt(m.workDC, 0, 0, Width(at), Height(at), PATINVERT);
    SelectObject(m.workDC, oldBrush);
    BitBlt(dc, at.left, at.top, Width(at), Height(at), m.workDC, 0, 0, SRCCOPY);
    SelectObject(m.workDC, oldWork);
    SelectObject(m.savedDC, oldSaved);
  }
  m.onScreen = true;
}

// Saves what lies under the edges now and draws them.
void Show(const ViewData& view, MarqueeData& m) {
  if (!m.ready) return;
  HDC dc = GetDC(view.window);
  if (!dc) return;
  Save(view, m, dc);
  DrawEdges(m, dc);
  ReleaseDC(view.window, dc);
}

void Redraw(const ViewData& view, MarqueeData& m) {
  if (!m.onScreen) return Show(view, m);
  HDC dc = GetDC(view.window);
  if (!dc) return;
  DrawEdges(m, dc);
  ReleaseDC(view.window, dc);
}

void StartTimer(HWND window, MarqueeData& m, UINT elapse) {
  if (m.timerRunning) KillTimer(window, kTimerId);
  m.timerRunning = SetTimer(window, kTimerId, elapse, nullptr) != 0;
}

void StopTimer(HWND window, MarqueeData& m) {
  if (m.timerRunning) KillTimer(window, kTimerId);
  m.timerRunning = false;
}

void ReleaseMouse(MarqueeData& m) {
  if (m.captured) {
    m.captured = false;
    ReleaseCapture();
  }
}

void SetRect(MarqueeData& m) {
  m.rect[0] = m.anchor.x;
  m.rect[1] = m.anchor.y;
  m.rect[2] = m.corner.x;
  m.rect[3] = m.corner.y;
}

POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// A press or move counts only on a page, inside its cell less two pixels
// at its top and bottom, so that a drag cannot start between two pages. A
// press must lie in the drawing area; a move may go past its edges, where
// the corner is held.
bool OnPage(const ViewData& view, POINT point, bool press) {
  const PagePoint hit = PageUnder(view, point, !press);
  return hit.page != 0 && hit.at.y >= 2 && hit.at.y < view.axis[kVertical].pageSize - 2;
}

void ButtonDown(ViewData& view, MarqueeData& m, POINT point) {
  if (m.dragging) return;
  Erase(view.window, m);
  m.shown = false;
  if (!MakeResources(view.window, m)) {
    MessageBeep(0);
    StopTimer(view.window, m);
    FreeResources(m);
    return;
  }
  m.anchor = m.corner = m.previous = point;
  SetRect(m);
  m.dragging = true;
  // The content under the anchor's row and column is what the first edges
  // will cover.
  HDC dc = GetDC(view.window);
  if (dc) {
    Save(view, m, dc);
    ReleaseDC(view.window, dc);
  }
  SetCapture(view.window);
  m.captured = true;
  StartTimer(view.window, m, kDragTick);
}

void MouseMove(ViewData& view, MarqueeData& m, POINT point) {
  if (!m.dragging || !m.ready) return;
  // The corner stays one pixel above the bottom of the drawing area, where
  // the page-number window and the scroll bar begin.
  m.corner = {point.x, std::min<LONG>(point.y, view.drawArea.bottom - 1)};
  Erase(view.window, m);
  SetRect(m);
  Show(view, m);
  m.shown = true;
  m.previous = m.corner;
}

// While dragging, a pointer at or past an edge of the drawing area scrolls
// one line towards it on every tick.
void AutoScroll(ViewData& view) {
  POINT cursor;
  if (!GetCursorPos(&cursor) || !ScreenToClient(view.window, &cursor)) return;
  const RECT& area = view.drawArea;
  if (cursor.x >= area.right)
    ScrollAxisBy(view, kHorizontal, ScrollAction::kLineDown, 0);
  else if (cursor.y >= area.bottom)
    ScrollAxisBy(view, kVertical, ScrollAction::kLineDown, 0);
  else if (cursor.y <= area.top)
    ScrollAxisBy(view, kVertical, ScrollAction::kLineUp, 0);
  else if (cursor.x <= area.left)
    ScrollAxisBy(view, kHorizontal, ScrollAction::kLineUp, 0);
}

void Tick(ViewData& view, HWND window) {
  {
    MarqueeLock m = LockMarquee(window);
    if (!m || !m->dragging) {
      if (m && m->shown && m->ready) {
        m->phase = MarqueeNextPhase(m->phase, m->rect[2] < m->rect[0]);
        Redraw(view, *m);
      }
      return;
    }
  }
  // Scrolling moves the marquee through the scroll hooks, which take the
  // record themselves.
  AutoScroll(view);
  MarqueeLock m = LockMarquee(window);
  if (m && m->shown && m->ready) {
    m->phase = MarqueeNextPhase(m->phase, m->rect[2] < m->rect[0]);
    Redraw(view, *m);
  }
}

void ButtonUp(ViewData& view, MarqueeData& m, bool nonClient) {
  if (m.dragging && m.shown) {
    if (nonClient) {
      m.corner = m.previous;
      SetRect(m);
    }
    m.dragging = false;
    ReleaseMouse(m);
    StartTimer(view.window, m, kFixedTick);
    return;
  }
  if (nonClient) return StopTimer(view.window, m);
  // A click without a drag takes the selection away.
  StopTimer(view.window, m);
  Erase(view.window, m);
  m.shown = false;
  m.dragging = false;
  ReleaseMouse(m);
}

}  // namespace

void MarqueeCreate(HWND window) {
  if (GetPropA(window, kMarqueeProperty)) return;
  HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(MarqueeData));
  if (!record) {
    ViewErrorBox(kErrAlloc, kFnEvent, __LINE__, kModule);
    return;
  }
  if (!SetPropA(window, kMarqueeProperty, record)) GlobalFree(record);
}

void MarqueeFree(HWND window) {
  HGLOBAL record = static_cast<HGLOBAL>(GetPropA(window, kMarqueeProperty));
  if (!record) return;
  {
    MarqueeLock m(record);
    if (m) {
      StopTimer(window, *m);
      ReleaseMouse(*m);
      FreeResources(*m);
    }
  }
  RemovePropA(window, kMarqueeProperty);
  GlobalFree(record);
}

void MarqueeBeforeScroll(ViewData& view, int axis, int32_t lines) {
  if (lines == 0) return;
  MarqueeLock m = LockMarquee(view.window);
  if (!m || (!m->shown && !m->dragging)) return;
  Erase(view.window, *m);
  const int64_t pixels = static_cast<int64_t>(lines) * view.axis[axis].lineStep;
  const int i = axis == kHorizontal ? 0 : 1;
  const auto move = [&](int32_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value - pixels, INT32_MIN, INT32_MAX));
  };
  m->rect[i] = move(m->rect[i]);
  LONG& anchor = axis == kHorizontal ? m->anchor.x : m->anchor.y;
  anchor = move(anchor);
  if (m->dragging) {
    // The anchor goes with the content; the corner stays at the edge that
    // the scroll uncovers, under the pointer that drove it there.
    const RECT& area = view.drawArea;
    const LONG edge = axis == kHorizontal ? (lines > 0 ? area.right - 1 : area.left)
                                          : (lines > 0 ? area.bottom - 1 : area.top);
    (axis == kHorizontal ? m->corner.x : m->corner.y) = edge;
    (axis == kHorizontal ? m->previous.x : m->previous.y) = edge;
    m->rect[i + 2] = edge;
  } else {
    m->rect[i + 2] = move(m->rect[i + 2]);
  }
}

void MarqueeAfterScroll(ViewData& view) {
  MarqueeLock m = LockMarquee(view.window);
  if (m && m->shown) Show(view, *m);
}

void MarqueeBeforePaint(ViewData& view) {
  MarqueeLock m = LockMarquee(view.window);
  if (m) Erase(view.window, *m);
}

void MarqueeAfterPaint(ViewData& view) { MarqueeAfterScroll(view); }

bool MarqueeEvent(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (wParam != kTimerId) return false;
    Tick(view, view.window);
    return true;
  }
  MarqueeLock m = LockMarquee(view.window);
  if (!m) return false;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const POINT point = PointOf(lParam);
      if ((wParam & MK_SHIFT) || !OnPage(view, point, true)) return false;
      ButtonDown(view, *m, point);
      return true;
    }
    case WM_MOUSEMOVE: {
      const POINT point = PointOf(lParam);
      if ((wParam & MK_SHIFT) || !m->dragging || !OnPage(view, point, false)) return false;
      MouseMove(view, *m, point);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      if (wParam & MK_SHIFT) return false;
      // The release point ends the rectangle even when no move reported it.
      const POINT point = PointOf(lParam);
      if (m->dragging && m->shown && OnPage(view, point, false)) MouseMove(view, *m, point);
      ButtonUp(view, *m, false);
      return true;
    }
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
      ButtonUp(view, *m, true);
      return true;
    default:
      return false;
  }
}

int VW_HAS_SELECTION(HWND window) {
  MarqueeLock m = LockMarquee(window);
  return m && m->shown && m->ready ? 1 : 0;
}

bool MarqueeSelection(HWND window, int32_t rect[4]) {
  MarqueeLock m = LockMarquee(window);
  if (!m || !m->shown || m->dragging || !m->ready) return false;
  std::copy(m->rect, m->rect + 4, rect);
  return true;
}
