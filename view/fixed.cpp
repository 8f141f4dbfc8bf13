/*
 * Converts floating point to fixed point and back, rounding to nearest and saturating at the
 * limits.
 */
#include "view/fixed.h"

#include <cmath>

Fixed FixFromDouble(double d) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(d)) return 0;
  double scaled = std::round(d * kFixedOne);
  if (scaled >= static_cast<double>(kFixedMax)) return kFixedMax;
  if (scaled <= static_cast<double>(kFixedMin)) return kFixedMin;
  return static_cast<Fixed>(scaled);
}

Fixed FixFromFloat(float f) { return FixFromDouble(static_cast<double>(f)); }

float FixToFloat(Fixed f) { return static_cast<float>(static_cast<double>(f) / kFixedOne); }
