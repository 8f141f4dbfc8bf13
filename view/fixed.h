// Signed 16.16 fixed-point numbers (1.0 is 0x00010000), shared by the page
// view and the CGM interpreter. Arithmetic saturates at the limits of the
// 32-bit range instead of wrapping.
#pragma once

#include <cstdint>

using Fixed = int32_t;

constexpr Fixed kFixedOne = 0x00010000;
constexpr Fixed kFixedMax = INT32_MAX;
constexpr Fixed kFixedMin = INT32_MIN;

// Saturates a wide 16.16 value to the 32-bit range.
constexpr Fixed FixSaturate(int64_t v) {
  return v > kFixedMax ? kFixedMax : (v < kFixedMin ? kFixedMin : static_cast<Fixed>(v));
}

// An integer as 16.16; integers outside -32768..32767 saturate.
constexpr Fixed FixFromInt(int32_t i) { return FixSaturate(static_cast<int64_t>(i) * kFixedOne); }

// The nearest integer, halves rounded away from zero.
constexpr int32_t FixToInt(Fixed f) {
  int64_t v = f;
  return static_cast<int32_t>(v >= 0 ? (v + 0x8000) >> 16 : -((-v + 0x8000) >> 16));
}

// a * b, saturated.
constexpr Fixed FixMul(Fixed a, Fixed b) {
  int64_t p = static_cast<int64_t>(a) * b;
  // Rounds to nearest like the integer conversion, so that x * 1.0 == x.
  p = p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16);
  return FixSaturate(p);
}

// a / b, saturated; a divisor of 0 gives the saturated value of the
// dividend's sign, and a dividend of 0 gives 0.
constexpr Fixed FixDiv(Fixed a, Fixed b) {
  if (a == 0) return 0;
  if (b == 0) return a > 0 ? kFixedMax : kFixedMin;
  int64_t q = (static_cast<int64_t>(a) * kFixedOne) / b;
  return FixSaturate(q);
}

// Conversions from and to single precision; the conversion from float rounds
// to nearest, saturates, and gives 0 for NaN.
Fixed FixFromFloat(float f);
Fixed FixFromDouble(double d);
float FixToFloat(Fixed f);
