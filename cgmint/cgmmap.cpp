/*
 * Builds the fixed-point matrix that carries VDC coordinates to device units by way of a
 * 10000-unit window. The mapping is worked out in locals and stored in the state only after both
 * checks pass. Lengths are scaled by the finished matrix, so a mapping must be computed first.
 */
#include "cgmint/cgmmap.h"

#include <algorithm>
#include <cmath>

namespace cgm {

AspectFactors deviceAspectFactors(int32_t horzRes, int32_t logPixelsX, int32_t logPixelsY) {
  Fixed x = FixFromInt(logPixelsX);
  // At 640 pixels and 96 per inch both ways, x becomes 85.33 and the first factor about 0.889.
  if (horzRes < 720) x = FixSaturate(static_cast<int64_t>(logPixelsX) * horzRes * kFixedOne / 720);
  Fixed y = FixFromInt(logPixelsY);
  return {FixDiv(x, y), FixDiv(y, x), kFixedOne};
}

bool recomputeMapping(CgmState& st) {
  const VdcPoint p1 = st.cur.extent[0];
  const VdcPoint p2 = st.cur.extent[1];
  const double dx = static_cast<double>(p2.x) - p1.x;
  const double dy = static_cast<double>(p2.y) - p1.y;
  if (dx == 0.0 || dy == 0.0) return false;

  Matrix w;
  w.a = FixFromDouble(10000.0 / dx);
  w.d = FixFromDouble(10000.0 / dy);
  w.e = FixFromDouble(-static_cast<double>(p1.x) * 10000.0 / dx);
  w.f = FixFromDouble(-static_cast<double>(p1.y) * 10000.0 / dy);

  // The longer side fills the square: an extent of 20000 by 10000 gives px 1 and py 0.5.
  const double m = std::fmax(std::fabs(dx), std::fabs(dy));
  const Fixed px = FixFromDouble(std::fabs(dx) / m);
  const Fixed py = FixFromDouble(std::fabs(dy) / m);
  const Fixed side = FixFromInt(FixToInt(FixMul(st.map.zoom, FixFromInt(st.map.base))));
  Fixed gx = FixMul(side, px);
  const Fixed ey = FixMul(side, py);
  // Legacy documents were laid out on letter paper held sideways: their x
  // extent shrinks by 8.5/11.
  if (st.legacy) gx = FixMul(gx, 50641);
  if (gx == 0 || ey == 0) return false;

  Matrix d;
  d.a = FixDiv(gx, FixFromInt(10000));
  // Negative scale plus offset ey turns y over: window 0 lands on ey, 10000 on 0.
  d.d = -FixDiv(ey, FixFromInt(10000));
  d.e = 0;
  d.f = ey;

  Matrix t;
  t.a = FixMul(w.a, d.a);
  t.d = FixMul(w.d, d.d);
  t.e = FixSaturate(static_cast<int64_t>(FixMul(w.e, d.a)) + d.e);
  t.f = FixSaturate(static_cast<int64_t>(FixMul(w.f, d.d)) + d.f);
  // Scale and offset take the same factor, which keeps the first extent corner at device x 0.
  t.a = FixMul(t.a, st.map.xFactor);
  t.e = FixMul(t.e, st.map.xFactor);
  t.d = FixMul(t.d, st.map.yFactor);
  t.f = FixMul(t.f, st.map.yFactor);

  st.map.window = w;
  st.map.device = d;
  st.map.transform = t;
  const int32_t width = FixToInt(FixMul(FixFromInt(FixToInt(gx < 0 ? -gx : gx)), st.map.xFactor));
  st.map.picture = {0, 0, width, FixToInt(ey < 0 ? -ey : ey)};
  return true;
}

int16_t lengthToDevice(const Matrix& t, int32_t vdcLength) {
  // Widened before negating, because the lowest 32-bit value has no positive counterpart.
  const int64_t scale = t.d < 0 ? -static_cast<int64_t>(t.d) : t.d;
  const int32_t v = FixToInt(FixSaturate(scale * vdcLength));
  if (v <= 0) return 1;
  return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : v);
}

}  // namespace cgm
