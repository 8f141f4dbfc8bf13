/*
 * Turns the advance widths of a parsed metric file into 256 fixed-point ems by Macintosh Roman
 * code, and that table into resource bytes. LoadWidthTable resolves the font name to a metric
 * file, has it parsed and passes the result to BuildWidthTable, which looks widths up by name or
 * by code depending on the face. EncodeWidthTable stands apart and takes a finished table.
 */
#include "tools/fontmetrics/widthtable.h"

#include <cmath>

#include "tools/fontmetrics/fntwfaces.h"
#include "tools/fontmetrics/macroman.h"

namespace {

// AFM widths are in thousandths of an em; 250 becomes 0.25 = 16384.
int32_t FixedFromUnits(int units) {
  // Rounds to the nearest step: 722 units give 47316.992 and are stored as 47317, where a plain
  // cast would drop the fraction.
  return static_cast<int32_t>(std::lround(static_cast<double>(units) * 65536.0 / 1000.0));
}

std::optional<int> TextGlyphWidth(const AfmFont& font, const MacRomanGlyph& glyph) {
  for (std::string_view name : glyph.names) {
    // Names fill the list from the front, so the first empty one ends it.
    if (name.empty()) break;
    auto it = font.widthByName.find(name);
    if (it != font.widthByName.end()) return it->second;
  }
  return std::nullopt;
}

std::optional<int> PitchWidth(const AfmFont& font) {
  auto it = font.widthByName.find("space");
  if (it == font.widthByName.end()) return std::nullopt;
  return it->second;
}

}  // namespace

WidthTable BuildWidthTable(const AfmFont& font) {
  WidthTable table{};
  const auto& glyphs = MacRomanGlyphs();
  std::optional<int> pitch = font.fixedPitch ? PitchWidth(font) : std::nullopt;
  for (size_t code = 0; code < table.size(); ++code) {
    const MacRomanGlyph& glyph = glyphs[code];
    // Control codes stay 0 even in a fixed-pitch face, since the pitch is applied further down.
    if (glyph.names[0].empty()) continue;
    std::optional<int> units;
    if (font.fontSpecific) {
      auto it = font.widthByCode.find(static_cast<int>(code));
      if (it != font.widthByCode.end()) units = it->second;
    } else {
      units = TextGlyphWidth(font, glyph);
      if (!units) units = pitch;
    }
    if (units) table[code] = FixedFromUnits(*units);
  }
  return table;
}

std::array<uint8_t, kWidthTableBytes> EncodeWidthTable(const WidthTable& table) {
  std::array<uint8_t, kWidthTableBytes> bytes{};
  for (size_t i = 0; i < table.size(); ++i) {
    // 16384 (0x4000) becomes 00 40 00 00, whatever the byte order of the machine.
    uint32_t v = static_cast<uint32_t>(table[i]);
    for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  return bytes;
}

std::optional<WidthTable> LoadWidthTable(const std::string& afmDir, const std::string& fontName,
                                         std::string& error) {
  const FntwFace* face = FindFntwFace(fontName);
  if (!face) {
    error = "no width table for font " + fontName;
    return std::nullopt;
  }
  std::optional<AfmFont> font = LoadAfm(afmDir + "/" + std::string(face->afmFile), error);
  if (!font) return std::nullopt;
  return BuildWidthTable(*font);
}
