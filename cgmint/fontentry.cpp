#include "cgmint/fontentry.h"

#include <algorithm>

Fixed FontHeightFactor(int descent) { return kFixedOne + FixDiv(FixFromInt(descent), FixFromInt(12)); }

cgm::FontDefinition FontEntryDefinition(int index, const cgm::MetafileValues& mf, const FontMappingLookup& mapping) {
  if (mf.fontCount <= 0) return cgm::builtInFont(index);
  if (index >= 1 && index < mf.fontCount) {
    const char* name = mf.fontNames[index];
    return cgm::mappedFont(name, mapping(name));
  }
  return cgm::unnamedFont();
}

int16_t FontCurrentIndex(const cgm::CgmState& st) {
  return std::clamp<int16_t>(st.cur.text.fontIndex, 0, cgm::kLastFontEntry);
}

Fixed FontLogicalHeight(const FontEntry& entry, const cgm::CgmState& st) {
  const cgm::TextAttributes& text = st.cur.text;
  const Fixed h = FixFromInt(std::max<int16_t>(text.heightDevice, 1));
  // Legacy documents give the font height itself.
  return text.heightDirect || st.legacy ? h : FixMul(h, entry.k);
}

Fixed FontSpacing(const cgm::CgmState& st) {
  return FixMul(st.cur.text.spacing, FixFromInt(st.cur.text.heightDevice));
}

int32_t FontTableWidth(FontEntry& entry, const cgm::CgmState& st, Fixed logicalHeight,
                       std::span<const uint8_t> chars) {
  const Fixed scale =
      cgm::widthScale(st.map.xFactor, logicalHeight, st.cur.text.expansion, st.legacy && st.legacyWidthCorrection);
  if (!entry.scaled) entry.scaled = std::make_unique<cgm::WidthTable>();
  if (scale != entry.scaledFor) {
    cgm::scaleWidthTable(*entry.raw, scale, *entry.scaled);
    entry.scaledFor = scale;
  }
  return cgm::measureWithTable(*entry.scaled, chars, FontSpacing(st));
}

int32_t FontExtentWidth(int32_t extent, const cgm::CgmState& st, std::size_t count) {
  const int64_t spaced = FixMul(FixFromInt(extent), st.cur.text.expansion) +
                         static_cast<int64_t>(FontSpacing(st)) * static_cast<int64_t>(count);
  return FixToInt(FixSaturate(spaced));
}

void FontCell(int ascent, int descent, int height, bool printer, cgm::TextPiece& piece) {
  if (!printer && ascent + descent > height) {
    if (descent > 0)
      --descent;
    else
      --ascent;
  }
  piece.ascent = static_cast<int16_t>(std::clamp(ascent, 0, 32767));
  piece.descent = static_cast<int16_t>(std::clamp(descent, 0, 32767));
}
