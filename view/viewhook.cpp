// Clicks on the page: presses in the page margin handed to the owner's mark
// handling, double-click zoom around the clicked point, and the dispatch of
// the other mouse messages to the marquee.
#include "view/viewhook.h"

#include <cmath>

#include "view/fixed.h"
#include "view/mousecalc.h"
#include "view/viewdata.h"

PagePoint PageUnder(const ViewData& view, POINT point, bool anywhere) {
  const ScrollAxis& h = view.axis[kHorizontal];
  const ScrollAxis& v = view.axis[kVertical];
  if (h.pageSize <= 0 || v.pageSize <= 0) return {};
  if (!anywhere && (point.x < view.drawArea.left || point.x >= view.drawArea.right ||
                    point.y < view.drawArea.top || point.y >= view.drawArea.bottom))
    return {};
  const FirstVisible across = FirstVisiblePage(h);
  const FirstVisible down = FirstVisiblePage(v);
  const auto floorDiv = [](int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); };
  const int column = static_cast<int>(floorDiv(int64_t{point.x} + across.offset, h.pageSize));
  const int row = static_cast<int>(floorDiv(int64_t{point.y} + down.offset, v.pageSize));
  const int64_t downPage = static_cast<int64_t>(row) + down.page;
  const int64_t acrossPage = static_cast<int64_t>(column) + across.page;
  if (downPage < 1 || acrossPage < 1 || downPage > view.pagesPerColumn || acrossPage > view.columnCount) return {};
  const int64_t page = view.pageOrder == 0 ? (acrossPage - 1) * view.pagesPerColumn + downPage
                                           : (downPage - 1) * view.columnCount + acrossPage;
  if (page < 1 || page > view.pageCount) return {};
  return {static_cast<int>(page),
          {point.x + across.offset - column * h.pageSize, point.y + down.offset - row * v.pageSize}};
}

namespace {

// The margin of a page in window pixels relative to its top left; a bottom
// at the full-height value stays there.
RECT ScaledMargin(const ViewData& view) {
  RECT margin = view.margin;
  margin.left = ScaleValue(margin.left, view.zoom);
  margin.top = ScaleValue(margin.top, view.zoom);
  margin.right = ScaleValue(margin.right, view.zoom);
  if (margin.bottom < kViewMarginFullHeight) margin.bottom = ScaleValue(margin.bottom, view.zoom);
  return margin;
}

bool IsButtonDown(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

bool IsDoubleClick(UINT message) {
  return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// A press in the margin of a page goes to the owner's margin handler with
// the page's picture, which the page query builds when needed.
bool MarginClick(ViewData& view, UINT message, LPARAM lParam) {
  if (!view.marginAction || !IsButtonDown(message)) return false;
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const PagePoint hit = PageUnder(view, point);
  if (hit.page == 0) return false;
  RECT margin = ScaledMargin(view);
  if (!PtInRect(&margin, hit.at)) return false;
  auto handle = static_cast<ViewHandle>(GetPropA(view.window, kViewProperty));
  if (!handle) return true;
  intptr_t picture = 0;
  if (view.pageQuery)
    picture = view.pageQuery(hit.page, view.cacheSize, view.cache, view.userData, view.window, &margin,
                             view.axis[kHorizontal].pageSize, view.axis[kVertical].pageSize, 0, view.overlay, 1);
  if (picture == 0) return true;
  view.marginAction(handle, hit.page, hit.at.x, hit.at.y, IsDoubleClick(message) ? 1 : 0, &margin, view.userData,
                    picture, 1);
  return true;
}

int CurrentPercent(const ViewData& view) {
  return static_cast<int>(RoundFixed(static_cast<int64_t>(view.zoom) * 100));
}

ZoomButton ButtonOf(UINT message) {
  if (message == WM_RBUTTONDBLCLK) return ZoomButton::kRight;
  return message == WM_MBUTTONDBLCLK ? ZoomButton::kMiddle : ZoomButton::kLeft;
}

// A double click outside the margin zooms so that the clicked point of the
// page stays under the cursor, then tells the mark handling which part of
// the page the window shows now.
bool DoubleClickZoomAt(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  const PagePoint hit = PageUnder(view, point);
  if (hit.page == 0) return false;
  const DoubleClickZoom choice =
      ChooseDoubleClickZoom(CurrentPercent(view), ButtonOf(message), (wParam & MK_SHIFT) != 0, view.fitToWidth != 0);
  if (choice.kind == DoubleClickZoom::kNothing) return true;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const Fixed oldZoom = view.zoom > 0 ? view.zoom : kFixedOne;
  Fixed newZoom = FixSaturate(static_cast<int64_t>(choice.percent) * kFixedOne / 100);
  if (choice.kind == DoubleClickZoom::kFitWidth) {
    const Fixed ratio = FixDiv(FixFromInt(view.drawArea.right), FixFromInt(view.scaledExtent.right));
    if (ratio > 0) newZoom = FixMul(oldZoom, ratio);
  }
  view.fitToWidth = choice.fitToWidth ? 1 : 0;
  SetZoomFactor(view, newZoom);
  // The point in base page units, then at the new zoom.
  const auto rezoom = [&](LONG value) {
    return static_cast<LONG>(std::llround(static_cast<double>(value) * newZoom / oldZoom));
  };
  const POINT moved{rezoom(hit.at.x), rezoom(hit.at.y)};
  GoToPagePosition(view, hit.page, moved.x - point.x, moved.y - point.y);
  RebuildForZoom(view);
  SetCursor(previous ? previous : LoadCursor(nullptr, IDC_ARROW));

  auto handle = static_cast<ViewHandle>(GetPropA(view.window, kViewProperty));
  if (view.marginAction && handle) {
    RECT shown = view.client;
    OffsetRect(&shown, moved.x - point.x, moved.y - point.y);
    intptr_t picture = 0;
    if (view.pageQuery)
      picture = view.pageQuery(hit.page, view.cacheSize, view.cache, view.userData, view.window, &shown,
                               view.axis[kHorizontal].pageSize, view.axis[kVertical].pageSize, 0, view.overlay, 1);
    view.marginAction(handle, hit.page, moved.x, moved.y, 0, &shown, view.userData, picture, 0);
  }
  return true;
}

}  // namespace

bool MouseEvent(ViewData& view, UINT message, WPARAM wParam, LPARAM lParam) {
  if (MarginClick(view, message, lParam)) return true;
  if (IsDoubleClick(message)) return DoubleClickZoomAt(view, message, wParam, lParam);
  return MarqueeEvent(view, message, wParam, lParam);
}
