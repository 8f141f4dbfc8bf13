// Parameter readers: each decodes one CGM data type from a bounded cursor
// over an element's parameter bytes (big-endian) and returns a status:
//   kReadOk (0)        the value was read and the cursor advanced;
//   kReadUnknown (-1)  the precision is not one this reader can decode;
//   E_PREC_NOT_SUPPORTED (321)  a known precision the interpreter refuses;
//   E_PREMATURE_END (-28)  the parameter list ended inside the value.
// A failed read leaves the output unchanged (a string may be partly copied).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmstate.h"

namespace cgm {

constexpr int16_t kReadOk = 0;
constexpr int16_t kReadUnknown = -1;

// A read position inside a parameter list whose bounds test cannot overflow;
// once a take fails, every later take fails too.
class Cursor {
 public:
  Cursor(const uint8_t* data, uint32_t length) : data_(data), len_(data ? length : 0) {}
  // Pointer to the next n bytes, advancing past them; null when fewer remain.
  const uint8_t* take(uint32_t n) {
    if (!ok_ || n > len_ - off_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + off_;
    off_ += n;
    return p;
  }
  uint32_t remaining() const { return ok_ ? len_ - off_ : 0; }
  uint32_t offset() const { return off_; }
  bool ok() const { return ok_; }

 private:
  const uint8_t* data_;
  uint32_t len_;
  uint32_t off_ = 0;
  bool ok_ = true;
};

// Integer (I) and index (IX): 16-bit only.
int16_t readInteger(Cursor& c, int16_t precision, int32_t& out);
int16_t readIntegers(Cursor& c, int16_t precision, std::span<int32_t> out);
int16_t readIndex(Cursor& c, int16_t precision, int32_t& out);
// Enumerated (E): always 16 bits. Inline, as most elements are read as a
// few of these.
inline int16_t readEnum(Cursor& c, int16_t& out) {
  const uint8_t* p = c.take(2);
  if (!p) return E_PREMATURE_END;
  out = static_cast<int16_t>((static_cast<uint32_t>(p[0]) << 8) | p[1]);
  return kReadOk;
}
// Real (R): fixed point 16.16 or 32.32, or floating point of 32 or 64 bits,
// as a 16.16 value (saturated; NaN reads as 0).
int16_t readReal(Cursor& c, const RealPrecision& precision, Fixed& out);
// A real (R) as it stands, without the 16.16 saturation.
int16_t readRealValue(Cursor& c, const RealPrecision& precision, double& out);
// The real VDC kind of a precision (kVdcFixed32 ... kVdcFloat64), or
// kVdcUnsupported.
int16_t realKind(const RealPrecision& precision);
// A raw signed 16-bit value, and the three of REAL PRECISION and VDC REAL
// PRECISION (form, whole-part bits, fraction bits).
inline int16_t readInt16(Cursor& c, int16_t& out) { return readEnum(c, out); }
int16_t readRealPrecision(Cursor& c, RealPrecision& out);

// VDC in a VDC format (kVdc8, kVdc16, kVdc32) and its size in bytes (0 for
// a format that is not decoded).
inline uint32_t vdcSize(int16_t vdcFormat) {
  // By kind: kVdc8, kVdc16, kVdc32, kVdcFixed32, kVdcFixed64, kVdcUnsupported,
  // kVdcFloat32, kVdcFloat64, kVdc24.
  constexpr uint8_t kSizes[] = {1, 2, 4, 4, 8, 0, 4, 8, 3};
  static_assert(kVdc8 == 0 && kVdc16 == 1 && kVdc32 == 2 && kVdcFixed32 == 3 && kVdcFixed64 == 4 &&
                kVdcUnsupported == 5 && kVdcFloat32 == 6 && kVdcFloat64 == 7 && kVdc24 == 8);
  const auto kind = static_cast<uint16_t>(vdcKind(vdcFormat));
  return kind < sizeof kSizes ? kSizes[kind] : 0;
}
// How many whole points of a VDC format `bytes` hold; 0 for a format that
// is not decoded. Every point size but 24-bit VDC's is a power of two, which
// a shift divides by.
inline uint32_t pointsIn(uint32_t bytes, int16_t vdcFormat) {
  const uint32_t size = vdcSize(vdcFormat);
  if (size == 0) return 0;
  if (size == 3) return bytes / 6;
  return bytes >> std::countr_zero(2 * size);
}
int16_t readVdc(Cursor& c, int16_t vdcFormat, int32_t& out);
// A real VDC value as it stands, and one scaled into the integer space of
// its format (saturated; NaN gives 0).
int16_t readRealVdc(Cursor& c, int16_t vdcFormat, double& out);
int32_t scaleRealVdc(double v, int16_t vdcFormat);
// The shift that makes a real VDC extent whose largest coordinate is
// `largest` span about 2^20 units.
int16_t shiftForRealExtent(double largest);
int16_t readPoint(Cursor& c, int16_t vdcFormat, VdcPoint& out);
// The two corners of VDC EXTENT. For real VDC the extent chooses the scale
// of the integer space: `newFormat` is the format with that scale, in which
// the corners are given.
int16_t readVdcExtent(Cursor& c, int16_t vdcFormat, VdcPoint (&out)[2], int16_t& newFormat);
// Reads out.size() points as they are (no transform).
int16_t readPoints(Cursor& c, int16_t vdcFormat, std::span<VdcPoint> out);
// Reads out.size() points, transforms them through t into `out` and grows
// `bounds` (start it at kEmptyBounds) by every transformed point.
int16_t readPointRun(Cursor& c, int16_t vdcFormat, const Matrix& t, std::span<DevPoint> out, DevRect& bounds);

// Colour index (CI) at 8, 16 or 32 bits; direct colour (CD) components at 8,
// 16 or 32 bits each.
int16_t readColourIndex(Cursor& c, int16_t precision, uint32_t& out);
int16_t readDirectColour(Cursor& c, int16_t precision, uint32_t (&out)[3]);
// Direct colour components scaled through the colour value extent to bytes.
ColourEntry scaleDirectColour(const uint32_t (&v)[3], int16_t precision, const ColourExtent& extent);
// A colour parameter (CO) by the colour selection mode in effect: an index
// looked up in the colour table, or a scaled direct colour.
int16_t readColour(Cursor& c, const CgmState& st, ColourValue& out);

// A string (S, SF) into buf of capacity cap >= 1, cut to cap - 1 characters
// and terminated; the cursor moves past the whole string, every part of a
// long-form string included. With announcer 0 or 2 (7-bit codings) each
// character is masked to 7 bits and the copy ends at the first that becomes 0.
int16_t readString(Cursor& c, int16_t announcer, char* buf, std::size_t cap);
// The same string's bytes as they stand (every bit, zero bytes included),
// cut to `cap` bytes.
int16_t readStringBytes(Cursor& c, std::vector<uint8_t>& out, std::size_t cap);

}  // namespace cgm
