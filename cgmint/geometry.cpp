/*
 * Turns device-space points into the shapes that drawing records need. One group works on lines
 * and outlines: it classifies a segment by its bounding rectangle and recovers its ends, shifts
 * points for wide pens, and reduces a polygon to its corners to see whether a single line can
 * replace it. The other group scales cell arrays to bitmaps, mapping each destination pixel back
 * to a source cell. The functions share no mutable state; results go back by value or through the
 * caller's points.
 */
#include "cgmint/geometry.h"

#include <algorithm>
#include <array>

#include "cgmint/limits.h"

namespace cgm {

// The direction of the line is lost, since only the normalised rectangle and the opcode are kept.
// (5,9) to (2,3) has both coordinates falling, so it becomes the falling diagonal of {2,3,5,9},
// just as the reverse line does.
Segment SegmentBetween(DevPoint a, DevPoint b) {
  DevRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  // Tested before the vertical case, so two equal points give a horizontal segment of zero length.
  if (a.y == b.y) return {kSegmentHorizontal, rect};
  if (a.x == b.x) return {kSegmentVertical, rect};
  bool sameDirection = (b.x > a.x) == (b.y > a.y);
  return {sameDirection ? kSegmentFalling : kSegmentRising, rect};
}

// Relies on a normalised rectangle. An opcode outside the four cases leaves both output points as
// the caller passed them.
void SegmentEnds(const Segment& segment, DevPoint& from, DevPoint& to) {
  const DevRect& r = segment.rect;
  switch (segment.opcode) {
    case kSegmentVertical:
      from = {r.left, r.top};
      to = {r.left, r.bottom};
      break;
    case kSegmentHorizontal:
      from = {r.left, r.top};
      to = {r.right, r.top};
      break;
    case kSegmentFalling:
      from = {r.left, r.top};
      to = {r.right, r.bottom};
      break;
    case kSegmentRising:
      from = {r.left, r.bottom};
      to = {r.right, r.top};
      break;
  }
}

void ShiftForPen(std::span<DevPoint> points, int penWidth) {
  if (penWidth < 2) return;
  // Integer division rounds down: widths 2 and 3 both shift by 1, width 5 by 2.
  int32_t half = penWidth / 2;
  for (DevPoint& p : points) {
    p.x -= half;
    p.y -= half;
  }
}

// Right and bottom are the largest coordinates themselves, not one past them, so a single point
// gives a rectangle of zero width and height.
DevRect BoundsOf(std::span<const DevPoint> points) {
  if (points.empty()) return {};
  DevRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const DevPoint& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

namespace {

constexpr size_t kMaxBarVertices = 8;

// The corners of an outline, at most one more than a bar can have: kept on
// the stack, as nearly every filled polygon is looked at.
struct Corners {
  // The spare slot takes the ninth corner, the one that makes ReduceOutline give up. push_back
  // does not check the capacity, so that early return is what keeps writes inside the array.
  std::array<DevPoint, kMaxBarVertices + 1> at;
  size_t n = 0;
  size_t size() const { return n; }
  const DevPoint& operator[](size_t i) const { return at[i]; }
  DevPoint& back() { return at[n - 1]; }
  const DevPoint& front() const { return at[0]; }
  void push_back(DevPoint p) { at[n++] = p; }
  void pop_back() { --n; }
  void clear() { n = 0; }
};

// Reduces the outline to its corners; stops as soon as it has too many to
// be a bar. Returns false when it does.
bool ReduceOutline(std::span<const DevPoint> points, Corners& kept) {
  kept.clear();
  if (points.empty()) return false;
  kept.push_back(points[0]);
  for (size_t i = 1; i < points.size(); ++i) {
    const DevPoint p = points[i];
    if (p == kept.back()) continue;
    if (kept.size() >= 2) {
      const DevPoint a = kept[kept.size() - 2];
      const DevPoint b = kept.back();
      int64_t cross = int64_t{a.x - b.x} * (p.y - a.y) - int64_t{a.y - b.y} * (p.x - a.x);
      int64_t dot = int64_t{a.x - b.x} * (p.x - a.x) + int64_t{a.y - b.y} * (p.y - a.y);
      // Zero cross means a, b and p lie on one line; negative dot means p lies on the same side of
      // a as b, so b is no corner. With a (0,0), b (5,0), p (9,0) the dot is -45 and p replaces b.
      // If p returns to a, the dot is 0 and the turn at b stays.
      if (cross == 0 && dot < 0) {
        kept.back() = p;
        continue;
      }
    }
    kept.push_back(p);
    if (kept.size() > kMaxBarVertices) return false;
  }
  // An outline may repeat its first point to close itself; that copy is not a corner. The size
  // test keeps an outline that shrank to one point from becoming empty.
  if (kept.size() > 1 && kept.back() == kept.front()) kept.pop_back();
  return kept.size() <= kMaxBarVertices - 1;
}

// Four corners: walking from the top-left corner towards its right-hand
// neighbour must go round an axis-parallel rectangle.
std::optional<std::pair<DevPoint, DevPoint>> RectangleBar(const Corners& v, size_t top) {
  const size_t n = v.size();
  const DevPoint l = v[top];
  const bool forward = v[(top + 1) % n].x > l.x;
  // Indexes from the top-left corner in whichever direction goes right first, so both windings
  // pass the same test. Adding n before subtracting k keeps the unsigned index from wrapping below
  // zero.
  auto at = [&](size_t k) { return forward ? v[(top + k) % n] : v[(top + n - k) % n]; };
  const DevPoint b1 = at(1), b2 = at(2), b3 = at(3);
  if (b1.y != l.y || b2.x != b1.x || b3.y != b2.y || b3.x != l.x) return std::nullopt;
  const int32_t w = b1.x - l.x;
  const int32_t h = b3.y - l.y;
  int32_t thickness = h < w ? h : w;
  if (thickness == 0) thickness = 1;
  if (thickness > 1) return std::nullopt;
  // The end stops one unit before the far edge. Corners (10,20), (15,20), (15,21), (10,21) give w
  // 5 and h 1, hence the line (10,20) to (14,20). A 1 by 1 square takes the other return and
  // yields the same point twice.
  if (h < w) return std::pair{l, DevPoint{b1.x - 1, b1.y}};
  return std::pair{l, DevPoint{b3.x, b3.y - 1}};
}

}  // namespace

std::optional<std::pair<DevPoint, DevPoint>> ThinBar(std::span<const DevPoint> points) {
  Corners v;
  if (!ReduceOutline(points, v)) return std::nullopt;
  size_t top = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    // Picks the topmost corner and, among equals, the leftmost, which is the starting corner
    // RectangleBar expects.
    if (v[i].y < v[top].y || (v[i].y == v[top].y && v[i].x < v[top].x)) top = i;
  }
  switch (v.size()) {
    case 1:
      return std::pair{v[0], v[0]};
    case 2:
      // A flat outline that runs out and back leaves two corners, and the line may slant. top is 0
      // or 1 here, so 1 - top is the other end.
      return std::pair{v[top], v[1 - top]};
    case 4:
      return RectangleBar(v, top);
    default:
      return std::nullopt;
  }
}

size_t CellRowBytes(int32_t nx) {
  if (nx <= 0) return 0;
  // Rounds up to whole 16-bit words: 5 cells need 15 bits and take 2 bytes, 6 cells need 18 bits
  // and take 4.
  return ((static_cast<size_t>(nx) * 3 + 15) / 16) * 2;
}

bool MonoBitmap::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  size_t stride = ((static_cast<size_t>(width) + 15) / 16) * 2;
  // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 of the row, shifted right
  // by 5.
  return (bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

MonoBitmap SampleCells(const CellArray& cells, int32_t width, int32_t height, bool mirrorX, bool mirrorY) {
  // A bitmap this size is far beyond any page; refuse rather than exhaust memory.
  MonoBitmap out;
  if (width <= 0 || height <= 0 || cells.nx <= 0 || cells.ny <= 0) return out;
  // Multiplied in 64 bits so that large sizes cannot overflow before the comparison. The sizes in
  // out are still 0 here, so a refused bitmap reads as empty.
  if (int64_t{width} * height > kMaxCellBitmapPixels) return out;
  out.width = width;
  out.height = height;
  const size_t stride = ((static_cast<size_t>(width) + 15) / 16) * 2;
  out.bits.assign(stride * static_cast<size_t>(height), 0);
  const size_t rowBytes = CellRowBytes(cells.nx);

  // Nearest neighbour: the cell whose span holds the centre of the pixel.
  std::vector<int32_t> column(static_cast<size_t>(width));
  for (int32_t c = 0; c < width; ++c) {
    // Works in half pixels to hit the centre: 2 cells over 4 pixels give 0, 0, 1, 1, or 1, 1, 0, 0
    // when mirrored. As 2c + 1 is below twice the width, the index stays below nx.
    int32_t i = static_cast<int32_t>((int64_t{2 * c + 1} * cells.nx) / (int64_t{2} * width));
    column[static_cast<size_t>(c)] = mirrorX ? cells.nx - 1 - i : i;
  }
  for (int32_t r = 0; r < height; ++r) {
    int32_t j = static_cast<int32_t>((int64_t{2 * r + 1} * cells.ny) / (int64_t{2} * height));
    if (mirrorY) j = cells.ny - 1 - j;
    const size_t rowStart = static_cast<size_t>(j) * rowBytes;
    // A row that is only partly present is skipped as a whole, leaving its pixels at the 0 they
    // were assigned.
    if (rowStart + rowBytes > cells.bits.size()) continue;
    const uint8_t* row = cells.bits.data() + rowStart;
    uint8_t* dest = out.bits.data() + static_cast<size_t>(r) * stride;
    for (int32_t c = 0; c < width; ++c) {
      size_t bit = static_cast<size_t>(column[static_cast<size_t>(c)]) * 3;
      if ((row[bit / 8] >> (7 - bit % 8)) & 1) dest[c / 8] = static_cast<uint8_t>(dest[c / 8] | (0x80 >> (c % 8)));
    }
  }
  return out;
}

ColourBitmap SampleColourCells(std::span<const uint32_t> cells, int32_t nx, int32_t ny, int32_t width,
                               int32_t height, bool mirrorX, bool mirrorY) {
  ColourBitmap out;
  if (width <= 0 || height <= 0 || nx <= 0 || ny <= 0) return out;
  // Unlike SampleCells, which tolerates missing rows, this refuses the whole array when there are
  // fewer than nx * ny colours. The row pointers below depend on that, as they are not checked
  // again.
  if (int64_t{width} * height > kMaxCellBitmapPixels || int64_t{nx} * ny > static_cast<int64_t>(cells.size()))
    return out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  std::vector<int32_t> column(static_cast<size_t>(width));
  for (int32_t c = 0; c < width; ++c) {
    const auto i = static_cast<int32_t>((int64_t{2 * c + 1} * nx) / (int64_t{2} * width));
    column[static_cast<size_t>(c)] = mirrorX ? nx - 1 - i : i;
  }
  for (int32_t r = 0; r < height; ++r) {
    auto j = static_cast<int32_t>((int64_t{2 * r + 1} * ny) / (int64_t{2} * height));
    if (mirrorY) j = ny - 1 - j;
    const uint32_t* row = cells.data() + static_cast<size_t>(j) * static_cast<size_t>(nx);
    uint32_t* dest = out.pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(width);
    for (int32_t c = 0; c < width; ++c) dest[c] = row[column[static_cast<size_t>(c)]];
  }
  return out;
}

}  // namespace cgm
