#include "view/mousecalc.h"

#include <cstdlib>

namespace {

constexpr int kNormal = 100;
constexpr int kLargest = 400;
constexpr int kSmallest = 25;

DoubleClickZoom LeftRule(int percent, bool fitting) {
  const bool zoomIn = percent == kNormal || (percent > kNormal && percent < kLargest);
  return {DoubleClickZoom::kZoom, zoomIn ? kLargest : kNormal, fitting};
}

// Where `start` (window pixels) lies along one axis: the page from 1 and
// the position within it; page 0 when none.
struct AxisHit {
  int page;
  int64_t within;
};

AxisHit LocateAlong(int64_t start, const CopyAxis& axis) {
  if (axis.pageSize <= 0) return {0, 0};
  const int64_t position = start + axis.offset;
  // Floor division, so that a corner scrolled above the window still
  // finds its own page.
  int64_t index = position / axis.pageSize;
  if (position < 0 && position % axis.pageSize != 0) --index;
  const int64_t page = axis.firstPage + index;
  if (page < 1 || page > axis.pages) return {0, 0};
  return {static_cast<int>(page), position - index * axis.pageSize};
}

}  // namespace

DoubleClickZoom ChooseDoubleClickZoom(int percent, ZoomButton button, bool shift, bool fitting) {
  if (shift) {
    if (fitting) return LeftRule(percent, false);
    if (percent == kNormal) return {DoubleClickZoom::kFitWidth, percent, true};
    return {DoubleClickZoom::kZoom, kNormal, true};
  }
  if (button != ZoomButton::kRight) return LeftRule(percent, false);
  if (percent <= kSmallest) return {};
  const int halved = (percent & ~1) >= 50 ? percent / 2 : kSmallest;
  return {DoubleClickZoom::kZoom, halved, false};
}

std::optional<CopyArea> MapCopyArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const CopyAxis& across,
                                    const CopyAxis& down, int pageOrder, int pageCount) {
  const int64_t width = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t height = std::llabs(static_cast<int64_t>(y2) - y1);
  if (width < kCopyMinimumSize || height < kCopyMinimumSize) return std::nullopt;
  const AxisHit column = LocateAlong(x1 < x2 ? x1 : x2, across);
  const AxisHit row = LocateAlong(y1 < y2 ? y1 : y2, down);
  if (column.page == 0 || row.page == 0) return std::nullopt;
  const int64_t page = pageOrder == 0 ? static_cast<int64_t>(column.page - 1) * down.pages + row.page
                                      : static_cast<int64_t>(row.page - 1) * across.pages + column.page;
  if (page < 1 || page > pageCount) return std::nullopt;
  // A selection that runs onto the next page keeps only its part on this
  // one; what is left must still be a picture.
  int64_t w = width, h = height;
  if (column.within + w >= across.pageSize) w = across.pageSize - 1 - column.within;
  if (row.within + h >= down.pageSize) h = down.pageSize - 1 - row.within;
  if (w < 1 || h < 1) return std::nullopt;
  return CopyArea{static_cast<int>(page), static_cast<int>(column.within), static_cast<int>(row.within),
                  static_cast<int>(w), static_cast<int>(h)};
}

int32_t PixelsToHimetric(int32_t pixels, int perInch) {
  if (perInch <= 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(pixels) * 2540 / perInch);
}
