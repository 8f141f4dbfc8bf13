// Curves and point sets drawn through the line and polygon records (class 4,
// ids 8, 22 to 26): POLYGON SET, HYPERBOLIC ARC, PARABOLIC ARC, the two
// B-splines and POLYBEZIER. Each curve is flattened into a polyline fine
// enough for the device; the page picture has no curve record of its own.
// Inside a figure they add to its boundary (m_figure).
#include <algorithm>
#include <cmath>

#include "cgmint/cgmmap.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_curve";
// Segments of one flattened curve piece: enough that a chord is a few device
// units, at most enough that a whole element stays below the point limit.
constexpr int kMinSegments = 4;
constexpr int kMaxSegments = 128;
constexpr double kFarAway = 1e12;  // beyond any VDC a point can be mapped from

struct Vec {
  double x = 0;
  double y = 0;
};

Vec lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// A VDC point computed in floating point, through the transform.
DevPoint deviceOf(const Matrix& t, Vec v) {
  const auto whole = [](double d) {
    return std::isfinite(d) ? static_cast<int64_t>(std::llround(std::clamp(d, -kFarAway, kFarAway))) : 0;
  };
  return toDevice(t, whole(v.x), whole(v.y));
}

// How many segments a piece spanning `deviceLength` units deserves.
int segmentsFor(double deviceLength) {
  const double n = std::ceil(std::sqrt(std::max(deviceLength, 0.0)) * 1.5);
  return static_cast<int>(std::clamp(n, double{kMinSegments}, double{kMaxSegments}));
}

double deviceSpan(const Matrix& t, std::span<const Vec> hull) {
  double length = 0;
  for (std::size_t i = 1; i < hull.size(); ++i) {
    const DevPoint a = deviceOf(t, hull[i - 1]);
    const DevPoint b = deviceOf(t, hull[i]);
    length += std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
  }
  return length;
}

// Collects the flattened points of an element and draws them as polylines,
// each cut before it passes the point limit (the next one starts where it
// ended).
class LineBuilder {
 public:
  LineBuilder(DrawOutput& d, CgmState& st) : d_(d), st_(st) {}

  void add(DevPoint p) {
    if (!points_.empty() && points_.back() == p) return;
    if (points_.size() == kMaxElementPoints) {
      const DevPoint last = points_.back();
      flush();
      points_.push_back(last);
    }
    points_.push_back(p);
  }
  // Ends the current polyline; the next point starts a new one.
  void breakLine() { flush(); }
  int16_t finish() {
    flush();
    return status_;
  }

 private:
  void flush() {
    if (status_ == kContinue && points_.size() >= 2) status_ = drawLine(d_, st_, points_);
    points_.clear();
  }

  DrawOutput& d_;
  CgmState& st_;
  std::vector<DevPoint> points_;
  int16_t status_ = kContinue;
};

std::vector<Vec> readVdcPoints(Cursor& c, const CgmState& st, std::size_t limit, int16_t& status) {
  std::vector<Vec> out;
  const uint32_t size = 2 * vdcSize(st.cur.vdcFormat);
  status = size == 0 ? kReadUnknown : kReadOk;
  if (size == 0) return out;
  const std::size_t n = std::min<std::size_t>(c.remaining() / size, limit);
  out.reserve(n);
  for (std::size_t i = 0; i < n && status == kReadOk; ++i) {
    VdcPoint p;
    status = readPoint(c, st.cur.vdcFormat, p);
    out.push_back({double(p.x), double(p.y)});
  }
  return out;
}

// A cubic Bézier piece from its four control points, the first left out
// (it is the previous piece's end or was added already).
void addCubic(LineBuilder& line, const Matrix& t, const Vec (&p)[4]) {
  const int n = segmentsFor(deviceSpan(t, p));
  for (int i = 1; i <= n; ++i) {
    const double u = double(i) / n;
    const Vec a = lerp(p[0], p[1], u), b = lerp(p[1], p[2], u), c = lerp(p[2], p[3], u);
    line.add(deviceOf(t, lerp(lerp(a, b, u), lerp(b, c, u), u)));
  }
}

bool realsFailed(Cursor& c, const CgmState& st, std::span<double> out, int line) {
  for (double& v : out) {
    Fixed f = 0;
    if (readFailed(readReal(c, st.prec.real, f), kModule, line)) return true;
    v = FixToFloat(f);
  }
  return false;
}

// de Boor's evaluation of a B-spline of `order` at u (knots ascending), with
// weights for the rational form (all 1 otherwise).
Vec evaluateSpline(int order, std::span<const Vec> ctrl, std::span<const double> weights,
                   std::span<const double> knots, double u) {
  const int n = static_cast<int>(ctrl.size());
  // The knot span of u; the last span is closed at its upper end.
  int k = order - 1;
  while (k < n - 1 && u >= knots[k + 1]) ++k;
  std::vector<double> x(order), y(order), w(order);
  for (int j = 0; j < order; ++j) {
    const int i = k - order + 1 + j;
    w[j] = weights[i];
    x[j] = ctrl[i].x * w[j];
    y[j] = ctrl[i].y * w[j];
  }
  for (int r = 1; r < order; ++r) {
    for (int j = order - 1; j >= r; --j) {
      const int i = k - order + 1 + j;
      const double span = knots[i + order - r] - knots[i];
      const double a = span == 0 ? 0 : (u - knots[i]) / span;
      x[j] = (1 - a) * x[j - 1] + a * x[j];
      y[j] = (1 - a) * y[j - 1] + a * y[j];
      w[j] = (1 - a) * w[j - 1] + a * w[j];
    }
  }
  const double wl = w[order - 1];
  return wl == 0 ? ctrl[k] : Vec{x[order - 1] / wl, y[order - 1] / wl};
}

int16_t spline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool rational) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  int32_t head[2];  // order, control points
  if (readFailed(readIntegers(c, st.prec.integer, head), kModule, __LINE__)) return kMalformed;
  const int32_t order = head[0], n = head[1];
  // The counts bound what is read before anything is sized by them.
  const uint32_t pointSize = 2 * vdcSize(st.cur.vdcFormat);
  if (order < 2 || order > 16 || n < order || pointSize == 0 || uint64_t(n) * pointSize > c.remaining() ||
      uint64_t(n) > kMaxElementPoints) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kMalformed;
  }
  int16_t status = kReadOk;
  const std::vector<Vec> ctrl = readVdcPoints(c, st, static_cast<std::size_t>(n), status);
  if (readFailed(status, kModule, __LINE__)) return kMalformed;
  std::vector<double> knots(static_cast<std::size_t>(n + order));
  std::vector<double> weights(static_cast<std::size_t>(n), 1.0);
  double range[2] = {};
  if (realsFailed(c, st, knots, __LINE__) || (rational && realsFailed(c, st, weights, __LINE__)) ||
      realsFailed(c, st, range, __LINE__)) {
    return kMalformed;
  }
  if (!std::is_sorted(knots.begin(), knots.end())) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kMalformed;
  }
  // The curve is defined between knots order-1 and n.
  const double lo = std::max(range[0], knots[order - 1]);
  const double hi = std::min(range[1], knots[n]);
  if (!(lo < hi)) return kContinue;
  const Matrix& t = st.map.transform;
  const int steps = std::min<int>(segmentsFor(deviceSpan(t, ctrl)) * (n - order + 1), 1000);
  LineBuilder line(*d, st);
  for (int i = 0; i <= steps; ++i) {
    const double u = i == steps ? hi : lo + (hi - lo) * i / steps;
    line.add(deviceOf(t, evaluateSpline(order, ctrl, weights, knots, u)));
  }
  return line.finish();
}

}  // namespace

// POLYBEZIER: continuity 1 gives independent curves of four points each,
// 2 one curve whose later pieces take the previous end as their first point.
int16_t polybezier(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  int32_t continuity = 0;
  if (readFailed(readIndex(c, st.prec.index, continuity), kModule, __LINE__)) return kMalformed;
  int16_t status = kReadOk;
  const std::vector<Vec> p = readVdcPoints(c, st, kMaxElementPoints * 4, status);
  if (readFailed(status, kModule, __LINE__)) return kMalformed;
  const Matrix& t = st.map.transform;
  LineBuilder line(*d, st);
  const bool continuous = continuity == 2;
  std::size_t at = 0;
  while (at + 4 <= p.size()) {
    const Vec piece[4] = {p[at], p[at + 1], p[at + 2], p[at + 3]};
    line.add(deviceOf(t, piece[0]));
    addCubic(line, t, piece);
    if (continuous) {
      at += 3;
    } else {
      at += 4;
      // Independent curves join only where one starts at the other's end.
      if (at < p.size() && (p[at].x != piece[3].x || p[at].y != piece[3].y)) line.breakLine();
    }
  }
  return line.finish();
}

// PARABOLIC ARC: the quadratic Bézier from the start point to the end point
// whose tangents meet at the tangent intersection point.
int16_t parabolicArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  int16_t status = kReadOk;
  const std::vector<Vec> p = readVdcPoints(c, st, 3, status);
  if (readFailed(status, kModule, __LINE__)) return kMalformed;
  if (p.size() < 3) {
    traceError(kModule, __LINE__, E_PREMATURE_END);
    return kMalformed;
  }
  const Matrix& t = st.map.transform;
  // Tangent intersection, start, end.
  const Vec hull[3] = {p[1], p[0], p[2]};
  const int n = segmentsFor(deviceSpan(t, hull));
  LineBuilder line(*d, st);
  for (int i = 0; i <= n; ++i) {
    const double u = double(i) / n;
    line.add(deviceOf(t, lerp(lerp(p[1], p[0], u), lerp(p[0], p[2], u), u)));
  }
  return line.finish();
}

// HYPERBOLIC ARC: centre C, transverse radius end T, conjugate radius end J,
// start and end vectors; the branch C + (T-C) cosh s + (J-C) sinh s between
// the parameters whose points lie in the two vectors' directions.
int16_t hyperbolicArc(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  int16_t status = kReadOk;
  const std::vector<Vec> p = readVdcPoints(c, st, 5, status);
  if (readFailed(status, kModule, __LINE__)) return kMalformed;
  if (p.size() < 5) {
    traceError(kModule, __LINE__, E_PREMATURE_END);
    return kMalformed;
  }
  const Vec centre = p[0];
  const Vec tr{p[1].x - centre.x, p[1].y - centre.y};
  const Vec cj{p[2].x - centre.x, p[2].y - centre.y};
  const double det = tr.x * cj.y - tr.y * cj.x;
  if (det == 0) return kContinue;
  // A direction v = a T + b J lies on the branch at tanh s = b / a (a > 0).
  const auto parameter = [&](Vec v, double& s) {
    const double a = (v.x * cj.y - v.y * cj.x) / det;
    const double b = (tr.x * v.y - tr.y * v.x) / det;
    if (a <= 0 || std::abs(b) >= a) return false;
    s = std::atanh(b / a);
    return true;
  };
  double s0 = 0, s1 = 0;
  if (!parameter(p[3], s0) || !parameter(p[4], s1)) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kMalformed;
  }
  const Matrix& t = st.map.transform;
  const auto at = [&](double s) {
    return Vec{centre.x + tr.x * std::cosh(s) + cj.x * std::sinh(s), centre.y + tr.y * std::cosh(s) + cj.y * std::sinh(s)};
  };
  const Vec hull[3] = {at(s0), at((s0 + s1) / 2), at(s1)};
  const int n = segmentsFor(deviceSpan(t, hull)) * 2;
  LineBuilder line(*d, st);
  for (int i = 0; i <= n; ++i) line.add(deviceOf(t, at(s0 + (s1 - s0) * i / n)));
  return line.finish();
}

int16_t nonUniformBSpline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return spline(length, params, st, out, false);
}

int16_t nonUniformRationalBSpline(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return spline(length, params, st, out, true);
}

// POLYGON SET: points each with an edge flag (0 invisible, 1 visible, 2 close
// invisible, 3 close visible); a close flag ends a polygon at its edge back
// to that polygon's first point. The polygons fill as one area, so that one
// inside another is a hole: they are joined into one polygon by bridges out
// and back again, which the alternate filling rule cancels, and the visible
// edges are drawn on top with the edge pen.
int16_t polygonSet(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  const uint32_t pointSize = 2 * vdcSize(st.cur.vdcFormat);
  if (pointSize == 0) {
    traceError(kModule, __LINE__, E_PREC_NOT_SUPPORTED);
    return kMalformed;
  }
  struct Vertex {
    DevPoint p;
    int16_t flag;
  };
  std::vector<Vertex> vertices;
  const std::size_t n = std::min<std::size_t>(c.remaining() / (pointSize + 2), kMaxElementPoints);
  vertices.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DevPoint p;
    int16_t flag = 0;
    if (readFailed(readDevicePoints(c, st, {&p, 1}), kModule, __LINE__) ||
        readFailed(readEnum(c, flag), kModule, __LINE__))
      return kMalformed;
    vertices.push_back({p, flag});
  }
  if (vertices.empty()) return kContinue;
  // Polygons as [first, last] index ranges.
  std::vector<std::pair<std::size_t, std::size_t>> polygons;
  std::size_t first = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (vertices[i].flag >= 2 || i + 1 == vertices.size()) {
      polygons.emplace_back(first, i);
      first = i + 1;
    }
  }

  if (!interiorEmpty(st.cur.fill.interiorStyle)) {
    std::vector<DevPoint> joined;
    for (const auto& [a, b] : polygons) {
      for (std::size_t i = a; i <= b; ++i) joined.push_back(vertices[i].p);
      joined.push_back(vertices[a].p);
    }
    // Back along the bridges to the first polygon's start, where the
    // polygon closes itself.
    for (std::size_t k = polygons.size() - 1; k-- > 1;) joined.push_back(vertices[polygons[k].first].p);
    // The fill has no edge of its own; the flags say which edges show.
    const int16_t filled = drawPolygonFill(*d, st, joined);
    if (filled != kContinue || st.cur.edge.visibility == 0) return filled;
  }

  // The visible edges as line records with the edge pen; a hollow polygon
  // set shows them whatever the edge visibility, like POLYGON's outline.
  const int pen = d->edgePenForLine(st);
  if (pen == kLookupFailed) return elementFailed(*d, kModule, __LINE__);
  std::vector<DevPoint>& run = d->points();
  for (const auto& [a, b] : polygons) {
    run.clear();
    for (std::size_t i = a; i <= b + 1; ++i) {
      const std::size_t from = i - 1;
      if (i == a) continue;
      const DevPoint to = i <= b ? vertices[i].p : vertices[a].p;
      const bool visible = vertices[from].flag == 1 || vertices[from].flag == 3;
      if (visible) {
        if (run.empty()) run.push_back(vertices[from].p);
        run.push_back(to);
      } else if (!run.empty()) {
        ShiftForPen(run, st.cur.edge.width);
        if (!appendPointRecord(*d, kPpPolyline, pen, run, BoundsOf(run))) return elementFailed(*d, kModule, __LINE__);
        run.clear();
      }
    }
    if (run.size() >= 2) {
      ShiftForPen(run, st.cur.edge.width);
      if (!appendPointRecord(*d, kPpPolyline, pen, run, BoundsOf(run))) return elementFailed(*d, kModule, __LINE__);
    }
  }
  return kContinue;
}

}  // namespace cgm
