// Painting the visible pages through pfnDrawPage, their frames, and the
// text of the page-number window.
#include <cstdio>

#include "view/viewdata.h"

namespace {

// The page at visible row `row` and column `column` (both from 0), or -1
// past the end of the document or of its column or row.
int PageAt(const ViewData& view, int row, int column, int firstColumn, int firstRow) {
  // firstColumn and firstRow count from 1, so row 0 gives down equal to firstRow. The sums are
  // 64-bit to keep the arithmetic below from overflowing.
  int64_t down = static_cast<int64_t>(row) + firstRow;
  int64_t across = static_cast<int64_t>(column) + firstColumn;
  if (down > view.pagesPerColumn || across > view.columnCount) return -1;
  // Order 0 runs down each column before moving right; any other value runs along each row. With 3
  // pages per column and 2 columns, down 2 and across 2 give page 5 in order 0 and page 4
  // otherwise.
  int64_t page = view.pageOrder == 0 ? (across - 1) * view.pagesPerColumn + down
                                     : (down - 1) * view.columnCount + across;
  // The grid may have more slots than pages: with 5 pages in that 3 by 2 grid, slot 6 gives -1.
  return page > view.pageCount ? -1 : static_cast<int>(page);
}

void DrawFrame(HDC dc, const RECT& page, bool pastEnd) {
  int saved = SaveDC(dc);
  if (pastEnd) FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  // FrameRect draws inside its rectangle, so the left and top lines fall just outside the page and
  // the other two on its last pixels. A page from 0 to 100 and its neighbour starting at 100 share
  // the line at 99.
  RECT frame = {page.left - 1, page.top - 1, page.right, page.bottom};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
}

}  // namespace

int FirstVisiblePageNumber(const ViewData& view) {
  FirstVisible across = FirstVisiblePage(view.axis[kHorizontal]);
  FirstVisible down = FirstVisiblePage(view.axis[kVertical]);
  return PageAt(view, 0, 0, across.page, down.page);
}

int PaintPages(ViewData& view, HDC dc, const RECT& area) {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const ScrollAxis& h = view.axis[kHorizontal];
  const ScrollAxis& v = view.axis[kVertical];
  FirstVisible across = FirstVisiblePage(h);
  FirstVisible down = FirstVisiblePage(v);
  const int columns = VisiblePageCount(h, across.offset);
  const int rows = VisiblePageCount(v, down.offset);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // The offset is the part of the first page scrolled out of sight: with pages 800 wide and an
      // offset of 200, column 1 starts at 600.
      const int x = column * h.pageSize - across.offset;
      const int y = row * v.pageSize - down.offset;
      const RECT page = {x, y, x + h.pageSize, y + v.pageSize};
      RECT meet;
      if (!IntersectRect(&meet, &page, &area)) continue;
      const int number = PageAt(view, row, column, across.page, down.page);
      intptr_t goOn = 1;
      if (number > 0) {
        // The drawer works from the page's own corner, so the origin moves there and the clip
        // rectangle is shifted to match. The origin goes back to 0 before DrawFrame, which takes
        // window coordinates.
        SetViewportOrgEx(dc, x, y, nullptr);
        OffsetRect(&meet, -x, -y);
        goOn = view.drawPage(number, view.cacheSize, view.cache, view.userData, dc, &meet, h.pageSize,
                             v.pageSize, view.overlay, kViewModeScreen, 0);
        SetViewportOrgEx(dc, 0, 0, nullptr);
      }
      DrawFrame(dc, page, number == -1);
      if (goOn == 0) break;
    }
  }
  SetCursor(previous ? previous : LoadCursor(nullptr, IDC_ARROW));
  return PageAt(view, 0, 0, across.page, down.page);
}

void WriteStatusText(ViewData& view, int page) {
  if (!view.pageNumberWindow) return;
  int percent = static_cast<int>(RoundFixed(static_cast<int64_t>(view.zoom) * 100));
  char text[kViewStatusTextSize];
  std::snprintf(text, sizeof text, "Pict# %hd - Scale = %hd%%", static_cast<short>(page),
                static_cast<short>(percent));
  if (view.statusText) {
    RECT area = {0, view.drawArea.bottom, view.pageNumberWidth, view.drawArea.bottom + 16};
    view.statusText(page, percent, &area, text, kViewStatusTextSize);
    // The callback may have filled the whole buffer, and SetWindowTextA needs a terminated string.
    text[kViewStatusTextSize - 1] = '\0';
  }
  SetWindowTextA(view.pageNumberWindow, text);
  view.pageShown = page;
}
