/*
 * Turns metafile points into device points, and those into the little-endian bytes of picture
 * records. Points are read through the state's transform, then encoded into the payload buffer
 * that DrawOutput lends and appended with a slot and a rectangle. The ellipse functions give
 * bounds, and points for round shapes that must be drawn as lines or polygons.
 */
#include "cgmint/primutil.h"

#include <algorithm>
#include <cmath>

#include "cgmint/cgmmap.h"
#include "cgmint/clip.h"

namespace cgm {

int16_t readPointList(Cursor& c, const CgmState& st, std::vector<DevPoint>& points, std::size_t limit) {
  // A format without a size gives no point count, so a single trial read supplies the status to
  // return, and the points stay untouched.
  if (vdcSize(st.cur.vdcFormat) == 0) {
    int32_t probe = 0;
    return readVdc(c, st.cur.vdcFormat, probe);
  }
  const std::size_t n = std::min<std::size_t>(pointsIn(c.remaining(), st.cur.vdcFormat), limit);
  points.resize(n);
  return readDevicePoints(c, st, points);
}

int16_t readDevicePoints(Cursor& c, const CgmState& st, std::span<DevPoint> points) {
  // The run reader also gathers bounds, which are dropped here.
  DevRect bounds = kEmptyBounds;
  return readPointRun(c, st.cur.vdcFormat, st.map.transform, points, bounds);
}

namespace {

// A device value as a record word at `at`: little-endian, within +-32767.
void storeWord(uint8_t* at, int32_t v) {
  // Clamping before the cast keeps a far coordinate from wrapping to the other side: 40000 becomes
  // 32767, stored as FF 7F.
  const auto w = static_cast<uint16_t>(std::clamp(v, -32767, 32767));
  at[0] = static_cast<uint8_t>(w);
  at[1] = static_cast<uint8_t>(w >> 8);
}

}  // namespace

void putWord(std::vector<uint8_t>& out, int32_t v) {
  const std::size_t at = out.size();
  out.resize(at + 2);
  storeWord(out.data() + at, v);
}

void putPoint(std::vector<uint8_t>& out, DevPoint p) {
  putWord(out, p.x);
  putWord(out, p.y);
}

void putPoints(std::vector<uint8_t>& out, std::span<const DevPoint> points) {
  const std::size_t at = out.size();
  out.resize(at + 4 * points.size());
  uint8_t* w = out.data() + at;
  for (const DevPoint& p : points) {
    storeWord(w, p.x);
    storeWord(w + 2, p.y);
    w += 4;
  }
}

// Keeps the low byte of the slot, so a failed lookup must be caught before this call, as
// appendFilled does.
void putSlot(std::vector<uint8_t>& out, int slot) {
  out.push_back(static_cast<uint8_t>(slot));
  out.push_back(0);
}

bool appendSegment(DrawOutput& d, int pen, DevPoint a, DevPoint b) {
  const Segment s = SegmentBetween(a, b);
  return d.append(s.opcode, static_cast<uint8_t>(pen), s.rect, {});
}

bool appendPointRecord(DrawOutput& d, uint8_t opcode, int slot, std::span<const DevPoint> points,
                       const DevRect& rect) {
  std::vector<uint8_t>& payload = d.payload();
  // The buffer is shared between records, so bytes of the previous one must go first.
  payload.clear();
  putPoints(payload, points);
  return d.append(opcode, static_cast<uint8_t>(slot), rect, payload);
}

// The payload is the two-byte pen slot, then four bytes a point: a triangle takes 2 + 12 = 14
// bytes. Both slots are fetched before the check, and a failure of either appends nothing.
int16_t appendFilled(DrawOutput& d, CgmState& st, uint8_t opcode, const DevRect& rect,
                     std::span<const DevPoint> points, const char* module, int line) {
  const int brush = d.brush(st);
  const int pen = d.edgePen(st);
  if (brush == kLookupFailed || pen == kLookupFailed) return elementFailed(d, module, line);
  std::vector<uint8_t>& payload = d.payload();
  payload.clear();
  putSlot(payload, pen);
  putPoints(payload, points);
  if (!d.append(opcode, static_cast<uint8_t>(brush), rect, payload)) return elementFailed(d, module, line);
  return kContinue;
}

int16_t elementFailed(const DrawOutput& d, const char* module, int line) {
  // A picture refused for its cost was traced with the limit it passed.
  if (!d.refused()) traceError(module, line, NO_MEM);
  return kFailure;
}

DevRect ellipseBounds(DevPoint c, DevPoint u, DevPoint v) {
  // The extreme x of c + u cos t + v sin t lies sqrt(ux² + vx²) from the
  // centre, whichever order and slant the two diameters have.
  const double ux = u.x, uy = u.y, vx = v.x, vy = v.y;
  // With u = (30, 0) and v = (40, 20), rx is 50 and ry is 20. The cap keeps huge diameters within
  // what the integer cast can hold.
  const auto rx = static_cast<int32_t>(std::lround(std::min(std::sqrt(ux * ux + vx * vx), 65534.0)));
  const auto ry = static_cast<int32_t>(std::lround(std::min(std::sqrt(uy * uy + vy * vy), 65534.0)));
  return {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

// The order of the tests matters: a library page wins over a figure, and a figure over the clip
// test. Bounds that just touch the clip edge count as inside.
bool shapeAsPoints(DrawOutput& d, const CgmState& st, const DevRect& bounds) {
  if (isLibraryPage(st)) return false;
  if (d.figure()) return true;
  const std::optional<DevRect> clip = deviceClip(st);
  return clip && (bounds.left < clip->left || bounds.right > clip->right || bounds.top < clip->top ||
                  bounds.bottom > clip->bottom);
}

namespace {

constexpr double kTau = 6.283185307179586;

// Points along the ellipse of `rect` from angle `from` through `sweep`
// radians, counterclockwise on the screen (y grows downwards); enough that
// a chord is a few device units.
std::vector<DevPoint> alongEllipse(const DevRect& rect, double from, double sweep) {
  const double cx = (rect.left + double(rect.right)) / 2, cy = (rect.top + double(rect.bottom)) / 2;
  const double rx = (double(rect.right) - rect.left) / 2, ry = (double(rect.bottom) - rect.top) / 2;
  const double length = std::abs(sweep) * std::max(rx, ry);
  // One step per three units of the larger radius's arc: a full circle of radius 60 is about 377
  // long and gets 126 steps. Small shapes still get 8, and huge ones stop at 720.
  const int n = static_cast<int>(std::clamp(std::ceil(length / 3), 8.0, 720.0));
  std::vector<DevPoint> out;
  out.reserve(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double a = from + sweep * i / n;
    const DevPoint p{static_cast<int32_t>(std::lround(cx + rx * std::cos(a))),
                     static_cast<int32_t>(std::lround(cy - ry * std::sin(a)))};
    // Neighbours that round to the same pixel are merged, so a tiny shape may return fewer points
    // than steps.
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  }
  return out;
}

double screenAngle(const DevRect& rect, DevPoint p) {
  const double cx = (rect.left + double(rect.right)) / 2, cy = (rect.top + double(rect.bottom)) / 2;
  return std::atan2(-(p.y - cy), p.x - cx);
}

}  // namespace

std::vector<DevPoint> ellipsePoints(const DevRect& rect) {
  std::vector<DevPoint> points = alongEllipse(rect, 0, kTau);
  // A full turn ends where it began, so the closing point is dropped. The size test keeps the
  // single point of an ellipse shrunk to nothing.
  if (points.size() > 1 && points.front() == points.back()) points.pop_back();
  return points;
}

std::vector<DevPoint> ellipseArcPoints(const DevRect& rect, DevPoint start, DevPoint end) {
  const double from = screenAngle(rect, start);
  // The difference may be zero or negative, and whole turns are added until it is positive: from
  // 90 to -90 degrees gives -180, then 180. Equal angles give a full turn.
  double sweep = screenAngle(rect, end) - from;
  while (sweep <= 0) sweep += kTau;
  return alongEllipse(rect, from, sweep);
}

}  // namespace cgm
