// CELL ARRAY (class 4, id 9): the cells become a bitmap that the player
// copies into the rectangle spanned by the corners P and Q.
//
// A library page file's cell arrays are monochrome: every cell is read as
// three bits (red, green, blue), rows padded to 16 bits, and counts as set
// when its first bit is. Any other metafile's cells are read as the element
// says: colour indexes or direct colours at the local colour precision (the
// metafile's when 0), packed or as runs (a count, then a colour), each row
// starting on a 16-bit boundary, and drawn in their colours.
//
// Not handled: the parallelogram that a third corner R off the axes makes
// (the cells fill the rectangle of P and Q).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cgmint/cellbits.h"
#include "cgmint/clip.h"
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

int16_t decodeCells(std::span<const uint8_t> data, const CgmState& st, int32_t nx, int32_t ny, int32_t precision,
                    int16_t mode, std::vector<uint32_t>& out) {
  const bool direct = st.cur.colourSelection == 1;
  const int32_t bits = precision != 0 ? precision : direct ? st.prec.colour : st.prec.colourIndex;
  if (!validCellPrecision(bits) || (mode != 0 && mode != 1)) return E_PREC_NOT_SUPPORTED;
  if (nx <= 0 || ny <= 0) return INVALID_PARAMETER;
  const uint64_t count = uint64_t(nx) * uint64_t(ny);
  const CellColours colours(st, bits);
  // Packed cells must all be there before anything is sized by the count;
  // a run brings at least one cell in a few bits, which bounds runs too.
  const uint64_t cellBits = uint64_t(colours.cellBits());
  if (count > uint64_t(kMaxCellBitmapPixels) || (mode == 1 && (cellBits * nx + 15) / 16 * 2 * ny > data.size()))
    return E_CELLS_SHORT;
  out.clear();
  out.reserve(static_cast<std::size_t>(count));
  BitReader r(data);
  for (int32_t row = 0; row < ny; ++row) {
    int32_t filled = 0;
    while (filled < nx) {
      uint32_t colour = 0;
      uint32_t run = 1;
      if (mode == 0 && !r.read(st.prec.integer, run)) return E_CELLS_SHORT;
      if (!colours.read(r, colour)) return E_CELLS_SHORT;
      // A run past the row's end is cut at it.
      const int32_t n = static_cast<int32_t>(std::min<uint32_t>(run, static_cast<uint32_t>(nx - filled)));
      out.insert(out.end(), static_cast<std::size_t>(n), colour);
      filled += n;
      if (run == 0 && mode == 0) return INVALID_PARAMETER;
    }
    r.align(16);
  }
  return kReadOk;
}

int16_t drawColourCells(DrawOutput& d, const CgmState& st, const DevRect& rect, std::span<const uint32_t> colours,
                        int32_t nx, int32_t ny, bool mirrorX, bool mirrorY, int64_t charged) {
  if (const std::optional<DevRect> clip = deviceClip(st); clip && !overlaps(rect, *clip)) return kContinue;
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  const bool stretched = int64_t{width} * height > kStretchArea || d.printing();
  const int32_t bitmapWidth = stretched ? nx : width;
  const int32_t bitmapHeight = stretched ? ny : height;
  const int64_t pixels = int64_t{bitmapWidth} * bitmapHeight;
  if (pixels <= kMaxCellBitmapPixels && pixels > charged &&
      !d.chargeCells(static_cast<int32_t>(pixels - charged), 1, 32))
    return kFailure;
  const ColourBitmap bitmap = SampleColourCells(colours, nx, ny, bitmapWidth, bitmapHeight, mirrorX, mirrorY);
  if (bitmap.width == 0) {
    traceError(kModule, __LINE__, E_WILL_IGNORE);
    return kMalformed;
  }
  if (!d.appendColourCells(rect, bitmap)) return elementFailed(d, kModule, __LINE__);
  return kContinue;
}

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
  const int32_t width = std::max(std::abs(q.x - p.x), 1);
  const int32_t height = std::max(std::abs(q.y - p.y), 1);
  const int32_t left = std::min(p.x, q.x);
  const int32_t top = std::min(p.y, q.y);
  const DevRect rect{left, top, left + width, top + height};
  // The first cell lies at P: columns run backwards when Q is left of P,
  // rows when Q is above it.
  const bool mirrorX = q.x < p.x;
  const bool mirrorY = q.y < p.y;
  const int32_t nx = sizes[0], ny = sizes[1];
  const bool stretched = int64_t{width} * height > kStretchArea || d->printing();
  const int32_t bitmapWidth = stretched ? nx : width;
  const int32_t bitmapHeight = stretched ? ny : height;
  const uint32_t cellBytes = c.remaining();
  const uint8_t* cellData = c.take(cellBytes);
  const std::span<const uint8_t> data(cellData, cellData ? cellBytes : 0);

  if (!isLibraryPage(st)) {
    std::vector<uint32_t> colours;
    if (const std::optional<DevRect> clip = deviceClip(st); clip && !overlaps(rect, *clip)) return kContinue;
    const int16_t status = decodeCells(data, st, nx, ny, sizes[2], mode, colours);
    if (status != kReadOk) {
      traceError(kModule, __LINE__, status);
      return kMalformed;
    }
    return drawColourCells(*d, st, rect, colours, nx, ny, mirrorX, mirrorY);
  }

  const CellArray cells{data, nx, ny};
  // Every declared cell must be there: a few bytes that declare millions of
  // cells would otherwise make a bitmap of that size out of nothing. Such an
  // element is left out; the rest of the picture still has its use.
  if (cells.nx > 0 && cells.ny > 0 &&
      CellRowBytes(cells.nx) * static_cast<std::size_t>(cells.ny) > cells.bits.size()) {
    traceError(kModule, __LINE__, E_CELLS_SHORT);
    return kContinue;
  }
  if (int64_t{bitmapWidth} * bitmapHeight <= kMaxCellBitmapPixels && !d->chargeCells(bitmapWidth, bitmapHeight))
    return kFailure;
  const MonoBitmap bitmap = SampleCells(cells, bitmapWidth, bitmapHeight, mirrorX, mirrorY);
  if (bitmap.width == 0) {
    // No cells, or more than any page could show: the element is left out.
    traceError(kModule, __LINE__, E_WILL_IGNORE);
    return kContinue;
  }
  if (!d->appendCellBitmap(rect, bitmap)) return elementFailed(*d, kModule, __LINE__);
  return kContinue;
}

}  // namespace cgm
