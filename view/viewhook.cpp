// The marquee record's life, clicks in the page margin, and the hooks the
// marquee will fill.
#include "view/viewhook.h"

#include "view/fixed.h"
#include "view/viewdata.h"

namespace {

// A point of the window on a page: the page and the point relative to the
// page's top left; page 0 when no page lies there.
struct PagePoint {
  int page = 0;
  POINT at{};
};

PagePoint PageUnder(const ViewData& view, POINT point) {
  const ScrollAxis& h = view.axis[kHorizontal];
  const ScrollAxis& v = view.axis[kVertical];
  if (h.pageSize <= 0 || v.pageSize <= 0) return {};
  if (point.x < view.drawArea.left || point.x >= view.drawArea.right || point.y < view.drawArea.top ||
      point.y >= view.drawArea.bottom)
    return {};
  const FirstVisible across = FirstVisiblePage(h);
  const FirstVisible down = FirstVisiblePage(v);
  const int column = (point.x + across.offset) / h.pageSize;
  const int row = (point.y + down.offset) / v.pageSize;
  const int64_t downPage = static_cast<int64_t>(row) + down.page;
  const int64_t acrossPage = static_cast<int64_t>(column) + across.page;
  if (downPage > view.pagesPerColumn || acrossPage > view.columnCount) return {};
  const int64_t page = view.pageOrder == 0 ? (acrossPage - 1) * view.pagesPerColumn + downPage
                                           : (downPage - 1) * view.columnCount + acrossPage;
  if (page < 1 || page > view.pageCount) return {};
  return {static_cast<int>(page),
          {point.x + across.offset - column * h.pageSize, point.y + down.offset - row * v.pageSize}};
}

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

}  // namespace

void MarqueeCreate(HWND window) {
  if (GetPropA(window, kMarqueeProperty)) return;
  HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMarqueeRecordSize);
  if (!record) {
    ViewErrorBox(kErrAlloc, kFnEvent, __LINE__, "viewclik");
    return;
  }
  if (!SetPropA(window, kMarqueeProperty, record)) GlobalFree(record);
}

void MarqueeFree(HWND window) {
  HGLOBAL record = static_cast<HGLOBAL>(RemovePropA(window, kMarqueeProperty));
  if (record) GlobalFree(record);
}

void MarqueeBeforeScroll(ViewData&, int, int32_t) {}

void MarqueeAfterScroll(ViewData&) {}

bool MouseEvent(ViewData& view, UINT message, WPARAM, LPARAM lParam) {
  return MarginClick(view, message, lParam);
}
