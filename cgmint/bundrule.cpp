#include "cgmint/bundrule.h"

#include <algorithm>

namespace {

// The smallest of the red, green and blue bytes. A colour counts as light
// when all three components are light; comparing the colour as one 24-bit
// number would turn every strong blue, magenta or cyan line grey.
uint8_t Darkest(uint32_t colour) {
  return static_cast<uint8_t>(std::min({colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}));
}

constexpr uint32_t Grey(uint8_t level) { return level * 0x010101u; }

enum class MonoRule { kDottedBlack, kMidGrey };

PpPenDef Adjust(PpPenDef def, int deviceKind, int numColors, MonoRule mono) {
  // Colour values with a non-zero high byte are not plain RGB and are left
  // to the device.
  if ((def.colour & 0xFF000000u) != 0 || def.colour == kColourWhite) return def;
  const uint8_t darkest = Darkest(def.colour);
  if (deviceKind == kPpPrinter) {
    if (darkest >= 0xBF)
      def.colour = Grey(0xBF);
    else if (darkest >= 0x9F)
      def.colour = Grey(0x9F);
    return def;
  }
  if (HasManyColours(numColors)) {
    if (darkest >= 0x9F) def.colour = Grey(0x9F);
    return def;
  }
  if (def.colour == kColourBlack) return def;
  if (mono == MonoRule::kMidGrey && darkest > 0x7F) {
    def.colour = Grey(0x7F);
    return def;
  }
  def.style = darkest > 0x9F ? kPenDot : kPenDashDotDot;
  def.colour = kColourBlack;
  return def;
}

}  // namespace

int16_t PenStyleForLineType(int16_t lineType) {
  return lineType >= 1 && lineType <= 5 ? static_cast<int16_t>(lineType - 1) : kPenSolid;
}

PpPenDef AdjustLinePen(PpPenDef def, int deviceKind, int numColors) {
  return Adjust(def, deviceKind, numColors, MonoRule::kDottedBlack);
}

PpPenDef AdjustEdgePen(PpPenDef def, int deviceKind, int numColors) {
  return Adjust(def, deviceKind, numColors, MonoRule::kMidGrey);
}

PpBrushDef BrushForInterior(int16_t interiorStyle, int16_t hatchIndex, uint32_t colour) {
  switch (interiorStyle) {
    case 1:
    case 2:
      return {kBrushSolid, colour, 0};
    case 3: {
      const int16_t hatch = hatchIndex >= 1 && hatchIndex <= 6 ? static_cast<int16_t>(hatchIndex - 1) : 0;
      return {kBrushHatched, colour, hatch};
    }
    default:
      return {kBrushHollow, colour, 0};
  }
}
