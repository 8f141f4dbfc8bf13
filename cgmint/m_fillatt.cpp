// Fill and edge attributes and the colour table (class 5, ids 21 to 35).
// None checks the state.
#include "cgmint/attrutil.h"
#include "cgmint/cellbits.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_fillatt";
// An exclusive bound in colourTable: entry 254 is the last one replaced and entry 255 keeps its
// colour.
constexpr std::size_t kLastTableEntry = 255;

// Legacy documents fill with a fixed grey scale.
ColourValue legacyFillColour(uint32_t index) {
  // Every index has a result, so the lookup cannot fail: index 7 gives the same white as index 3.
  switch (index) {
    case 0: return rgbValue(0, 0, 0);
    case 1: return rgbValue(127, 127, 127);
    case 2: return rgbValue(190, 190, 190);
    default: return rgbValue(255, 255, 255);
  }
}

// Hatch indexes the device can show; others leave the previous one.
bool hatchAccepted(int32_t index) {
  // The accepted values lie between -4 and 30, which is why hatchIndex can narrow them to 16 bits
  // without loss. For example -4 and 20 pass, 7 and 21 do not.
  return (index >= -4 && index <= 6) || index == 20 || index == 25 || index == 30;
}

}  // namespace

// The plain setters in this group pass a helper the attribute group and a lambda that picks the
// one field to store. Handlers that must check or convert a value do their own reading.
int16_t fillBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Fill, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.fill.bundle = v; });
}

// endFigure tests the style in force when the figure ends, so a change between BEGIN and END
// FIGURE still decides whether the figure is filled.
int16_t interiorStyle(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeEnumValue(length, params, st, out, AttrGroup::Fill, kModule, __LINE__,
                        [](PictureValues& pv, int16_t v) { pv.fill.interiorStyle = v; });
}

int16_t fillColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  // Only a legacy document with indexed colour selection goes on to the grey scale below.
  if (!st.legacy || st.cur.colourSelection != 0) {
    return storeColourValue(length, params, st, out, AttrGroup::Fill, kModule, __LINE__,
                            [](PictureValues& pv, ColourValue v) { pv.fill.colour = v; });
  }
  Cursor c(params, length);
  uint32_t index = 0;
  if (readFailed(readColourIndex(c, st.prec.colourIndex, index), kModule, __LINE__)) return kMalformed;
  // The index bypasses the picture's colour table: index 1 gives grey 127 whatever COLOUR TABLE
  // has stored there.
  const ColourValue colour = legacyFillColour(index);
  setPicture(st, [&](PictureValues& pv) { pv.fill.colour = colour; });
  noteChanged(out, AttrGroup::Fill);
  return kContinue;
}

int16_t hatchIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int32_t v = 0;
  if (readFailed(readIndex(c, st.prec.index, v), kModule, __LINE__)) return kMalformed;
  // An index the device cannot show is no error: the pass continues, and no change is noted
  // because nothing was stored.
  if (!hatchAccepted(v)) return kContinue;
  setPicture(st, [&](PictureValues& pv) { pv.fill.hatch = static_cast<int16_t>(v); });
  noteChanged(out, AttrGroup::Fill);
  return kContinue;
}

int16_t patternIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Fill, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.fill.pattern = v; });
}

int16_t patternTable(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  // A library page file's profile has no patterns: its pattern interiors
  // stay solid.
  if (isLibraryPage(st)) return kContinue;
  Cursor c(params, length);
  // The pattern is built completely in this local entry before the picture values are touched, so
  // a malformed element leaves the earlier patterns as they were.
  PatternEntry entry;
  int32_t precision = 0;
  if (readFailed(readIndex(c, st.prec.index, entry.index), kModule, __LINE__) ||
      readFailed(readInteger(c, st.prec.integer, entry.nx), kModule, __LINE__) ||
      readFailed(readInteger(c, st.prec.integer, entry.ny), kModule, __LINE__) ||
      readFailed(readInteger(c, st.prec.integer, precision), kModule, __LINE__))
    return kMalformed;
  // Precision 0 stands for the metafile's own precision, which depends on the colour selection:
  // with indexed selection and 8-bit colour indexes, bits becomes 8.
  const int32_t bits = precision != 0 ? precision
                       : st.cur.colourSelection == 1 ? st.prec.colour
                                                      : st.prec.colourIndex;
  // Each side is tested on its own because two negative sides would give a positive product, such
  // as -2 by -3. The product is taken in 64 bits since 65536 by 65536 does not fit in 32. Passing
  // these tests bounds the resize below.
  if (entry.nx <= 0 || entry.ny <= 0 || int64_t{entry.nx} * entry.ny > kMaxPatternCells ||
      !validCellPrecision(bits)) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kMalformed;
  }
  // The colours are packed at the precision, without row padding.
  const CellColours colours(st, bits);
  // The count is kept before take, which moves the cursor; the bit reader needs both the bytes and
  // their number.
  const uint32_t rest = c.remaining();
  BitReader r({c.take(rest), rest});
  entry.colours.resize(std::size_t(entry.nx) * std::size_t(entry.ny));
  // Cells follow one another across row ends: a 3 by 2 pattern of 4-bit indexes takes 24 bits, its
  // second row starting at bit 12. Data left after the last cell is ignored.
  for (ColourValue& colour : entry.colours) {
    if (!colours.read(r, colour)) {
      traceError(kModule, __LINE__, E_CELLS_SHORT);
      return kMalformed;
    }
  }
  setPicture(st, [&](PictureValues& pv) {
    // Erasing first keeps each index unique and frees a place, so a pattern can be redefined even
    // when the table is full. A new index that finds the table full is dropped without an error.
    std::erase_if(pv.patterns, [&](const PatternEntry& e) { return e.index == entry.index; });
    // The entry is copied, not moved, because setPicture may run this lambda on the defaults
    // record as well as on the current values.
    if (pv.patterns.size() < kMaxPatterns) pv.patterns.push_back(entry);
  });
  noteChanged(out, AttrGroup::Fill);
  return kContinue;
}

int16_t patternSize(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  // Without patterns the size has no use, so a library page file's element is passed over unread,
  // as in patternTable.
  if (isLibraryPage(st)) return kContinue;
  Cursor c(params, length);
  VdcPoint size[2];
  // Both points are read in the VDC format now in force, and neither is stored unless both could
  // be read.
  if (readFailed(readPoints(c, st.cur.vdcFormat, size), kModule, __LINE__)) return kMalformed;
  setPicture(st, [&](PictureValues& pv) { std::copy(std::begin(size), std::end(size), pv.patternSize); });
  noteChanged(out, AttrGroup::Fill);
  return kContinue;
}

int16_t edgeBundleIndex(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Edge, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.edge.bundle = v; });
}

// For a figure's boundary, drawStrokes puts the edge type, width and colour into line attributes,
// so the type is then interpreted as a line type.
int16_t edgeType(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeIndexValue(length, params, st, out, AttrGroup::Edge, kModule, __LINE__,
                         [](PictureValues& pv, int16_t v) { pv.edge.type = v; });
}

int16_t edgeWidth(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  Cursor c(params, length);
  int16_t width = 1;
  // The width is read under the edge width mode in force at this moment, so the mode element has
  // to come before the width it applies to.
  if (readFailed(readWidth(c, st, st.cur.edgeWidthMode, width), kModule, __LINE__)) return kMalformed;
  setPicture(st, [&](PictureValues& pv) { pv.edge.width = width; });
  noteChanged(out, AttrGroup::Edge);
  // Edges are centred on the outline like lines and reach as far beyond it.
  if (DrawOutput* d = drawing(out)) d->noteLineWidth(width);
  return kContinue;
}

int16_t edgeColour(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeColourValue(length, params, st, out, AttrGroup::Edge, kModule, __LINE__,
                          [](PictureValues& pv, ColourValue v) { pv.edge.colour = v; });
}

int16_t edgeVisibility(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return storeEnumValue(length, params, st, out, AttrGroup::Edge, kModule, __LINE__,
                        [](PictureValues& pv, int16_t v) { pv.edge.visibility = v; });
}

int16_t colourTable(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  Cursor c(params, length);
  uint32_t start = 0;
  if (readFailed(readColourIndex(c, st.prec.colourIndex, start), kModule, __LINE__)) return kMalformed;
  // Entries are replaced while colours remain, up to entry 254 in a library
  // page file, up to kMaxColourEntries in other metafiles; a colour cut off
  // at the end of the list is left out.
  const std::size_t last = isLibraryPage(st) ? kLastTableEntry : kMaxColourEntries;
  // A start at or beyond the bound changes nothing and is no error. In a library page file, two
  // colours starting at entry 254 replace that entry and the second is ignored.
  for (std::size_t index = start; index < last && c.remaining() > 0; ++index) {
    uint32_t v[3];
    // Entries already stored stay in place when the list breaks off, unlike patternTable, which
    // takes a whole pattern or nothing.
    if (readDirectColour(c, st.prec.colour, v) != kReadOk) break;
    const ColourEntry entry = scaleDirectColour(v, st.prec.colour, st.mf.extent);
    setPicture(st, [&](PictureValues& pv) {
      if (index < pv.colours.size()) {
        pv.colours[index] = entry;
        return;
      }
      // Indexes past the fixed table continue in moreColours, counted from its end: if colours
      // held 256 entries, index 300 would be slot 44.
      const std::size_t more = index - pv.colours.size();
      // Growing to a distant slot also creates the ones before it. They take the colour entry 1
      // has at that time and keep it until they are set themselves, even if entry 1 changes later.
      if (more >= pv.moreColours.size()) pv.moreColours.resize(more + 1, pv.colours[1]);
      pv.moreColours[more] = entry;
    });
  }
  return kContinue;
}

}  // namespace cgm
