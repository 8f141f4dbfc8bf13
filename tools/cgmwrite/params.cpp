// Parameter encoders of the metafile writer.
#include <cmath>
#include <limits>

#include "tools/cgmwrite/cgmwrite.h"

namespace cgmw {

// Encodes operand values as big-endian bytes appended to bytes_. The typed encoders end up in
// uint() with a width from profile_ or a fixed one, while strings and raw data are copied through
// raw(). uint() keeps only the low bits, so at 16 bits -2 becomes FF FE, but 70000 (0x11170) is
// cut to 11 70. Widths have to be multiples of 8 up to 32.
Params& Params::uint(uint32_t v, int bits) {
  for (int shift = bits - 8; shift >= 0; shift -= 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
  return *this;
}

Params& Params::i(int32_t v) { return uint(static_cast<uint32_t>(v), profile_.integerBits); }
Params& Params::ix(int32_t v) { return uint(static_cast<uint32_t>(v), profile_.indexBits); }
Params& Params::e(int16_t v) { return uint(static_cast<uint16_t>(v), 16); }
Params& Params::vdc(int32_t v) { return uint(static_cast<uint32_t>(v), profile_.vdcBits); }
Params& Params::point(Point p) { return vdc(p.x).vdc(p.y); }

Params& Params::points(std::span<const Point> ps) {
  for (const Point& p : ps) point(p);
  return *this;
}

Params& Params::ci(uint32_t v) { return uint(v, profile_.colourIndexBits); }

Params& Params::cd(Rgb c) {
  uint(c.r, profile_.colourBits);
  uint(c.g, profile_.colourBits);
  return uint(c.b, profile_.colourBits);
}

// The Colour itself decides the form, not the colour selection mode in the profile.
Params& Params::co(const Colour& c) { return c.isDirect ? cd(c.value) : ci(c.idx); }

// 1.5 becomes 0x00018000, and -0.25 becomes 0xFFFFC000, that is -1 plus 0.75.
Params& Params::r(double v) {
  // The fixed-point real is the 32-bit two's complement of v * 65536: its
  // high half is the (floored) whole part and its low half the fraction.
  double scaled = std::round(v * 65536.0);
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  // The negated comparisons also catch NaN, which ends up as kMax; casting it or an out-of-range
  // double to int32_t would be undefined.
  if (!(scaled < kMax)) scaled = kMax;
  if (!(scaled > kMin)) scaled = kMin;
  return rRaw(static_cast<int32_t>(scaled));
}

Params& Params::rRaw(int32_t fixed) { return uint(static_cast<uint32_t>(fixed), 32); }

Params& Params::s(std::string_view text, bool forceLong) {
  // A count byte of 255 marks the long form, so 254 characters is the short limit.
  if (text.size() < 255 && !forceLong) {
    u8(static_cast<uint8_t>(text.size()));
    return raw(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  u8(255);
  // Long-form strings come in parts of at most 32767 characters; every part
  // but the last carries the continuation flag.
  do {
    std::size_t part = text.size() < 32767 ? text.size() : 32767;
    bool more = part < text.size();
    u16(static_cast<uint16_t>((more ? 0x8000u : 0u) | part));
    raw(std::span(reinterpret_cast<const uint8_t*>(text.data()), part));
    text.remove_prefix(part);
  } while (!text.empty());
  return *this;
}

Params& Params::u8(uint8_t v) { return uint(v, 8); }
Params& Params::u16(uint16_t v) { return uint(v, 16); }
Params& Params::u32(uint32_t v) { return uint(v, 32); }

Params& Params::raw(std::span<const uint8_t> b) {
  bytes_.insert(bytes_.end(), b.begin(), b.end());
  return *this;
}

// High byte first, two bytes per unit; surrogate pairs pass through as two units. ASCII text
// yields zero bytes, so the result must be handled by its size.
std::string utf16Bytes(std::u16string_view text, bool mark) {
  std::string out;
  if (mark) out += "\xFE\xFF";
  for (const char16_t unit : text) {
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xFF);
  }
  return out;
}

}  // namespace cgmw
