// How the fonts a metafile names become logical fonts: the built-in font
// table a page file starts with, the font mapping values that WIN.INI gives
// for FONT LIST names, the width table name of a font, and the translation
// of Macintosh character codes to the Windows character set. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cgm {

constexpr int kFontEntries = 40;  // entry 0 and the 39 entries of FONT LIST
constexpr int kLastFontEntry = kFontEntries - 1;

// Character sets, families and qualities as a logical font carries them.
constexpr uint8_t kCharsetAnsi = 0;
constexpr uint8_t kCharsetSymbol = 2;
constexpr uint8_t kCharsetOem = 255;
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilySwiss = 0x20;
constexpr uint8_t kFamilyModern = 0x30;
constexpr uint8_t kFamilyScript = 0x40;
constexpr uint8_t kFamilyDecorative = 0x50;
constexpr uint8_t kQualityDraft = 1;

// Translation selectors.
constexpr int16_t kTranslateMacToAnsi = 1;
constexpr int16_t kTranslateHighOnly = 3;

// The fields of a logical font that the font table sets (the height is set
// when a font is made; everything else stays 0).
struct FontFace {
  int16_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t charset = kCharsetAnsi;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  char face[32] = {};
  friend bool operator==(const FontFace&, const FontFace&) = default;
};

// One entry of the font table as a page file defines it.
struct FontDefinition {
  char name[32] = {};  // the metafile's font name
  FontFace face;
  int16_t selector = 0;  // character translation
};

// Entry `index` (0 to 39) of the table a page file starts with: Times,
// Helvetica and Courier in groups of ten with weight, underline and italic
// by position in the group.
FontDefinition builtInFont(int index);

// What an entry is reset to before FONT LIST fills it.
FontDefinition unnamedFont();

// The entry for FONT LIST name `name` with the mapping value `value` (the
// six comma-separated fields weight, italic, family, character set,
// translation and face). A value whose face field is empty maps the name
// to Courier.
FontDefinition mappedFont(std::string_view name, std::string_view value);

// The mapping value that stands for a name WIN.INI does not list.
inline constexpr std::string_view kUnmappedFont = "Courier";

// The standard font that a FONT LIST name of another producer's metafile
// stands for: one of the 35 PostScript font names the font mapping and the
// width tables know, chosen by the family, weight and slant the name spells
// ("HelveticaOblique" and "Helvetica Oblique" are Helvetica-Oblique,
// "HERSHEY:Simplex_Roman" is Helvetica, "Times New Roman Bold" is
// Times-Bold). A name of no known family is Helvetica of its weight and
// slant: a plain sans face is the closest guess for an unknown font.
std::string standardFontName(std::string_view name);

// Name of the width table resource of a font: the name without '-' and '_'
// in upper case.
std::string widthTableName(std::string_view fontName);

// Translates stored characters in place by `selector` (1: Macintosh Roman to
// the Windows character set, 3: only 0x80-0x9F and 0xFF, others: none).
void translateCharacters(int16_t selector, std::span<uint8_t> chars);

// The table of selector 1 for codes 0x80 to 0xFF (exposed for tests).
const std::array<uint8_t, 128>& macToAnsiTable();

}  // namespace cgm
