// Lines, markers and polygons (class 4, ids 1, 2, 3, 7): each becomes one
// page picture record in device units. Straight two-point lines and filled
// bars one unit thick are stored as 10-byte segment records.
#include <algorithm>

#include "cgmint/clip.h"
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
int16_t blockPolygon(DrawOutput& d, CgmState& st, std::span<const DevPoint> points, const DevRect& rect) {
  const std::size_t size = 4 * points.size() + 10;
  if (size >= kPolygonBlockLimit) {
    traceError(kModule, __LINE__, E_POINTS_OVERFLOW);
    return kContinue;
  }
  const int brush = d.brush(st);
  const int pen = d.edgePen(st);
  if (brush == kLookupFailed || pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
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

// A library page file's elements keep their profile's point limit; other
// metafiles' lines and markers keep every point.
std::size_t pointLimit(const CgmState& st) { return isLibraryPage(st) ? kMaxElementPoints : kMaxOtherElementPoints; }

// Appends one record of points, or, past kMaxElementPoints, consecutive
// records: a line goes on from the last point of the record before, pairs
// and markers are split between whole pairs. `bounds` are those of all the
// points.
bool appendPointRecords(DrawOutput& d, uint8_t opcode, int slot, std::span<const DevPoint> points,
                        const DevRect& bounds, int32_t grow) {
  const auto record = [&](std::span<const DevPoint> part, const DevRect& rect) {
    return appendPointRecord(d, opcode, slot, part,
                             {rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow});
  };
  if (points.size() <= kMaxElementPoints) return record(points, bounds);
  const std::size_t step = opcode == kPpPolyline ? kMaxElementPoints - 1 : kMaxElementPoints;
  for (std::size_t at = 0; at < points.size(); at += step) {
    if (opcode == kPpPolyline && at + 1 == points.size()) break;  // the last point ended the record before
    const std::span<const DevPoint> part =
        points.subspan(at, std::min(kMaxElementPoints, points.size() - at));
    if (!record(part, BoundsOf(part))) return false;
  }
  return true;
}

// POLYLINE and DISJOINT POLYLINE: the line pen, centred on the points.
int16_t lineElement(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool disjoint) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  std::vector<DevPoint>& points = d->points();
  if (readFailed(readPointList(c, st, points, pointLimit(st)), kModule, __LINE__)) return kMalformed;
  return drawLine(*d, st, points, disjoint);
}

// Whether the bounds of points lie inside the clip rectangle.
bool inside(const DevRect& clip, const DevRect& b) {
  return b.left >= clip.left && b.right <= clip.right && b.top >= clip.top && b.bottom <= clip.bottom;
}

// Moves the points for the pen's width as ShiftForPen does, and their
// bounds with them.
void shiftForPen(std::span<DevPoint> points, DevRect& bounds, int32_t penWidth) {
  const DevPoint before = points.front();
  ShiftForPen(points, penWidth);
  const int32_t dx = points.front().x - before.x, dy = points.front().y - before.y;
  bounds = {bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
}

int16_t strokeLine(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points, bool disjoint);

int16_t drawClippedLine(DrawOutput& d, CgmState& st, std::span<const DevPoint> points, bool disjoint,
                        const DevRect& clip) {
  std::vector<DevPoint> kept;
  if (disjoint) {
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
      for (const std::vector<DevPoint>& piece : clipPolyline(points.subspan(i, 2), clip))
        kept.insert(kept.end(), piece.begin(), piece.end());
    }
    return kept.empty() ? kContinue : strokeLine(d, st, kept, true);
  }
  for (std::vector<DevPoint>& piece : clipPolyline(points, clip)) {
    if (const int16_t status = strokeLine(d, st, piece, false); status != kContinue) return status;
  }
  return kContinue;
}

// A line inside a figure is a part of its boundary: its points go on the
// figure's open path, and it is drawn with its line attributes after the
// figure's fill. After CONNECTING EDGE an edge joins the path's end to the
// line's start.
void joinFigure(DrawOutput& d, const CgmState& st, std::span<const DevPoint> points) {
  FigurePath& figure = *d.figure();
  if (figure.connect && !figure.open.empty() && figure.open.back() != points.front() &&
      st.cur.edge.visibility != 0)
    figure.strokes.push_back({{figure.open.back(), points.front()}, true, st.cur.line, st.cur.edge});
  figure.connect = false;
  figure.add(points, false);
  figure.strokes.push_back({{points.begin(), points.end()}, false, st.cur.line, st.cur.edge});
}

// A closed shape inside a figure adds its boundary to the figure, and its
// visible edge to what is drawn after the figure's fill.
int16_t outlineInFigure(DrawOutput& d, const CgmState& st, std::span<const DevPoint> points) {
  FigurePath& figure = *d.figure();
  figure.connect = false;
  figure.add(points, true);
  if (st.cur.edge.visibility != 0) {
    std::vector<DevPoint> outline(points.begin(), points.end());
    outline.push_back(points.front());
    figure.strokes.push_back({std::move(outline), true, st.cur.line, st.cur.edge});
  }
  return kContinue;
}

int16_t strokeLine(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points, bool disjoint) {
  if (points.empty()) return kContinue;
  DevRect bounds = BoundsOf(points);
  if (const std::optional<DevRect> clip = deviceClip(st); clip && !inside(*clip, bounds)) {
    // The pieces are inside: drawing them does not come back here.
    const std::vector<DevPoint> whole = points;
    return drawClippedLine(d, st, whole, disjoint, *clip);
  }
  const int pen = d.linePen(st);
  if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
  shiftForPen(points, bounds, st.cur.line.width);
  bool done = false;
  if (disjoint)
    done = appendPointRecords(d, kPpDisjointPolyline, pen, points, bounds, 0);
  else if (points.size() == 2)
    done = appendSegment(d, pen, points[0], points[1]);
  else
    done = appendPointRecords(d, kPpPolyline, pen, points, bounds, 0);
  return done ? kContinue : elementFailed(d, kModule, __LINE__);
}

}  // namespace

int16_t drawLine(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points, bool disjoint) {
  if (points.empty()) return kContinue;
  if (d.figure() && !disjoint) {
    joinFigure(d, st, points);
    return kContinue;
  }
  return strokeLine(d, st, points, disjoint);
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
  if (readFailed(readPointList(c, st, points, pointLimit(st)), kModule, __LINE__)) return kMalformed;
  if (const std::optional<DevRect> clip = deviceClip(st)) {
    std::erase_if(points, [&](DevPoint p) { return !overlaps({p.x, p.y, p.x, p.y}, *clip); });
  }
  if (points.empty()) return kContinue;
  const int slot = d->marker(st);
  if (slot == kLookupFailed) return elementFailed(*d, kModule, __LINE__);
  // The symbols reach half their size beyond the points.
  const int32_t half = std::max(st.cur.marker.size / 2, 1);
  if (!appendPointRecords(*d, kPpPolymarker, slot, points, BoundsOf(points), half))
    return elementFailed(*d, kModule, __LINE__);
  return kContinue;
}

int16_t polygon(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  std::vector<DevPoint>& points = d->points();
  const std::size_t limit = isLibraryPage(st) ? kMaxElementPoints : kMaxOtherPolygonPoints;
  if (readFailed(readPointList(c, st, points, limit), kModule, __LINE__)) return kMalformed;
  return drawPolygon(*d, st, points);
}

int16_t drawPolygon(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points) {
  if (points.empty()) return kContinue;
  if (d.figure()) return outlineInFigure(d, st, points);
  DevRect bounds = BoundsOf(points);
  if (const std::optional<DevRect> clip = deviceClip(st); clip && !inside(*clip, bounds)) {
    // The interior is cut to the clip rectangle; the edges are clipped as
    // lines, so that the cut shows no edge of its own.
    const std::vector<DevPoint> outline = [&] {
      std::vector<DevPoint> closed = points;
      closed.push_back(points.front());
      return closed;
    }();
    const bool edgeVisible = st.cur.edge.visibility != 0;
    if (interiorEmpty(st.cur.fill.interiorStyle) && !edgeVisible) return kContinue;
    if (!interiorEmpty(st.cur.fill.interiorStyle)) {
      std::vector<DevPoint> cut = clipPolygon(points, *clip);
      if (cut.size() >= 3) {
        st.cur.edge.visibility = 0;
        d.changed(AttrGroup::Edge);
        const int16_t filled = drawPolygon(d, st, cut);
        st.cur.edge.visibility = edgeVisible ? 1 : 0;
        d.changed(AttrGroup::Edge);
        if (filled != kContinue) return filled;
      }
      if (!edgeVisible) return kContinue;
    }
    const int pen = d.edgePenForLine(st);
    if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
    for (std::vector<DevPoint>& piece : clipPolyline(outline, *clip)) {
      ShiftForPen(piece, st.cur.edge.width);
      if (!appendPointRecord(d, kPpPolyline, pen, piece, BoundsOf(piece))) return elementFailed(d, kModule, __LINE__);
    }
    return kContinue;
  }
  const bool edgeVisible = st.cur.edge.visibility != 0;
  if (!edgeVisible && points.size() == 2) return kContinue;

  if (interiorEmpty(st.cur.fill.interiorStyle)) {
    const int pen = d.edgePen(st);
    if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
    shiftForPen(points, bounds, st.cur.edge.width);
    if (!appendPointRecord(d, kPpPolygonOutline, pen, points, bounds))
      return elementFailed(d, kModule, __LINE__);
    return kContinue;
  }

  const auto bar = ThinBar(points);
  if (points.size() <= kInlinePolygonPoints) {
    if (!bar) return appendFilled(d, st, kPpPolygonInline, bounds, points, kModule, __LINE__);
    const int pen = edgeVisible ? d.edgePenForLine(st) : d.solidPen(st.cur.fill.colour, 1);
    return barSegment(d, pen, *bar, __LINE__);
  }
  if (!bar) return blockPolygon(d, st, points, bounds);
  return barSegment(d, d.solidPen(st.cur.edge.colour, 1), *bar, __LINE__);
}

int16_t drawPolygonFill(DrawOutput& d, CgmState& st, std::vector<DevPoint>& points) {
  const int16_t visibility = st.cur.edge.visibility;
  st.cur.edge.visibility = 0;
  d.changed(AttrGroup::Edge);
  const int16_t filled = drawPolygon(d, st, points);
  st.cur.edge.visibility = visibility;
  d.changed(AttrGroup::Edge);
  return filled;
}

}  // namespace cgm
