// Lines, markers and polygons (class 4, ids 1, 2, 3, 7): each becomes one
// page picture record in device units. Straight two-point lines and filled
// bars one unit thick are stored as 10-byte segment records.
#include <algorithm>

#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_prim";
// Filled polygons of more points keep them in a block of their own, which
// must stay below this size.
constexpr std::size_t kInlinePolygonPoints = 60;

// A filled polygon that is really a bar one unit thick, drawn as a line.
int16_t barSegment(DrawOutput& d, int pen, std::pair<DevPoint, DevPoint> bar, int line) {
  if (pen == kLookupFailed || !appendSegment(d, pen, bar.first, bar.second)) return elementFailed(d, kModule, line);
  return kContinue;
}

// The block holds its own size, the bounding rectangle and the points.
int16_t blockPolygon(DrawOutput& d, CgmState& st, std::span<const DevPoint> points) {
  const std::size_t size = 4 * points.size() + 10;
  if (size >= kPolygonBlockLimit) {
    traceError(kModule, __LINE__, E_POINTS_OVERFLOW);
    return kContinue;
  }
  const int brush = d.brush(st);
  const int pen = d.edgePen(st);
  if (brush == kLookupFailed || pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
  const DevRect rect = BoundsOf(points);
  std::vector<uint8_t>& block = d.payload();
  block.clear();
  putWord(block, static_cast<int32_t>(size));
  const PpRect r = toRecord(rect);
  for (int16_t v : {r.left, r.top, r.right, r.bottom}) putWord(block, v);
  putPoints(block, points);
  if (!d.appendPolygonBlock(static_cast<uint8_t>(brush), static_cast<uint8_t>(pen), rect, block))
    return elementFailed(d, kModule, __LINE__);
  return kContinue;
}

// POLYLINE and DISJOINT POLYLINE: the line pen, centred on the points.
int16_t lineElement(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool disjoint) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  std::vector<DevPoint>& points = d->points();
  if (readFailed(readPointList(c, st, points), kModule, __LINE__)) return kMalformed;
  return drawLine(*d, st, points, disjoint);
}

}  // namespace

int16_t drawLine(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points, bool disjoint) {
  if (points.empty()) return kContinue;
  const int pen = d.linePen(st);
  if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
  ShiftForPen(points, st.cur.line.width);
  bool done = false;
  if (disjoint)
    done = appendPointRecord(d, kPpDisjointPolyline, pen, points, BoundsOf(points));
  else if (points.size() == 2)
    done = appendSegment(d, pen, points[0], points[1]);
  else
    done = appendPointRecord(d, kPpPolyline, pen, points, BoundsOf(points));
  return done ? kContinue : elementFailed(d, kModule, __LINE__);
}

int16_t polyline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return lineElement(length, params, st, out, false);
}

int16_t disjointPolyline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return lineElement(length, params, st, out, true);
}

int16_t polymarker(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  std::vector<DevPoint>& points = d->points();
  if (readFailed(readPointList(c, st, points), kModule, __LINE__)) return kMalformed;
  if (points.empty()) return kContinue;
  const int slot = d->marker(st);
  if (slot == kLookupFailed) return elementFailed(*d, kModule, __LINE__);
  // The symbols reach half their size beyond the points.
  const int32_t half = std::max(st.cur.marker.size / 2, 1);
  DevRect rect = BoundsOf(points);
  rect = {rect.left - half, rect.top - half, rect.right + half, rect.bottom + half};
  if (!appendPointRecord(*d, kPpPolymarker, slot, points, rect)) return elementFailed(*d, kModule, __LINE__);
  return kContinue;
}

int16_t polygon(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  std::vector<DevPoint>& points = d->points();
  if (readFailed(readPointList(c, st, points), kModule, __LINE__)) return kMalformed;
  return drawPolygon(*d, st, points);
}

int16_t drawPolygon(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points) {
  if (points.empty()) return kContinue;
  const bool edgeVisible = st.cur.edge.visibility != 0;
  if (!edgeVisible && points.size() == 2) return kContinue;

  if (interiorEmpty(st.cur.fill.interiorStyle)) {
    const int pen = d.edgePen(st);
    if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
    ShiftForPen(points, st.cur.edge.width);
    if (!appendPointRecord(d, kPpPolygonOutline, pen, points, BoundsOf(points)))
      return elementFailed(d, kModule, __LINE__);
    return kContinue;
  }

  const auto bar = ThinBar(points);
  if (points.size() <= kInlinePolygonPoints) {
    if (!bar) return appendFilled(d, st, kPpPolygonInline, BoundsOf(points), points, kModule, __LINE__);
    const int pen = edgeVisible ? d.edgePenForLine(st) : d.solidPen(st.cur.fill.colour, 1);
    return barSegment(d, pen, *bar, __LINE__);
  }
  if (!bar) return blockPolygon(d, st, points);
  return barSegment(d, d.solidPen(st.cur.edge.colour, 1), *bar, __LINE__);
}

}  // namespace cgm
