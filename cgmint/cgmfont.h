// The font table of an interpreter context: the 40 logical fonts a page
// file's text may name, their width tables (FNTW resources of the running
// program), the current font that text is measured with, and the font and
// text-state slots that text records refer to.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "cgmint/fontentry.h"
#include "cgmint/fontmap.h"
#include "cgmint/textlayout.h"

struct CgmContext;
class PpBuilder;

struct FontTable {
  std::array<FontEntry, cgm::kFontEntries> entries;
  // The FONT LIST the entries were made from; a count of -1 means the table
  // must be made again.
  char names[cgm::kFontEntries][32] = {};
  int16_t count = -1;
  bool libraryPage = false;  // the names were mapped as a library page file's

  // The current font: the entry and height TEXT FONT INDEX and CHARACTER
  // HEIGHT last asked for, made and measured.
  HFONT current = nullptr;
  int16_t currentIndex = -1;
  int16_t currentHeight = -1;  // LOGFONT height
  Fixed logicalHeight = 0;     // 16.16, what widths are scaled by
  TEXTMETRICA metrics{};
  // The font that was selected before the pass put the current one in.
  HFONT passPrevious = nullptr;
};

// The logical font of `entry` whose size (em) is `height` device units,
// turned by `escapement` tenths of a degree.
LOGFONTA FontEntryLogFont(const FontEntry& entry, int height, int escapement = 0);

// Makes the table from the metafile's FONT LIST (or the built-in table when
// there is none) unless it is up to date. WIN.INI [ZarvikFonts] maps the
// names; `measure` gives the height factor and tells whether a symbol face
// draws its codes (one that does not is replaced by a stand-in that does).
void FontTableSync(CgmContext& context, HDC measure);

// Makes the current font from the current text attributes when they ask for
// another one, selects it into `measure` and reads its metrics. False when
// the font cannot be made.
bool FontSelectCurrent(CgmContext& context, HDC measure);

// Frees the width tables and the current font (which must not be selected
// anywhere) and marks the table to be made again.
void FontTableReset(FontTable& table);

// Measures `chars` in the current font into `piece` (width, ascent and
// descent) and translates them in place by the font's translation table.
// False when the current font cannot be had.
bool FontMeasure(CgmContext& context, HDC measure, std::span<uint8_t> chars, cgm::TextPiece& piece);
// The advances of a glyph run's characters (see FontRunAdvances) and the
// cell of the current font; false when the font cannot be made.
bool FontMeasureRun(CgmContext& context, HDC measure, std::u32string& codes, bool bytes,
                    std::vector<double>& advances, cgm::TextPiece& piece);

// The text-state slot of the current text attributes: a slot (1 and up), or
// 0 after appending a text definition record to `picture`, or kSlotFailed.
int GetTextStateSlot(CgmContext& context, PpBuilder* picture);
