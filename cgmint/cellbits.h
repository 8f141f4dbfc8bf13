// Reading the cells of cell arrays and tiles: a bit reader over the packed
// data and the colour of one cell, an index into the colour table or a
// direct colour, at the cells' own precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "cgmint/cgmread.h"

namespace cgm {

// Reads the bits of the cells, most significant first.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> data) : data_(data) {}
  bool read(int bits, uint32_t& out) {
    out = 0;
    for (int i = 0; i < bits; ++i) {
      if (bit_ / 8 >= data_.size()) return false;
      out = (out << 1) | ((data_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
      ++bit_;
    }
    return true;
  }
  // Moves on to the next multiple of `bits` (rows of cell arrays start on a
  // 16-bit boundary; rows of tiles where their padding says).
  void align(std::size_t bits) {
    if (bits > 1) bit_ = (bit_ + bits - 1) / bits * bits;
  }
  bool atEnd() const { return bit_ / 8 >= data_.size(); }

 private:
  std::span<const uint8_t> data_;
  std::size_t bit_ = 0;
};

// Cell precisions that cells may be packed at.
constexpr bool validCellPrecision(int32_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The colour of one cell at `bits` bits an index or a component, by the
// colour selection mode. Direct colours at the metafile's colour precision
// go through the colour value extent; at another precision their full range
// is the range of a byte.
class CellColours {
 public:
  CellColours(const CgmState& st, int32_t bits)
      : st_(st), bits_(bits), direct_(st.cur.colourSelection == 1), ownScale_(direct_ && bits != st.prec.colour) {}
  bool direct() const { return direct_; }
  // Bits of one cell's colour.
  int32_t cellBits() const { return direct_ ? 3 * bits_ : bits_; }
  bool read(BitReader& r, uint32_t& colour) const {
    if (!direct_) {
      uint32_t index = 0;
      if (!r.read(bits_, index)) return false;
      colour = tableEntry(st_.cur, index).value();
      return true;
    }
    uint32_t v[3];
    for (uint32_t& component : v)
      if (!r.read(bits_, component)) return false;
    if (!ownScale_) {
      colour = scaleDirectColour(v, st_.prec.colour, st_.mf.extent).value();
      return true;
    }
    const double top = std::ldexp(1.0, bits_) - 1.0;
    const auto scale = [&](uint32_t x) { return static_cast<uint8_t>(std::lround(x * 255.0 / top)); };
    colour = rgbValue(scale(v[0]), scale(v[1]), scale(v[2]));
    return true;
  }

 private:
  const CgmState& st_;
  int32_t bits_;
  bool direct_;
  bool ownScale_;
};

}  // namespace cgm
