// Helpers of the drawing element tests: a drawing output that records what
// the handlers append instead of building a page picture, and short ways to
// write and run one picture.
#pragma once

#include <algorithm>
#include <vector>

#include "cgmint/bundrule.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/drawout.h"
#include "tests/cgmint/cgmtest.h"

namespace cgmtest {

struct Appended {
  uint8_t opcode;
  uint8_t slot;
  cgm::DevRect rect;
  std::vector<uint8_t> payload;
  // The points of a record of points, of an inline polygon or of a block.
  std::vector<PpPoint> points() const {
    std::size_t from = 0;
    if (opcode == kPpPolygonInline) from = 2;
    if (opcode == kPpPolygonBlock) from = 10;
    std::vector<uint8_t> bytes(kPpPointsOffset, 0);
    bytes.insert(bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(from), payload.end());
    return PpDecodePoints(bytes, kPpPointsOffset);
  }
};

// Pen slots are shared by line and edge pens as in the real caches, but
// never run out; every lookup is counted.
class RecordingOutput : public cgm::DrawOutput {
 public:
  int findLinePen(const PpPenDef& def) override {
    ++penLookups;
    lineDefs.push_back(def);
    return penSlot(def);
  }
  int findEdgePen(PpPenDef& edge, bool visible) override {
    ++penLookups;
    if (!visible) return cgm::kNullPen;
    return penSlot(edge);
  }
  int findBrush(int16_t style, int16_t hatch, cgm::ColourValue colour) override {
    const PpBrushDef def = BrushForInterior(style, hatch, colour);
    brushDefs.push_back(def);
    return def.style == kBrushHollow ? cgm::kNullBrush : static_cast<int>(brushDefs.size());
  }
  int findMarker(const PpMarkerDef& def) override {
    markerDefs.push_back(def);
    return static_cast<int>(markerDefs.size());
  }
  bool addRecord(uint8_t opcode, uint8_t slot, const cgm::DevRect& rect, std::span<const uint8_t> payload) override {
    records.push_back({opcode, slot, rect, {payload.begin(), payload.end()}});
    return true;
  }
  bool addPolygonBlock(uint8_t brush, uint8_t pen, const cgm::DevRect& rect,
                          std::span<const uint8_t> block) override {
    std::vector<uint8_t> bytes = {pen, 0};
    blocks.emplace_back(block.begin(), block.end());
    records.push_back({kPpPolygonBlock, brush, rect, bytes});
    records.back().payload.resize(10);
    records.back().payload.insert(records.back().payload.end(), block.begin() + 10, block.end());
    return true;
  }
  bool addCellBitmap(const cgm::DevRect& rect, const cgm::MonoBitmap& bitmap) override {
    records.push_back({kPpCellArray, 0, rect, {}});
    bitmaps.push_back(bitmap);
    return true;
  }
  bool addColourBitmap(const cgm::DevRect& rect, const cgm::ColourBitmap& bitmap) override {
    records.push_back({kPpCellArray, 1, rect, {}});
    colourBitmaps.push_back(bitmap);
    return true;
  }
  bool printing() const override { return printer; }
  void noteLineWidth(int16_t width) override { maxLineWidth = std::max(maxLineWidth, width); }
  // Text: every character is 10 units wide, 8 above the base line and 2
  // below it.
  void fontChanged(cgm::CgmState&) override { ++fontChanges; }
  int textState(cgm::CgmState&) override { return 1; }
  bool measureText(cgm::CgmState&, std::span<uint8_t> chars, cgm::TextPiece& piece) override {
    piece.width = static_cast<int32_t>(10 * chars.size());
    piece.ascent = 8;
    piece.descent = 2;
    return true;
  }
  bool addText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where) override {
    where = static_cast<uint32_t>(records.size());
    records.push_back({opcode, slot, {}, {payload.begin(), payload.end()}});
    return true;
  }
  void placeText(uint8_t, const cgm::TextPiece& piece, std::optional<cgm::TextRotation> rotation) override {
    records.at(piece.record).rect = piece.rect;
    if (rotation) angles.push_back(rotation->degrees);
    if (piece.run) runs.push_back(*piece.run);
  }

  std::vector<Appended> records;
  std::vector<PpPenDef> pens;  // index + 1 is the slot
  std::vector<PpPenDef> lineDefs;
  std::vector<PpBrushDef> brushDefs;
  std::vector<PpMarkerDef> markerDefs;
  std::vector<std::vector<uint8_t>> blocks;
  std::vector<cgm::MonoBitmap> bitmaps;
  std::vector<cgm::ColourBitmap> colourBitmaps;
  std::vector<int16_t> angles;  // of the rotated pieces placed
  std::vector<cgm::GlyphRun> runs;  // of the pieces placed as glyph runs
  int penLookups = 0;
  int fontChanges = 0;
  int16_t maxLineWidth = 0;
  bool printer = false;

 private:
  int penSlot(const PpPenDef& def) {
    auto it = std::find(pens.begin(), pens.end(), def);
    if (it == pens.end()) it = pens.insert(pens.end(), def);
    return static_cast<int>(it - pens.begin()) + 1;
  }
};

// A picture whose VDC maps one to one onto 800 x 800 device units, device
// y = 800 - VDC y; widths in absolute mode. Add elements, then call
// runPicture.
inline cgmw::Writer pictureStart() {
  cgmw::Writer w = metafileStart();
  w.beginPicture("P");
  w.vdcExtent({0, 0}, {800, 800});
  w.lineWidthSpecificationMode(0);
  w.edgeWidthSpecificationMode(0);
  w.markerSizeSpecificationMode(0);
  w.beginPictureBody();
  return w;
}

// Ends the picture and runs a display pass over it from the start of the
// metafile; returns the pass result.
inline int16_t runPicture(cgmw::Writer& w, cgm::CgmState& st, cgm::PassOutput& out) {
  w.endPicture();
  w.endMetafile();
  const std::vector<uint8_t> bytes = w.take();
  cgm::PassConfig cfg;
  cfg.bufferSize = cgm::kDisplayBuffer;
  cfg.kind = cgm::PassKind::Display;
  return runBytes(bytes, st, out, cgm::displayTables(), cfg).result;
}

// The outcome of one picture run on a recording output.
struct Drawn {
  RecordingOutput out;
  cgm::CgmState st = freshState();
  int16_t result = 0;
};

// Runs one picture of the one-to-one kind with the elements that
// `elements(writer)` adds.
template <class F>
void drawInto(Drawn& r, F&& elements) {
  cgmw::Writer w = pictureStart();
  elements(w);
  r.result = runPicture(w, r.st, r.out);
}

template <class F>
Drawn drawPicture(F&& elements) {
  Drawn r;
  drawInto(r, elements);
  return r;
}

// VDC of a device point of the one-to-one picture.
constexpr cgmw::Point vdc(int32_t x, int32_t y) { return {x, 800 - y}; }

}  // namespace cgmtest
