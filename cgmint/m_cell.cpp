// CELL ARRAY (class 4, id 9): the cells become a monochrome bitmap that the
// player copies into the rectangle spanned by the corners P and Q. Every
// cell is read as three bits (red, green, blue), rows padded to 16 bits,
// whatever the local colour precision and representation mode say; a cell
// counts as set when its first bit is.
//
// Not handled yet: colour cell arrays (the bitmap is monochrome).
#include <algorithm>
#include <cstdlib>

#include "cgmint/drawhandlers.h"
#include "cgmint/limits.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_cell";
// Above this many device pixels the bitmap keeps one pixel per cell and the
// player stretches it; below, it is resampled to the device size here.
constexpr int64_t kStretchArea = 30000;

}  // namespace

int16_t cellArray(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  DevPoint corners[3];  // P, Q and R (R is not needed)
  int32_t sizes[3];     // nx, ny, local colour precision
  int16_t mode = 0;
  if (readFailed(readDevicePoints(c, st, corners), kModule, __LINE__) ||
      readFailed(readIntegers(c, st.prec.integer, sizes), kModule, __LINE__) ||
      readFailed(readEnum(c, mode), kModule, __LINE__)) {
    return kMalformed;
  }
  const DevPoint p = corners[0];
  const DevPoint q = corners[1];
  const uint32_t cellBytes = c.remaining();
  const uint8_t* cellData = c.take(cellBytes);
  const CellArray cells{std::span<const uint8_t>(cellData, cellData ? cellBytes : 0), sizes[0], sizes[1]};
  // Every declared cell must be there: a few bytes that declare millions of
  // cells would otherwise make a bitmap of that size out of nothing. Such an
  // element is left out; the rest of the picture still has its use.
  if (cells.nx > 0 && cells.ny > 0 &&
      CellRowBytes(cells.nx) * static_cast<std::size_t>(cells.ny) > cells.bits.size()) {
    traceError(kModule, __LINE__, E_CELLS_SHORT);
    return kContinue;
  }
  const int32_t width = std::max(std::abs(q.x - p.x), 1);
  const int32_t height = std::max(std::abs(q.y - p.y), 1);
  // The first cell lies at P: columns run backwards when Q is left of P,
  // rows when Q is above it.
  const bool mirrorX = q.x < p.x;
  const bool mirrorY = q.y < p.y;
  const bool stretched = int64_t{width} * height > kStretchArea || d->printing();
  const int32_t bitmapWidth = stretched ? cells.nx : width;
  const int32_t bitmapHeight = stretched ? cells.ny : height;
  if (int64_t{bitmapWidth} * bitmapHeight <= kMaxCellBitmapPixels && !d->chargeCells(bitmapWidth, bitmapHeight))
    return kFailure;
  const MonoBitmap bitmap = SampleCells(cells, bitmapWidth, bitmapHeight, mirrorX, mirrorY);
  if (bitmap.width == 0) {
    // No cells, or more than any page could show: the element is left out.
    traceError(kModule, __LINE__, E_WILL_IGNORE);
    return kContinue;
  }
  const int32_t left = std::min(p.x, q.x);
  const int32_t top = std::min(p.y, q.y);
  if (!d->appendCellBitmap({left, top, left + width, top + height}, bitmap)) return elementFailed(*d, kModule, __LINE__);
  return kContinue;
}

}  // namespace cgm
