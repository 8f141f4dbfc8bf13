// The mapping from VDC to device coordinates: a picture's VDC extent is
// fitted, keeping its proportions, into a square of side round(zoom * base)
// device units with the y axis turned over.
#pragma once

#include <algorithm>
#include <cstdint>

#include "cgmint/cgmstate.h"

namespace cgm {

struct AspectFactors {
  Fixed x = kFixedOne;
  Fixed xInverse = kFixedOne;
  Fixed y = kFixedOne;
};

// Aspect factors from a device's HORZRES, LOGPIXELSX and LOGPIXELSY; a
// device narrower than 720 pixels has its horizontal resolution scaled down.
// Zero resolutions give saturated factors, never a division fault.
AspectFactors deviceAspectFactors(int32_t horzRes, int32_t logPixelsX, int32_t logPixelsY);

// Recomputes W, D, T and the picture rectangle from the current VDC extent,
// zoom and base size. Returns false, leaving the mapping as it was, for a
// degenerate extent or a zero device extent.
bool recomputeMapping(CgmState& st);

// A point whose coordinates are VDC values, or sums or differences of them
// (which 32-bit VDC can carry past the 32-bit range: handlers add and
// subtract VDC in 64 bits and map the result with this), through T, rounded
// half away from zero, saturating. Inline: every point of a picture goes
// through it.
inline DevPoint toDevice(const Matrix& t, int64_t x, int64_t y) {
  // A wide product keeps 32-bit VDC exact; 16-bit VDC gives the same result
  // as the saturating fixed-point multiply. Coordinates are held within
  // 2^32 so that the product with a 32-bit factor stays inside 64 bits;
  // any such point lies far outside every page anyway.
  constexpr int64_t kReach = (int64_t{1} << 32) - 1;
  x = std::clamp(x, -kReach, kReach);
  y = std::clamp(y, -kReach, kReach);
  const Fixed dx = FixSaturate(static_cast<int64_t>(t.a) * x + t.e);
  const Fixed dy = FixSaturate(static_cast<int64_t>(t.d) * y + t.f);
  return {FixToInt(dx), FixToInt(dy)};
}
inline DevPoint toDevice(const Matrix& t, VdcPoint p) { return toDevice(t, int64_t{p.x}, int64_t{p.y}); }

// A VDC length in device units through the vertical scale of T: at least 1.
int16_t lengthToDevice(const Matrix& t, int32_t vdcLength);

}  // namespace cgm
