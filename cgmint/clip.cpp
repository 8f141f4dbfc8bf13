/*
 * Finds the device rectangle that a picture clips to, and cuts open lines and closed outlines to a
 * rectangle. Lines go segment by segment through a parametric test and may fall into several
 * pieces; outlines pass the four edges in turn and stay one ring. In both cuts, points on the
 * border count as inside. Crossings are computed in double and rounded to device units only when a
 * result point is stored.
 */
#include "cgmint/clip.h"

#include <algorithm>
#include <cmath>

#include "cgmint/cgmmap.h"

namespace cgm {
namespace {

struct Real {
  double x;
  double y;
};

DevPoint rounded(Real p) {
  return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

// Liang and Barsky: the part of the segment a-b inside the rectangle, as
// parameters t0 <= t1 along it; false when none.
bool clipSegment(DevPoint a, DevPoint b, const DevRect& r, double& t0, double& t1) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  // Each side demands p * t <= q. From (0, 5) to (10, 5) with left 2 and right 8, t0 becomes 2/10
  // and t1 becomes 8/10.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {double(a.x) - r.left, double(r.right) - a.x, double(a.y) - r.top, double(r.bottom) - a.y};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side, the segment lies wholly within or beyond it, so only the sign of q
    // matters.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  return true;
}

Real along(DevPoint a, DevPoint b, double t) { return {a.x + (double(b.x) - a.x) * t, a.y + (double(b.y) - a.y) * t}; }

}  // namespace

std::optional<DevRect> deviceClip(const CgmState& st) {
  if (isLibraryPage(st)) return std::nullopt;
  const PictureValues& pv = st.cur;
  const bool on = pv.clipIndicatorGiven ? pv.clipIndicator != 0 : true;
  if (!on) return std::nullopt;
  const VdcPoint* corners = pv.clipGiven ? pv.clip : pv.extent;
  const DevPoint a = toDevice(st.map.transform, corners[0]);
  const DevPoint b = toDevice(st.map.transform, corners[1]);
  // The transform may flip an axis and the corners may come in either order, so they are sorted
  // here.
  return DevRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

std::vector<std::vector<DevPoint>> clipPolyline(std::span<const DevPoint> points, const DevRect& clip) {
  std::vector<std::vector<DevPoint>> pieces;
  std::vector<DevPoint> piece;
  const auto close = [&] {
    if (piece.size() >= 2) pieces.push_back(std::move(piece));
    // A moved-from vector has no guaranteed content; clearing it makes the next piece start empty.
    piece.clear();
  };
  if (points.size() == 1) {
    if (overlaps({points[0].x, points[0].y, points[0].x, points[0].y}, clip)) pieces.push_back({points[0]});
    return pieces;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    const DevPoint a = points[i - 1], b = points[i];
    double t0 = 0, t1 = 0;
    if (!clipSegment(a, b, clip, t0, t1)) {
      close();
      continue;
    }
    // An end that was not cut keeps its exact vertex, so consecutive segments share it and
    // continue one piece.
    const DevPoint from = t0 == 0 ? a : rounded(along(a, b, t0));
    const DevPoint to = t1 == 1 ? b : rounded(along(a, b, t1));
    if (piece.empty() || t0 != 0) {
      close();
      piece.push_back(from);
    }
    piece.push_back(to);
    if (t1 != 1) close();
  }
  close();
  return pieces;
}

std::vector<DevPoint> clipPolygon(std::span<const DevPoint> points, const DevRect& clip) {
  std::vector<Real> poly;
  poly.reserve(points.size());
  for (const DevPoint& p : points) poly.push_back({double(p.x), double(p.y)});
  // Each edge of the rectangle as "inside" test and crossing point.
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    const auto inside = [&](Real p) {
      switch (edge) {
        case 0: return p.x >= clip.left;
        case 1: return p.x <= clip.right;
        case 2: return p.y >= clip.top;
        default: return p.y <= clip.bottom;
      }
    };
    // Called only when one end is inside and the other outside, so the divisor is never zero.
    const auto cross = [&](Real a, Real b) {
      const bool vertical = edge < 2;
      const double at = edge == 0 ? clip.left : edge == 1 ? clip.right : edge == 2 ? clip.top : clip.bottom;
      const double t = vertical ? (at - a.x) / (b.x - a.x) : (at - a.y) / (b.y - a.y);
      return vertical ? Real{at, a.y + (b.y - a.y) * t} : Real{a.x + (b.x - a.x) * t, at};
    };
    std::vector<Real> out;
    out.reserve(poly.size() + 4);
    for (std::size_t i = 0; i < poly.size(); ++i) {
      // The first vertex pairs with the last, which cuts the closing edge as well.
      const Real cur = poly[i], prev = poly[(i + poly.size() - 1) % poly.size()];
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(cross(prev, cur));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cross(prev, cur));
      }
    }
    poly = std::move(out);
  }
  std::vector<DevPoint> result;
  result.reserve(poly.size());
  for (const Real& p : poly) {
    const DevPoint d = rounded(p);
    // Rounding can make neighbours coincide; such repeats are dropped, though the last point may
    // still equal the first.
    if (result.empty() || !(result.back() == d)) result.push_back(d);
  }
  return result;
}

}  // namespace cgm
