// Circular and elliptical arcs (class 4, ids 13 to 16 and 18 to 20). GDI draws an
// arc counterclockwise on the device from the ray through its start point
// to the ray through its end point, so only the directions of the two points
// from the centre matter; they are placed on the shape's rim, and exchanged
// when the metafile's arc runs the other way round on the device.
#include <algorithm>
#include <cmath>

#include "cgmint/cgmmap.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_arc";

struct ArcGeometry {
  DevRect rect;
  DevPoint start;
  DevPoint end;
};

// A direction in VDC: the difference of two 32-bit VDC points needs 33 bits.
struct VdcVector {
  int64_t x = 0;
  int64_t y = 0;
};

// The device point on the ray from `centre` in the direction of the VDC
// vector `v`, `reach` units away.
DevPoint rayPoint(const Matrix& t, DevPoint centre, VdcVector v, int32_t reach) {
  const double dx = FixToFloat(t.a) * static_cast<double>(v.x);
  const double dy = FixToFloat(t.d) * static_cast<double>(v.y);
  const double len = std::hypot(dx, dy);
  if (len == 0.0) return centre;
  return {centre.x + static_cast<int32_t>(std::lround(dx * reach / len)),
          centre.y + static_cast<int32_t>(std::lround(dy * reach / len))};
}

int32_t reachOf(const DevRect& r) { return std::max({(r.right - r.left) / 2, (r.bottom - r.top) / 2, 1}); }

ArcGeometry arcGeometry(const Matrix& t, DevPoint centre, const DevRect& rect, VdcVector from, VdcVector to,
                        bool clockwise) {
  const int32_t reach = reachOf(rect);
  ArcGeometry g{rect, rayPoint(t, centre, from, reach), rayPoint(t, centre, to, reach)};
  if (clockwise) std::swap(g.start, g.end);
  return g;
}

// The record of an arc: 31 open (line pen); closed 33 filled (brush and
// edge pen) or 32 outline (edge pen, only for a visible edge).
int16_t appendArc(DrawOutput& d, CgmState& st, const ArcGeometry& g, bool closed, int16_t closeType) {
  if (shapeAsPoints(d, st, g.rect)) {
    // Cut by the clip rectangle or part of a figure: the line or polygon
    // the arc approximates, a pie closed through the centre.
    std::vector<DevPoint>& points = d.points();
    points = ellipseArcPoints(g.rect, g.start, g.end);
    if (!closed) return drawLine(d, st, points);
    if (closeType == kPpClosePie)
      points.push_back({(g.rect.left + g.rect.right) / 2, (g.rect.top + g.rect.bottom) / 2});
    return drawPolygon(d, st, points);
  }
  std::vector<uint8_t>& payload = d.payload();
  payload.clear();
  if (!closed) {
    const int pen = d.linePen(st);
    if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
    putPoint(payload, g.start);
    putPoint(payload, g.end);
    if (!d.append(kPpArc, static_cast<uint8_t>(pen), g.rect, payload)) return elementFailed(d, kModule, __LINE__);
    return kContinue;
  }
  if (!interiorEmpty(st.cur.fill.interiorStyle)) {
    const int brush = d.brush(st);
    const int pen = d.edgePen(st);
    if (brush == kLookupFailed || pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
    const PpRect r = toRecord(g.rect);
    for (int16_t v : {r.left, r.top, r.right, r.bottom}) putWord(payload, v);
    putPoint(payload, g.start);
    putPoint(payload, g.end);
    putWord(payload, closeType);
    putSlot(payload, pen);
    if (!d.append(kPpClosedArcFilled, static_cast<uint8_t>(brush), g.rect, payload))
      return elementFailed(d, kModule, __LINE__);
    return kContinue;
  }
  if (st.cur.edge.visibility == 0) return kContinue;
  const int pen = d.edgePen(st);
  if (pen == kLookupFailed) return elementFailed(d, kModule, __LINE__);
  putPoint(payload, g.start);
  putPoint(payload, g.end);
  putWord(payload, closeType);
  if (!d.append(kPpClosedArcOutline, static_cast<uint8_t>(pen), g.rect, payload))
    return elementFailed(d, kModule, __LINE__);
  return kContinue;
}

// CIRCULAR ARC CENTRE, its CLOSE form, and REVERSED, which runs clockwise
// from the start vector to the end vector.
int16_t circularArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool closed,
                    bool reversed = false) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  VdcPoint v[3];  // centre, start vector, end vector
  int32_t r = 0;
  int16_t closeType = 0;
  if (readFailed(readPoints(c, st.cur.vdcFormat, v), kModule, __LINE__) ||
      readFailed(readVdc(c, st.cur.vdcFormat, r), kModule, __LINE__) ||
      (closed && readFailed(readEnum(c, closeType), kModule, __LINE__))) {
    return kMalformed;
  }
  const Matrix& t = st.map.transform;
  // With 32-bit VDC the corners may lie beyond the 32-bit range.
  const int64_t x = v[0].x, y = v[0].y, radius = r;
  const DevPoint a = toDevice(t, x - radius, y - radius);
  const DevPoint b = toDevice(t, x + radius, y + radius);
  const DevRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  // The metafile's arcs run counterclockwise in VDC; a mapping that mirrors
  // one axis turns them clockwise on the device.
  const bool mirrored = (t.a > 0) == (t.d > 0);
  VdcVector from{v[1].x, v[1].y};
  VdcVector to{v[2].x, v[2].y};
  if (reversed) std::swap(from, to);
  return appendArc(*d, st, arcGeometry(t, toDevice(t, v[0]), rect, from, to, mirrored), closed, closeType);
}

// CIRCULAR ARC 3 POINT (and CLOSE): the circle through the start, middle
// and end points, drawn from the start through the middle to the end. Three
// points on one line make a straight line from start to end (and nothing
// to close).
int16_t threePointArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool closed) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  VdcPoint v[3];
  int16_t closeType = 0;
  if (readFailed(readPoints(c, st.cur.vdcFormat, v), kModule, __LINE__) ||
      (closed && readFailed(readEnum(c, closeType), kModule, __LINE__))) {
    return kMalformed;
  }
  const Matrix& t = st.map.transform;
  const double ax = v[0].x, ay = v[0].y, bx = v[1].x, by = v[1].y, cx = v[2].x, cy = v[2].y;
  const double det = 2.0 * ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ox = det == 0.0 ? 0.0 : (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / det;
  const double oy = det == 0.0 ? 0.0 : (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / det;
  const double radius = std::hypot(ax - ox, ay - oy);
  // Nearly straight arcs have their centre far beyond the 32-bit VDC space.
  if (det == 0.0 || !std::isfinite(radius) || radius > 1e9) {
    if (closed) return kContinue;
    std::vector<DevPoint>& points = d->points();
    points = {toDevice(t, v[0]), toDevice(t, v[2])};
    return drawLine(*d, st, points);
  }
  const int64_t x = std::llround(ox), y = std::llround(oy), r = std::llround(radius);
  const DevPoint p = toDevice(t, x - r, y - r);
  const DevPoint q = toDevice(t, x + r, y + r);
  const DevRect rect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  // A left turn at the middle point runs the arc counterclockwise in VDC;
  // a clockwise arc is the counterclockwise one from its end to its start.
  const bool counterclockwise = det > 0.0;
  VdcVector from{v[0].x - x, v[0].y - y};
  VdcVector to{v[2].x - x, v[2].y - y};
  if (!counterclockwise) std::swap(from, to);
  const bool mirrored = (t.a > 0) == (t.d > 0);
  return appendArc(*d, st, arcGeometry(t, toDevice(t, x, y), rect, from, to, mirrored), closed, closeType);
}

int16_t ellipticalArcElement(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool closed) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  VdcPoint v[5];  // centre, two conjugate diameter ends, start and end vectors
  int16_t closeType = 0;
  if (readFailed(readPoints(c, st.cur.vdcFormat, v), kModule, __LINE__) ||
      (closed && readFailed(readEnum(c, closeType), kModule, __LINE__))) {
    return kMalformed;
  }
  // Legacy documents give the arc's ends as points, not as vectors.
  VdcVector from{v[3].x, v[3].y};
  VdcVector to{v[4].x, v[4].y};
  if (st.legacy) {
    for (VdcVector* p : {&from, &to}) *p = {p->x - v[0].x, p->y - v[0].y};
  }
  const Matrix& t = st.map.transform;
  const DevPoint centre = toDevice(t, v[0]);
  const DevPoint p1 = toDevice(t, v[1]);
  const DevPoint p2 = toDevice(t, v[2]);
  const DevPoint u{p1.x - centre.x, p1.y - centre.y};
  const DevPoint w{p2.x - centre.x, p2.y - centre.y};
  // The arc runs from the first conjugate diameter towards the second; with
  // y growing downwards a positive cross product is clockwise on the device.
  const bool clockwise = static_cast<int64_t>(u.x) * w.y - static_cast<int64_t>(u.y) * w.x > 0;
  const DevRect rect = ellipseBounds(centre, u, w);
  return appendArc(*d, st, arcGeometry(t, centre, rect, from, to, clockwise), closed, closeType);
}

}  // namespace

int16_t circularArcCentre(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return circularArc(length, params, st, out, false);
}

int16_t circularArcCentreClose(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return circularArc(length, params, st, out, true);
}

int16_t circularArc3Point(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return threePointArc(length, params, st, out, false);
}

int16_t circularArc3PointClose(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return threePointArc(length, params, st, out, true);
}

int16_t circularArcCentreReversed(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return circularArc(length, params, st, out, false, true);
}

int16_t ellipticalArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return ellipticalArcElement(length, params, st, out, false);
}

int16_t ellipticalArcClose(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return ellipticalArcElement(length, params, st, out, true);
}

}  // namespace cgm
