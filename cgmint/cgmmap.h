// The mapping from VDC to device coordinates: a picture's VDC extent is
// fitted, keeping its proportions, into a square of side round(zoom * base)
// device units with the y axis turned over.
#pragma once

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

// A VDC point through T, rounded half away from zero, saturating.
DevPoint toDevice(const Matrix& t, VdcPoint p);
// The same for a point whose coordinates are sums or differences of VDC
// values, which 32-bit VDC can carry past the 32-bit range: handlers add
// and subtract VDC in 64 bits and map the result with this.
DevPoint toDevice(const Matrix& t, int64_t x, int64_t y);

// A VDC length in device units through the vertical scale of T: at least 1.
int16_t lengthToDevice(const Matrix& t, int32_t vdcLength);

}  // namespace cgm
