// The entries of an interpreter context's font table and the measuring
// rules both builds share: the height factor, the entry a FONT LIST name
// makes, the logical font height of the current text, widths from a width
// table and the character cell of a measured piece. Portable; the Win32
// build measures on a device context around them, the native build on its
// fixed 96-dpi device.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cgmint/cgmstate.h"
#include "cgmint/fontmap.h"
#include "cgmint/textlayout.h"

struct FontEntry {
  cgm::FontDefinition def;
  Fixed k = kFixedOne;  // logical font height per unit of character height
  bool widthsTried = false;
  std::unique_ptr<cgm::WidthTable> raw;     // null: the font has no table
  std::unique_ptr<cgm::WidthTable> scaled;  // raw times `scaledFor`
  Fixed scaledFor = 0;
  // The cap height of the entry's face as a fraction of its size (16.16),
  // which other metafiles' character heights are measured in; 0 until the
  // face has been asked.
  Fixed capHeight = 0;
  // Advances of characters beyond the width table in thousandths of the
  // size, as the entry's face gives them (kNoGlyph when it has none).
  std::map<char32_t, int> faceAdvances;
};

// What a face's advance is for a character it has no glyph for.
constexpr int kNoGlyph = -1;
// The advance of a character that neither the width table nor the face
// measures: one em, the width of the ideographs that most such text is
// made of. Both builds use it, so that they place such text alike.
constexpr int kFallbackAdvance = 1000;

// The cap height of a face whose cap line lies `perMille` thousandths of its
// size above the base line; a face that gives no plausible value gets that
// of the sans face unknown fonts are drawn in.
Fixed FontCapHeight(int perMille);

// The descent that gives the height factor on paper and in metafiles.
constexpr int kPrinterDescent = 2;

// The height factor k = 1 + d/12, d being the descent of the device's
// system font (kPrinterDescent on paper and in metafiles).
Fixed FontHeightFactor(int descent);

// Entry `index` of the table for the metafile's FONT LIST: the built-in
// table without one, otherwise the name's mapping value as `mapping` gives
// it (kUnmappedFont for a name it does not list). A library page file's
// names are looked up as they stand; another metafile's names first become
// the standard font they stand for (cgm::standardFontName).
using FontMappingLookup = std::function<std::string(const char* name)>;
cgm::FontDefinition FontEntryDefinition(int index, const cgm::MetafileValues& mf, bool libraryPage,
                                        const FontMappingLookup& mapping);

// The current text's font entry index (clamped) and logical height (16.16
// device units): CHARACTER HEIGHT times the entry's factor, or the height
// itself when it is given directly or the document is a legacy one. Other
// metafiles than library page files give CHARACTER HEIGHT from the base
// line to the cap line, so their font size is the height over the face's
// cap height.
int16_t FontCurrentIndex(const cgm::CgmState& st);
Fixed FontLogicalHeight(const FontEntry& entry, const cgm::CgmState& st);

// Character spacing in 16.16 device units: a fraction of the height.
Fixed FontSpacing(const cgm::CgmState& st);

// The width of `chars` by the entry's width table (scaled for the current
// logical height and expansion, the scaled table kept for the next call).
int32_t FontTableWidth(FontEntry& entry, const cgm::CgmState& st, Fixed logicalHeight,
                       std::span<const uint8_t> chars);

// The advances of a glyph run's characters in device units (expansion and
// spacing included): by the width table where the character has a code in
// it, otherwise by `faceAdvance` (thousandths of the size, kNoGlyph when the
// face lacks it; asked once per character and entry), otherwise one em.
// With `bytes`, `codes` hold the metafile's byte codes and become Unicode
// by the entry's translation.
using FaceAdvance = std::function<int(char32_t c)>;
void FontRunAdvances(FontEntry& entry, const cgm::CgmState& st, Fixed logicalHeight, std::u32string& codes,
                     bool bytes, const FaceAdvance& faceAdvance, std::vector<double>& advances);

// The width table code whose translation by `selector` is the Windows
// character of `c`, or -1.
int FontTableCode(int16_t selector, char32_t c);

// The width from the device's own extent of `chars` (`extent` pixels),
// with the expansion factor and spacing applied.
int32_t FontExtentWidth(int32_t extent, const cgm::CgmState& st, std::size_t count);

// Sets the piece's ascent and descent from the font's cell: on the screen a
// cell never grows taller than the font asked for.
void FontCell(int ascent, int descent, int height, bool printer, cgm::TextPiece& piece);
