/*
 * Decides which font a table entry stands for, how high that font has to be for the current text,
 * and how wide characters come out in it. The logical height comes first, since the width
 * functions take it as an argument; they scale the entry's raw width table for it and keep the
 * result in the entry. Glyph runs fall back on advances of the face, which the entry remembers
 * too. Lengths are 16.16 fixed point until a function hands out whole units or doubles.
 */
#include "cgmint/fontentry.h"

#include <algorithm>

#include "cgmint/textcode.h"

// A descent of 2 gives 1 + 2/12, about 1.167.
Fixed FontHeightFactor(int descent) { return kFixedOne + FixDiv(FixFromInt(descent), FixFromInt(12)); }

Fixed FontCapHeight(int perMille) {
  // Nimbus Sans, the face of Helvetica and of names of no known family.
  constexpr int kSansCapHeight = 718;
  // Cap lines below a fifth of the size or above the size are no cap line.
  if (perMille < 200 || perMille > 1000) perMille = kSansCapHeight;
  return FixDiv(FixFromInt(perMille), FixFromInt(1000));
}

cgm::FontDefinition FontEntryDefinition(int index, const cgm::MetafileValues& mf, bool libraryPage,
                                        const FontMappingLookup& mapping) {
  if (mf.fontCount <= 0) return cgm::builtInFont(index);
  // Entry 0 never takes a name from the list: with a fontCount of 3, indexes 1 and 2 are looked up
  // and any other index gets the unnamed font.
  if (index >= 1 && index < mf.fontCount) {
    const char* name = mf.fontNames[index];
    if (libraryPage) return cgm::mappedFont(name, mapping(name));
    const std::string standard = cgm::standardFontName(name);
    return cgm::mappedFont(standard, mapping(standard.c_str()));
  }
  return cgm::unnamedFont();
}

int16_t FontCurrentIndex(const cgm::CgmState& st) {
  return std::clamp<int16_t>(st.cur.text.fontIndex, 0, cgm::kLastFontEntry);
}

Fixed FontLogicalHeight(const FontEntry& entry, const cgm::CgmState& st) {
  const cgm::TextAttributes& text = st.cur.text;
  // At least one unit, so that a height of 0 does not ask for a font of height 0.
  const Fixed h = FixFromInt(std::max<int16_t>(text.heightDevice, 1));
  // Legacy documents give the font height itself.
  if (text.heightDirect || st.legacy) return h;
  // A capHeight of 0 means the face was not asked yet; FontCapHeight(0) then supplies the sans
  // value and the divisor cannot be 0. A character height of 100 over a cap height of 0.718 asks
  // for a font about 139 units high.
  if (!cgm::isLibraryPage(st)) return FixDiv(h, entry.capHeight > 0 ? entry.capHeight : FontCapHeight(0));
  return FixMul(h, entry.k);
}

Fixed FontSpacing(const cgm::CgmState& st) {
  return FixMul(st.cur.text.spacing, FixFromInt(st.cur.text.heightDevice));
}

namespace {

// The entry's table scaled for the current height and expansion.
const cgm::WidthTable& ScaledTable(FontEntry& entry, const cgm::CgmState& st, Fixed logicalHeight) {
  // Needs entry.raw to be set. The reference points into the entry, and a later call with another
  // scale overwrites what it shows.
  const Fixed scale =
      cgm::widthScale(st.map.xFactor, logicalHeight, st.cur.text.expansion, st.legacy && st.legacyWidthCorrection);
  if (!entry.scaled) entry.scaled = std::make_unique<cgm::WidthTable>();
  // Only the scale is compared, so code that replaces raw must also reset scaledFor, or the old
  // widths stay in use.
  if (scale != entry.scaledFor) {
    cgm::scaleWidthTable(*entry.raw, scale, *entry.scaled);
    entry.scaledFor = scale;
  }
  return *entry.scaled;
}

}  // namespace

int32_t FontTableWidth(FontEntry& entry, const cgm::CgmState& st, Fixed logicalHeight,
                       std::span<const uint8_t> chars) {
  return cgm::measureWithTable(ScaledTable(entry, st, logicalHeight), chars, FontSpacing(st));
}

int FontTableCode(int16_t selector, char32_t c) {
  const int ansi = cgm::unicodeToAnsi(c);
  if (ansi < 0) return -1;
  const auto translated = [&](int code) {
    uint8_t b = static_cast<uint8_t>(code);
    cgm::translateCharacters(selector, std::span<uint8_t>(&b, 1));
    return b;
  };
  // Most characters keep their code. Otherwise the translation is searched backwards, from 0x80
  // because translateCharacters leaves lower codes alone.
  if (translated(ansi) == ansi) return ansi;
  for (int code = 0x80; code < 0x100; ++code) {
    if (translated(code) == ansi) return code;
  }
  return -1;
}

void FontRunAdvances(FontEntry& entry, const cgm::CgmState& st, Fixed logicalHeight, std::u32string& codes,
                     bool bytes, const FaceAdvance& faceAdvance, std::vector<double>& advances) {
  constexpr double kUnit = 65536.0;
  const double spacing = FontSpacing(st) / kUnit;
  // Device units per em along the base line.
  const double em = logicalHeight / kUnit * (st.map.xFactor / kUnit) * (st.cur.text.expansion / kUnit);
  const cgm::WidthTable* table = entry.raw ? &ScaledTable(entry, st, logicalHeight) : nullptr;
  advances.clear();
  advances.reserve(codes.size());
  for (char32_t& c : codes) {
    int code = -1;
    if (bytes) {
      uint8_t b = static_cast<uint8_t>(c);
      // The width table is indexed by the code before translation, so it is kept before b is
      // changed.
      code = b;
      cgm::translateCharacters(entry.def.selector, std::span<uint8_t>(&b, 1));
      c = cgm::ansiToUnicode(b);
    } else {
      code = FontTableCode(entry.def.selector, c);
    }
    double advance = 0;
    if (table && code >= 0) {
      advance = (*table)[static_cast<std::size_t>(code)] / kUnit;
    } else {
      // The kNoGlyph placed here is replaced by the face's answer at once. A face that lacks the
      // character is remembered as well and not asked again. The values are thousandths of the
      // size, so they outlive a change of height.
      auto [known, added] = entry.faceAdvances.try_emplace(c, kNoGlyph);
      if (added) known->second = faceAdvance(c);
      advance = (known->second == kNoGlyph ? kFallbackAdvance : known->second) / 1000.0 * em;
    }
    advances.push_back(advance + spacing);
  }
}

int32_t FontExtentWidth(int32_t extent, const cgm::CgmState& st, std::size_t count) {
  // Added in 64 bits and saturated only at the end, so long texts cannot wrap around. An extent of
  // 100 with expansion 1.5, spacing 2 and 10 characters gives 150 + 20 = 170.
  const int64_t spaced = FixMul(FixFromInt(extent), st.cur.text.expansion) +
                         static_cast<int64_t>(FontSpacing(st)) * static_cast<int64_t>(count);
  return FixToInt(FixSaturate(spaced));
}

void FontCell(int ascent, int descent, int height, bool printer, cgm::TextPiece& piece) {
  // On the screen a cell that is too tall gives up one unit, from the descent if it has one: 13 +
  // 4 for a height of 16 becomes 13 + 3.
  if (!printer && ascent + descent > height) {
    if (descent > 0)
      --descent;
    else
      --ascent;
  }
  piece.ascent = static_cast<int16_t>(std::clamp(ascent, 0, 32767));
  piece.descent = static_cast<int16_t>(std::clamp(descent, 0, 32767));
}
