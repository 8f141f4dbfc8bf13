/*
 * Turns page and window sizes into scroll positions counted in line steps, and those positions
 * back into pages and pixel offsets. ComputeScrollAxis is the hub: it fills the derived fields of
 * a ScrollAxis that PageAtPosition, FirstVisiblePage and ScrollTarget later read, so it has to run
 * again after a size, line step or page count changes. ScrollTarget only returns a position; the
 * axis changes when the caller stores it.
 */
#include "view/scrlcalc.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t ClampTo32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int64_t RoundFixed(int64_t value) {
  // Negating before the shift keeps halves symmetric: -1.5 (-98304) gives -2, where shifting the
  // negative sum directly would give -1.
  return value >= 0 ? (value + 0x8000) >> 16 : -((-value + 0x8000) >> 16);
}

Fixed LinesPerPage(int pageSize, int lineStep) {
  if (lineStep <= 0) return 0;
  return FixSaturate((static_cast<int64_t>(pageSize) << 16) / lineStep);
}

int32_t Overhang(const ScrollAxis& axis, int count) {
  // A negative result reads as "everything fits", so an unusable line step switches scrolling off.
  if (axis.lineStep <= 0) return -1;
  if (count <= kFixedPageLimit) {
    // The product is kept in 64 bits: at 400 percent and small line steps
    // 200 pages of line steps no longer fit a 32-bit 16.16 value, and a
    // saturated product would cut the document short.
    int64_t pages = static_cast<int64_t>(count) * axis.linesPerPage;
    int64_t window = (static_cast<int64_t>(axis.drawSize) << 16) / axis.lineStep;
    // With 792-pixel pages, a step of 12 and a 600-pixel area, two pages give 132 - 50 - 1 = 81.
    // An exact fit gives -1.
    return ClampTo32(RoundFixed(pages - window) - 1);
  }
  double pages = static_cast<double>(count) * axis.linesPerPage / kFixedOne;
  double window = static_cast<double>(axis.drawSize) / axis.lineStep;
  return ClampTo32(static_cast<int64_t>(std::trunc(pages - window)) - 1);
}

void ComputeScrollAxis(ScrollAxis& axis, int count) {
  // Must come first, because Overhang reads linesPerPage.
  axis.linesPerPage = LinesPerPage(axis.pageSize, axis.lineStep);
  int32_t overhang = Overhang(axis, count);
  if (overhang < 0) {
    axis.last = 0;
    axis.range = 0;
    axis.divisor = 1;
  } else {
    int64_t last = static_cast<int64_t>(overhang) + 1;
    // Yields 1 while last is below 32767 and grows from there: 40000 gives divisor 2 and range
    // 20000.
    int64_t divisor = (last + kScrollRangeMax) / kScrollRangeMax;
    int64_t range = count > kFixedPageLimit ? last / divisor : (2 * last + divisor) / (2 * divisor);
    axis.last = ClampTo32(last);
    axis.divisor = static_cast<int>(divisor);
    axis.range = static_cast<int>(std::min<int64_t>(range, kScrollRangeMax));
  }
  // The thumb and page below are derived from the position, so it is clamped before them.
  axis.position = std::clamp(axis.position, 0, axis.last);
  axis.thumb = static_cast<int>(axis.position / axis.divisor);
  axis.page = PageAtPosition(axis, axis.position);
}

int PageAtPosition(const ScrollAxis& axis, int32_t position) {
  if (axis.linesPerPage <= 0 || position <= 0) return 1;
  return static_cast<int>(std::min<int64_t>((static_cast<int64_t>(position) << 16) / axis.linesPerPage + 1, INT32_MAX));
}

FirstVisible FirstVisiblePage(const ScrollAxis& axis) {
  if (axis.linesPerPage <= 0 || axis.position <= 0) return {1, 0};
  // position / U as a whole part and a 16.16 fraction; 64-bit integers
  // keep it exact for positions far past 32767 line steps.
  int64_t scaled = static_cast<int64_t>(axis.position) << 16;
  int64_t whole = scaled / axis.linesPerPage;
  int64_t fraction = ((scaled % axis.linesPerPage) << 16) / axis.linesPerPage;
  // At 66 line steps per 792-pixel page, position 100 is page 2 plus 34/66 of a page, which is 408
  // pixels.
  int64_t offset = (fraction * axis.pageSize + 0x8000) >> 16;
  return {static_cast<int>(std::min<int64_t>(whole + 1, INT32_MAX)), static_cast<int>(offset)};
}

int VisiblePageCount(const ScrollAxis& axis, int offset) {
  if (axis.pageSize <= 0) return 1;
  int64_t reach = static_cast<int64_t>(offset) + axis.drawSize;
  // Rounds up, so a partly visible page counts: offset 408 plus 600 pixels reaches 1008, which is
  // two pages of 792.
  int64_t count = (reach + axis.pageSize - 1) / axis.pageSize;
  return static_cast<int>(std::clamp<int64_t>(count, 1, 10));
}

int32_t RescalePosition(int32_t position, int32_t oldLast, int32_t newOverhang) {
  if (oldLast <= 0) return 0;
  // A negative overhang gives 0 or less here; ComputeScrollAxis clamps the stored position
  // afterwards.
  double scaled = static_cast<double>(position) * newOverhang / oldLast;
  return ClampTo32(static_cast<int64_t>(std::trunc(scaled)));
}

int32_t LinesPerWindow(const ScrollAxis& axis) {
  if (axis.lineStep <= 0 || axis.drawSize <= 0) return 0;
  return (2 * axis.drawSize + axis.lineStep) / (2 * axis.lineStep);
}

int32_t ScrollTarget(const ScrollAxis& axis, ScrollAction action, int thumb) {
  const int32_t pos = axis.position;
  const int32_t last = axis.last;
  const int32_t window = LinesPerWindow(axis);
  switch (action) {
    case ScrollAction::kLineUp:
      return pos > 0 ? pos - 1 : pos;
    case ScrollAction::kLineDown:
      return pos < last ? pos + 1 : pos;
    case ScrollAction::kPageUp:
      return std::max(pos - window, 0);
    case ScrollAction::kPageDown:
      return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(pos) + window, last));
    case ScrollAction::kThumbPosition:
    case ScrollAction::kThumbTrack: {
      // The thumb counts divisor's worth of line steps at every size of
      // document; a thumb at the end of the bar reaches the last position
      // even when the range was rounded down.
      if (thumb >= axis.range) return last;
      int64_t target = static_cast<int64_t>(std::max(thumb, 0)) * axis.divisor;
      return static_cast<int32_t>(std::min<int64_t>(target, last));
    }
    case ScrollAction::kTab:
      // Tab moves by whole windows, then by single steps near the end, then wraps: with last 82
      // and window 50 it goes 0, 50, 51 and on to 82, then 0.
      if (static_cast<int64_t>(pos) + window <= last) return pos + window;
      if (pos < last) return pos + 1;
      return 0;
    case ScrollAction::kHome:
      return 0;
    case ScrollAction::kEnd:
      return last;
    case ScrollAction::kNone:
      break;
  }
  return pos;
}
