/*
 * Decodes big-endian element parameters into integers, reals, coordinates, colours and strings.
 * The readers share one Cursor: bytes come through its take, and a short list makes that call, and
 * every one after it, fail. Scalar readers test the precision before taking bytes, so a refused
 * precision leaves the cursor where it was, and compound readers stop at the first status other
 * than kReadOk. Real VDC passes through a double and is then scaled to integers by the shift held
 * in its format, which readVdcExtent picks. That extent therefore has to be read before the
 * coordinates that rely on its format.
 */
#include "cgmint/cgmread.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cgmint/cgmmap.h"

namespace cgm {
namespace {

// The unsigned big-endian value of n bytes (n of 0 to 4).
uint32_t be(const uint8_t* p, uint32_t n) {
  switch (n) {
    case 1: return p[0];
    case 2: return (static_cast<uint32_t>(p[0]) << 8) | p[1];
    case 3: return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
    case 4:
      // The cast comes before the shift because p[0] would otherwise promote to a signed int, and
      // a byte of 0x80 or more would be shifted into its sign bit.
      return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
             (static_cast<uint32_t>(p[2]) << 8) | p[3];
    default: return 0;
  }
}

// The signed value of n big-endian bytes (n of 1 to 4).
int32_t sbe(const uint8_t* p, uint32_t n) {
  uint32_t v = be(p, n);
  if (n == 1) return static_cast<int8_t>(v);
  if (n == 2) return static_cast<int16_t>(v);
  // No 24-bit type exists to cast through, so flipping bit 23 and subtracting its weight extends
  // the sign: 0xFFFFFF becomes 0x7FFFFF, and 8388607 - 8388608 is -1, while 0x7FFFFF becomes
  // 0xFFFFFF and ends as 8388607.
  if (n == 3) return static_cast<int32_t>(v ^ 0x800000u) - 0x800000;
  return static_cast<int32_t>(v);
}

// The ISO integer precisions: 8, 16, 24 and 32 bits.
int16_t integerPrecisionStatus(int16_t precision) {
  return precision == 8 || precision == 16 || precision == 24 || precision == 32 ? kReadOk : kReadUnknown;
}

int16_t readSigned(Cursor& c, uint32_t bytes, int32_t& out) {
  const uint8_t* p = c.take(bytes);
  if (!p) return E_PREMATURE_END;
  out = sbe(p, bytes);
  return kReadOk;
}

// Bytes per colour component or index; 0 for precisions not decoded.
uint32_t colourBytes(int16_t precision) {
  switch (precision) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

int16_t colourPrecisionStatus(int16_t precision) { return colourBytes(precision) != 0 ? kReadOk : kReadUnknown; }

}  // namespace

int16_t readInteger(Cursor& c, int16_t precision, int32_t& out) {
  // Passing this test also keeps the byte count below within 1 to 4, the range sbe handles.
  if (int16_t s = integerPrecisionStatus(precision); s != kReadOk) return s;
  return readSigned(c, static_cast<uint32_t>(precision / 8), out);
}

int16_t readIntegers(Cursor& c, int16_t precision, std::span<int32_t> out) {
  // Values are stored as they are read, so a list that ends inside the third leaves the first two
  // in `out`.
  for (int32_t& v : out) {
    if (int16_t s = readInteger(c, precision, v); s != kReadOk) return s;
  }
  return kReadOk;
}

int16_t readIndex(Cursor& c, int16_t precision, int32_t& out) { return readInteger(c, precision, out); }

int16_t readRealPrecision(Cursor& c, RealPrecision& out) {
  // The three fields gather in a local, so a list that ends after one or two of them cannot leave
  // a mixed precision in `out`.
  RealPrecision r;
  for (int16_t* field : {&r.form, &r.whole, &r.fraction}) {
    if (int16_t s = readInt16(c, *field); s != kReadOk) return s;
  }
  out = r;
  return kReadOk;
}

// Only these four exact triples are decoded; a mix such as form 1 with 16 and 32 bits is
// unsupported. For floating point the whole part counts the sign and exponent bits: 1 + 8 = 9 for
// 32 bits, 1 + 11 = 12 for 64.
int16_t realKind(const RealPrecision& precision) {
  if (precision.form == 1 && precision.whole == 16 && precision.fraction == 16) return kVdcFixed32;
  if (precision.form == 1 && precision.whole == 32 && precision.fraction == 32) return kVdcFixed64;
  if (precision.form == 0 && precision.whole == 9 && precision.fraction == 23) return kVdcFloat32;
  if (precision.form == 0 && precision.whole == 12 && precision.fraction == 52) return kVdcFloat64;
  return kVdcUnsupported;
}

int16_t readRealNumber(Cursor& c, int16_t kind, double& out) {
  switch (kind) {
    case kVdcFixed32: {
      const uint8_t* p = c.take(4);
      if (!p) return E_PREMATURE_END;
      // The word is cast to signed before the division, so 0xFFFE8000 is -98304 and gives -1.5.
      out = static_cast<double>(static_cast<int32_t>(be(p, 4))) / 65536.0;
      return kReadOk;
    }
    case kVdcFixed64: {
      // A signed 32-bit whole part, then an unsigned 32-bit fraction.
      const uint8_t* p = c.take(8);
      if (!p) return E_PREMATURE_END;
      // The fraction adds upwards even below zero: -1.5 is stored as whole part -2 with fraction
      // 0x80000000, which is -2 + 0.5.
      out = static_cast<double>(static_cast<int32_t>(be(p, 4))) + static_cast<double>(be(p + 4, 4)) / 4294967296.0;
      return kReadOk;
    }
    case kVdcFloat32: {
      const uint8_t* p = c.take(4);
      if (!p) return E_PREMATURE_END;
      const uint32_t bits = be(p, 4);
      float f;
      // be has already put the bits in the host's order, so copying them gives the float on either
      // byte order. NaN and infinities come through unchanged, and the callers deal with them.
      std::memcpy(&f, &bits, sizeof f);
      out = f;
      return kReadOk;
    }
    case kVdcFloat64: {
      const uint8_t* p = c.take(8);
      if (!p) return E_PREMATURE_END;
      const uint64_t bits = (static_cast<uint64_t>(be(p, 4)) << 32) | be(p + 4, 4);
      std::memcpy(&out, &bits, sizeof out);
      return kReadOk;
    }
    default:
      return kReadUnknown;
  }
}

int32_t clampToInt32(double v) {
  // NaN goes first because it fails both comparisons below and would reach llround. The range
  // tests also have to precede the rounding, whose result is unspecified for values that do not
  // fit; infinities end at the limits.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::llround(v));
}

int16_t readReal(Cursor& c, const RealPrecision& precision, Fixed& out) {
  const int16_t kind = realKind(precision);
  if (kind == kVdcUnsupported) return kReadUnknown;
  // This layout already is 16.16, so the raw word is the result and needs neither a double nor
  // rounding.
  if (kind == kVdcFixed32) {
    int32_t v = 0;
    if (int16_t s = readSigned(c, 4, v); s != kReadOk) return s;
    out = v;
    return kReadOk;
  }
  double v = 0;
  if (int16_t s = readRealNumber(c, kind, v); s != kReadOk) return s;
  // 1.5 becomes 98304, whereas 40000 would need 2621440000 and saturates at INT32_MAX.
  out = clampToInt32(v * 65536.0);
  return kReadOk;
}

int16_t readRealValue(Cursor& c, const RealPrecision& precision, double& out) {
  const int16_t kind = realKind(precision);
  if (kind == kVdcUnsupported) return kReadUnknown;
  double v = 0;
  if (int16_t s = readRealNumber(c, kind, v); s != kReadOk) return s;
  // An infinity becomes 0 here, unlike in readReal, where it saturates.
  out = std::isfinite(v) ? v : 0.0;
  return kReadOk;
}

int16_t readRealVdc(Cursor& c, int16_t vdcFormat, double& out) {
  if (!isRealVdc(vdcFormat)) return kReadUnknown;
  return readRealNumber(c, vdcKind(vdcFormat), out);
}

int32_t scaleRealVdc(double v, int16_t vdcFormat) { return clampToInt32(std::ldexp(v, vdcShift(vdcFormat))); }

int16_t readVdc(Cursor& c, int16_t vdcFormat, int32_t& out) {
  if (isRealVdc(vdcFormat)) {
    double v = 0;
    if (int16_t s = readRealVdc(c, vdcFormat, v); s != kReadOk) return s;
    out = scaleRealVdc(v, vdcFormat);
    return kReadOk;
  }
  const uint32_t n = vdcSize(vdcFormat);
  // Size 0 covers two cases that callers can tell apart: a precision known but refused, and a
  // format with no entry in the size table.
  if (n == 0) return vdcFormat == kVdcUnsupported ? E_PREC_NOT_SUPPORTED : kReadUnknown;
  return readSigned(c, n, out);
}

int16_t shiftForRealExtent(double largest) {
  // Written as a negation so that NaN is caught along with zero and negative values; all of them
  // get the unadjusted span as their shift.
  if (!(largest > 0) || std::isinf(largest)) return kRealVdcSpan;
  int exponent = 0;
  std::frexp(largest, &exponent);  // largest < 2^exponent
  // For 1000 frexp gives exponent 10, as 512 <= 1000 < 1024, so the shift is the span less 10 and
  // the scaled value stays below 2^kRealVdcSpan. The clamp holds the shift within 100 either way
  // for extremely small or large extents.
  return static_cast<int16_t>(std::clamp(kRealVdcSpan - exponent, -100, 100));
}

int16_t readVdcExtent(Cursor& c, int16_t vdcFormat, VdcPoint (&out)[2], int16_t& newFormat) {
  if (!isRealVdc(vdcFormat)) {
    newFormat = vdcFormat;
    return readPoints(c, vdcFormat, out);
  }
  double v[4] = {};
  // All four numbers are read before any is scaled, since the scale depends on the largest of
  // them.
  for (double& d : v) {
    if (int16_t s = readRealVdc(c, vdcFormat, d); s != kReadOk) return s;
  }
  double largest = 0;
  // Infinities and NaN have no say in the scale. They still pass through scaleRealVdc afterwards,
  // which saturates the former and turns the latter into 0.
  for (double d : v)
    if (std::isfinite(d)) largest = std::max(largest, std::fabs(d));
  // The kind stays and only the shift changes. The corners are scaled with this new format, not
  // the one passed in, so later coordinates match them only when read with newFormat.
  const int16_t format = realVdcFormat(vdcKind(vdcFormat), shiftForRealExtent(largest));
  out[0] = {scaleRealVdc(v[0], format), scaleRealVdc(v[1], format)};
  out[1] = {scaleRealVdc(v[2], format), scaleRealVdc(v[3], format)};
  newFormat = format;
  return kReadOk;
}

int16_t readPoint(Cursor& c, int16_t vdcFormat, VdcPoint& out) {
  // A local point keeps `out` whole when x is present but y is cut off.
  VdcPoint p;
  if (int16_t s = readVdc(c, vdcFormat, p.x); s != kReadOk) return s;
  if (int16_t s = readVdc(c, vdcFormat, p.y); s != kReadOk) return s;
  out = p;
  return kReadOk;
}

int16_t readPoints(Cursor& c, int16_t vdcFormat, std::span<VdcPoint> out) {
  for (VdcPoint& p : out) {
    if (int16_t s = readPoint(c, vdcFormat, p); s != kReadOk) return s;
  }
  return kReadOk;
}

namespace {

// The points of a run of integer VDC of `Bytes` bytes each, all present at
// p. The matrix and the bounds are copied into locals: the stores to `out`
// could alias them, which would reload them for every point.
template <uint32_t Bytes>
void integerPointRun(const uint8_t* p, const Matrix& t, std::span<DevPoint> out, DevRect& bounds) {
  const Matrix m = t;
  DevRect b = bounds;
  for (DevPoint& d : out) {
    d = toDevice(m, sbe(p, Bytes), sbe(p + Bytes, Bytes));
    growBounds(b, d);
    p += 2 * Bytes;
  }
  // Written back once after the sweep; b started from the caller's bounds, so successive runs
  // accumulate in one rectangle.
  bounds = b;
}

}  // namespace

int16_t readPointRun(Cursor& c, int16_t vdcFormat, const Matrix& t, std::span<DevPoint> out, DevRect& bounds) {
  // Integer VDC whose bytes are all there is read in one sweep; real VDC and
  // a run the parameters cut off go point by point below.
  const uint32_t size = isRealVdc(vdcFormat) ? 0 : vdcSize(vdcFormat);
  // The product is formed in 64 bits so a huge count cannot wrap and pass the test. Once it is
  // known to be no more than remaining(), the 32-bit size given to take is exact: 100 points of
  // 2-byte VDC need 400 bytes.
  if (size != 0 && uint64_t{2} * size * out.size() <= c.remaining()) {
    const uint8_t* p = c.take(static_cast<uint32_t>(out.size()) * 2 * size);
    // The size becomes a template argument, so sbe's choice by byte count can be settled at
    // compile time instead of for every coordinate.
    switch (size) {
      case 1: integerPointRun<1>(p, t, out, bounds); break;
      case 2: integerPointRun<2>(p, t, out, bounds); break;
      case 3: integerPointRun<3>(p, t, out, bounds); break;
      default: integerPointRun<4>(p, t, out, bounds); break;
    }
    return kReadOk;
  }
  // A run cut short still delivers its whole points: with 10 bytes of 2-byte VDC for three points,
  // two are transformed and counted in `bounds` before the third fails at its y.
  for (DevPoint& d : out) {
    VdcPoint p;
    if (int16_t s = readPoint(c, vdcFormat, p); s != kReadOk) return s;
    d = toDevice(t, p);
    growBounds(bounds, d);
  }
  return kReadOk;
}

int16_t readColourIndex(Cursor& c, int16_t precision, uint32_t& out) {
  if (int16_t s = colourPrecisionStatus(precision); s != kReadOk) return s;
  const uint32_t n = colourBytes(precision);
  const uint8_t* p = c.take(n);
  if (!p) return E_PREMATURE_END;
  out = be(p, n);
  return kReadOk;
}

int16_t readDirectColour(Cursor& c, int16_t precision, uint32_t (&out)[3]) {
  if (int16_t s = colourPrecisionStatus(precision); s != kReadOk) return s;
  const uint32_t n = colourBytes(precision);
  // The three components are taken together, so a short list fails before any of them is stored.
  const uint8_t* p = c.take(3 * n);
  if (!p) return E_PREMATURE_END;
  for (uint32_t k = 0; k < 3; ++k) out[k] = be(p + k * n, n);
  return kReadOk;
}

ColourEntry scaleDirectColour(const uint32_t (&v)[3], int16_t precision, const ColourExtent& extent) {
  uint8_t rgb[3];
  const bool identity = precision == 8 && extent.max[0] == 255.0f && extent.max[1] == 255.0f &&
                        extent.max[2] == 255.0f;
  for (int k = 0; k < 3; ++k) {
    if (identity) {
      rgb[k] = static_cast<uint8_t>(v[k]);
      continue;
    }
    // An empty or inverted extent would divide by zero or go negative; such
    // components come out clamped instead.
    const double range = static_cast<double>(extent.max[k]) - extent.min[k];
    // With an extent of 0 to 1023, a component of 512 gives 512 * 255 / 1023 = 127.6, which the
    // cast below cuts to 127.
    double scaled = range > 0.0 ? (static_cast<double>(v[k]) - extent.min[k]) * 255.0 / range : 0.0;
    // The negated test also turns NaN into 0. Both limits must be applied before the cast, because
    // converting a double outside the byte's range is undefined.
    if (!(scaled > 0.0)) scaled = 0.0;
    if (scaled > 255.0) scaled = 255.0;
    rgb[k] = static_cast<uint8_t>(scaled);
  }
  return ColourEntry{0, rgb[0], rgb[1], rgb[2]};
}

int16_t readColour(Cursor& c, const CgmState& st, ColourValue& out) {
  // Mode 1 carries the colour itself and any other mode an index, each with its own precision.
  // Both end as the same ColourValue, so callers need not know the mode.
  if (st.cur.colourSelection == 1) {
    uint32_t v[3];
    if (int16_t s = readDirectColour(c, st.prec.colour, v); s != kReadOk) return s;
    out = scaleDirectColour(v, st.prec.colour, st.mf.extent).value();
    return kReadOk;
  }
  uint32_t index = 0;
  if (int16_t s = readColourIndex(c, st.prec.colourIndex, index); s != kReadOk) return s;
  // An index past the entries the table holds takes the foreground entry.
  out = tableEntry(st.cur, index).value();
  return kReadOk;
}

namespace {

// Hands the parts of a string (S, SF) to `part` in order, short form or long
// form alike, and moves the cursor past the whole string.
template <typename Part>
int16_t walkString(Cursor& c, Part part) {
  const uint8_t* lead = c.take(1);
  if (!lead) return E_PREMATURE_END;
  // A lead byte of 0 to 254 is the length of a short string; 255 is no length but announces the
  // long form.
  if (*lead != 255) {
    const uint8_t* p = c.take(*lead);
    if (!p) return E_PREMATURE_END;
    part(p, *lead);
    return kReadOk;
  }
  // Long form: parts of up to 32767 characters, each with a length word
  // whose bit 15 says that another part follows.
  bool more = true;
  while (more) {
    const uint8_t* w = c.take(2);
    if (!w) return E_PREMATURE_END;
    const uint32_t word = be(w, 2);
    // A word of 0x8003 means 3 characters with another part to come, and 0x0002 means 2 characters
    // and the end. Each round takes at least the two length bytes or fails, so the loop ends.
    more = (word & 0x8000u) != 0;
    const uint32_t n = word & 0x7FFFu;
    const uint8_t* p = c.take(n);
    if (!p) return E_PREMATURE_END;
    part(p, n);
  }
  return kReadOk;
}

}  // namespace

int16_t readString(Cursor& c, int16_t announcer, char* buf, std::size_t cap) {
  const bool sevenBit = announcer == 0 || announcer == 2;
  std::size_t copied = 0;
  bool stopped = false;
  const int16_t status = walkString(c, [&](const uint8_t* p, uint32_t n) {
    // Adding 1 to `copied` keeps room for the terminator and, unlike cap - 1, does not wrap when
    // cap is 0. Once the copy is full or stopped, later parts are still walked, so the cursor ends
    // past the string.
    for (uint32_t k = 0; k < n && !stopped && copied + 1 < cap; ++k) {
      uint8_t ch = p[k];
      if (sevenBit) {
        ch &= 0x7F;
        if (ch == 0) {
          stopped = true;
          break;
        }
      }
      buf[copied++] = static_cast<char>(ch);
    }
  });
  // The terminator is written only after a complete walk, so `buf` counts as a string only when
  // the status is kReadOk.
  if (status != kReadOk) return status;
  if (cap != 0) buf[copied] = '\0';
  return kReadOk;
}

int16_t readStringBytes(Cursor& c, std::vector<uint8_t>& out, std::size_t cap) {
  out.clear();
  return walkString(c, [&](const uint8_t* p, uint32_t n) {
    // The inner min makes the room left 0 rather than letting it wrap. With a cap of 10 and 8
    // bytes held, a part of 5 adds 2, and later parts add none while the walk goes on.
    out.insert(out.end(), p, p + std::min<std::size_t>(n, cap - std::min(cap, out.size())));
  });
}

}  // namespace cgm
