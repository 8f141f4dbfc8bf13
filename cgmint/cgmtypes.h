// Small value types shared by the interpreter's readers, state and mapping.
#pragma once

#include <cstdint>

#include "cgmint/geometry.h"  // DevPoint, DevRect
#include "view/fixed.h"

namespace cgm {

struct VdcPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const VdcPoint&, const VdcPoint&) = default;
};

// A rectangle that the first point grown into it replaces entirely.
constexpr DevRect kEmptyBounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

constexpr void growBounds(DevRect& r, DevPoint p) {
  if (p.x < r.left) r.left = p.x;
  if (p.x > r.right) r.right = p.x;
  if (p.y < r.top) r.top = p.y;
  if (p.y > r.bottom) r.bottom = p.y;
}

// A 16.16 affine matrix: (x, y) maps to (a*x + b*y + e, c*x + d*y + f).
struct Matrix {
  Fixed a = kFixedOne;
  Fixed b = 0;
  Fixed c = 0;
  Fixed d = kFixedOne;
  Fixed e = 0;
  Fixed f = 0;
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

// A colour as red in the low byte, then green, then blue; high byte 0.
using ColourValue = uint32_t;

constexpr ColourValue rgbValue(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<ColourValue>(r) | (static_cast<ColourValue>(g) << 8) | (static_cast<ColourValue>(b) << 16);
}

// One colour table entry in its stored layout.
struct ColourEntry {
  uint8_t flag = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  constexpr ColourValue value() const { return rgbValue(red, green, blue); }
  friend bool operator==(const ColourEntry&, const ColourEntry&) = default;
};

}  // namespace cgm
