// Zoom, fit to width, going to a page, and the conversions between page
// and window coordinates.
#include <algorithm>
#include <cmath>

#include "view/viewdata.h"
#include "view/viewhook.h"

namespace {

constexpr const char* kModule = "viewscal";

int ClampInt(double v) {
  // The limits are tested before rounding, so the cast never sees a value outside the int range.
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (v >= INT32_MAX) return INT32_MAX;
  if (v <= INT32_MIN) return INT32_MIN;
  return static_cast<int>(std::llround(v));
}

LONG ScaleCoordinate(LONG value, Fixed factor) {
  return static_cast<LONG>(RoundFixed(static_cast<int64_t>(value) * factor));
}

// Scales from baseExtent, not from the current extent, so rounding errors do not add up over
// repeated zooms.
void SetScaledExtent(ViewData& view, Fixed factor) {
  const RECT& base = view.baseExtent;
  view.scaledExtent = {ScaleCoordinate(base.left, factor), ScaleCoordinate(base.top, factor),
                       ScaleCoordinate(base.right, factor), ScaleCoordinate(base.bottom, factor)};
}

}  // namespace

int ScaleValue(int value, Fixed zoom) { return ClampInt(static_cast<double>(value) * zoom / kFixedOne); }

int AxisPageCount(const ViewData& view, int axis) {
  return axis == kHorizontal ? view.columnCount : view.pagesPerColumn;
}

// Copies the sizes out of drawArea and scaledExtent, so it has to run after either changes and
// before the axis sizes are read.
void RefreshAxisSizes(ViewData& view) {
  ScrollAxis& h = view.axis[kHorizontal];
  ScrollAxis& v = view.axis[kVertical];
  h.drawSize = view.drawArea.right - view.drawArea.left;
  v.drawSize = view.drawArea.bottom - view.drawArea.top;
  h.pageSize = view.scaledExtent.right - view.scaledExtent.left;
  v.pageSize = view.scaledExtent.bottom - view.scaledExtent.top;
}

void RecomputeScrollBar(ViewData& view, int axis) {
  RefreshAxisSizes(view);
  ScrollAxis& a = view.axis[axis];
  ComputeScrollAxis(a, AxisPageCount(view, axis));
  if (HWND bar = view.bar[axis]) {
    // The range is set without a redraw because SetScrollPos redraws the bar once both values are
    // in place.
    SetScrollRange(bar, SB_CTL, 0, a.range, FALSE);
    SetScrollPos(bar, SB_CTL, a.thumb, TRUE);
  }
}

void RecomputeScrollBars(ViewData& view) {
  RecomputeScrollBar(view, kHorizontal);
  RecomputeScrollBar(view, kVertical);
}

// Expects the caller to have set zoom and scaledExtent already. It carries the scroll positions
// over to the new page size, then recomputes the bars and has the pages rebuilt.
void ApplyZoom(ViewData& view) {
  RefreshAxisSizes(view);
  for (int axis : {kHorizontal, kVertical}) {
    ScrollAxis& a = view.axis[axis];
    // Nothing has recomputed the scroll bars yet, so this is still the limit from before the zoom;
    // RescalePosition needs it beside the new overhang.
    int32_t oldLast = a.last;
    a.linesPerPage = LinesPerPage(a.pageSize, a.lineStep);
    a.position = RescalePosition(a.position, oldLast, Overhang(a, AxisPageCount(view, axis)));
  }
  RecomputeScrollBars(view);
  RebuildForZoom(view);
}

void FitWidth(ViewData& view) {
  // The right edges serve as widths, which takes both rectangles to start at 0. A draw area 600
  // wide and an extent of 800 by 1000 give 0.75: the zoom is multiplied by that and the extent
  // becomes 600 by 750.
  Fixed ratio = FixDiv(FixFromInt(view.drawArea.right), FixFromInt(view.scaledExtent.right));
  // A draw area without width would zoom the page away, so the view is left as it was, fitToWidth
  // included.
  if (ratio <= 0) return;
  view.zoom = FixMul(view.zoom, ratio);
  RECT& e = view.scaledExtent;
  e = {0, 0, ScaleCoordinate(e.right, ratio), ScaleCoordinate(e.bottom, ratio)};
  view.fitToWidth = 1;
  ApplyZoom(view);
}

void VW_SET_SCALE(ViewHandle handle, int percent) {
  if (!handle) return;
  ViewLock view = LockView(handle, kErrLockScale, kFnZoom, __LINE__, kModule);
  if (!view) return;
  // The division truncates, so 33 percent is stored a little below 0.33; the rounding in
  // VW_GET_SCALE brings it back to 33.
  view->zoom = FixSaturate(static_cast<int64_t>(percent) * kFixedOne / 100);
  SetScaledExtent(*view, view->zoom);
  ApplyZoom(*view);
}

void VW_FIT_WIDTH(ViewHandle handle, int fit) {
  if (!handle) return;
  ViewLock view = LockView(handle, kErrLockScale, kFnFitWidth, __LINE__, kModule);
  if (!view) return;
  // Only 1 fits the page. Any other value just clears the flag and keeps the current zoom.
  if (fit == 1)
    FitWidth(*view);
  else
    view->fitToWidth = 0;
}

int VW_GET_SCALE(ViewHandle handle, int fallback) {
  if (!handle) return fallback;
  ViewLock view = LockView(handle, kErrLockScale, kFnGoto, __LINE__, kModule);
  if (!view) return fallback;
  int percent = static_cast<int>(RoundFixed(static_cast<int64_t>(view->zoom) * 100));
  // A zoom that rounds to 0 percent also yields the fallback, as do a null handle and a failed
  // lock.
  return percent > 0 ? percent : fallback;
}

void GoToPagePosition(ViewData& view, int page, int x, int y) {
  ScrollAxis& v = view.axis[kVertical];
  ScrollAxis& h = view.axis[kHorizontal];
  // Indexed by axis below, so the order must match the values of kHorizontal and kVertical.
  const int32_t oldPosition[2] = {h.position, v.position};
  int64_t vertical = (static_cast<int64_t>(page - 1) * v.linesPerPage) >> 16;
  vertical += y != 0 ? std::llround(static_cast<double>(y) / v.lineStep) : 1;
  v.position = static_cast<int32_t>(std::clamp<int64_t>(vertical, 0, INT32_MAX));
  h.position = x != 0 ? ClampInt(static_cast<double>(x) / h.lineStep) : 0;
  RecomputeScrollBars(view);
  // The new positions are read back after RecomputeScrollBars, so the marquee is told the distance
  // that results from any adjustment made there.
  for (int axis : {kHorizontal, kVertical})
    MarqueeBeforeScroll(view, axis, view.axis[axis].position - oldPosition[axis]);
  InvalidateRect(view.window, nullptr, TRUE);
}

// Changes only the zoom and the sizes derived from it. Unlike ApplyZoom it leaves scroll
// positions, scroll bars, cached objects and the window alone, so those remain the caller's task.
void SetZoomFactor(ViewData& view, Fixed zoom) {
  view.zoom = zoom;
  SetScaledExtent(view, zoom);
  RefreshAxisSizes(view);
  for (int axis : {kHorizontal, kVertical})
    view.axis[axis].linesPerPage = LinesPerPage(view.axis[axis].pageSize, view.axis[axis].lineStep);
}

void RebuildForZoom(ViewData& view) {
  // Objects cached for the old size are released before the transform for the new extent is set.
  // Both callbacks are optional.
  if (view.releaseObjects) view.releaseObjects(view.cacheSize, view.cache, view.userData);
  const RECT& e = view.scaledExtent;
  if (view.setTransform)
    view.setTransform(view.userData, view.cacheSize, view.cache, e.left, e.top, e.right, e.bottom, kFixedOne);
  InvalidateRect(view.window, nullptr, TRUE);
  // No page has the number -1, so pageShown stops naming the page last written by WriteStatusText.
  view.pageShown = -1;
}

// Returns 0 in every case, so the result does not tell whether the view moved.
int VW_GOTO(ViewHandle handle, int page, int x, int y) {
  if (!handle) return 0;
  ViewLock view = LockView(handle, kErrLockScale, kFnGoto, __LINE__, kModule);
  if (!view) return 0;
  GoToPagePosition(*view, page, x, y);
  return 0;
}

// 0 means there was no view to ask; -1 comes from PageAt when the first visible slot holds no
// page.
int VW_FIRST_PAGE(ViewHandle handle) {
  if (!handle) return 0;
  ViewLock view = LockView(handle, kErrLockScale, kFnGoto, __LINE__, kModule);
  return view ? FirstVisiblePageNumber(*view) : 0;
}

int VW_TO_VIEW(ViewHandle handle, int value) {
  if (!handle) return value;
  ViewLock view = LockView(handle, kErrLockScale, kFnToView, __LINE__, kModule);
  return view ? ScaleValue(value, view->zoom) : value;
}

int VW_TO_PAGE(ViewHandle handle, int value) {
  if (!handle) return value;
  ViewLock view = LockView(handle, kErrLockScale, kFnToPage, __LINE__, kModule);
  // Besides a failed lock this keeps a zero zoom out of the division below; the value then comes
  // back unconverted.
  if (!view || view->zoom <= 0) return value;
  return ClampInt(static_cast<double>(value) * kFixedOne / view->zoom);
}

int VW_SCALE_POINT(ViewHandle handle, POINT* point) {
  if (!handle || !point) return 0;
  ViewLock view = LockView(handle, kErrLockScale, kFnScalePoint, __LINE__, kModule);
  if (!view) return 0;
  point->x = ScaleValue(point->x, view->zoom);
  point->y = ScaleValue(point->y, view->zoom);
  return 0;
}

intptr_t VW_QUERY_PAGE(ViewHandle handle, int page, int mode) {
  if (!handle) return 0;
  ViewLock view = LockView(handle, kErrLock, kFnQuery, __LINE__, kModule);
  if (!view || !view->pageQuery) return 0;
  return view->pageQuery(page, view->cacheSize, view->cache, view->userData, view->window, nullptr,
                         view->axis[kHorizontal].pageSize, view->axis[kVertical].pageSize, 0,
                         view->overlay, mode);
}

// Moves a rectangle from page to window coordinates without scaling it, so it must already be at
// the current zoom. A null handle or rectangle returns 0 just as success does; only a failed lock
// gives -1.
int VW_PAGE_TO_WINDOW(ViewHandle handle, int page, RECT* rect) {
  if (!handle || !rect) return 0;
  ViewLock view = LockView(handle, kErrLockScale, kFnGoto, __LINE__, kModule);
  if (!view) return -1;
  FirstVisible across = FirstVisiblePage(view->axis[kHorizontal]);
  FirstVisible down = FirstVisiblePage(view->axis[kVertical]);
  // With pages 1000 high, page 3 first and 200 of it scrolled away, page 5 is shifted by 2000 -
  // 200 = 1800. Pages before the first visible one get a negative shift.
  LONG shift = static_cast<LONG>((page - down.page) * view->axis[kVertical].pageSize);
  OffsetRect(rect, -across.offset, shift - down.offset);
  return 0;
}
