#include "cgmint/drawout.h"

#include <algorithm>
#include <cmath>

#include "cgmint/bundrule.h"
#include "cgmint/cgmmap.h"
#include "cgmint/clip.h"
#include "cgmint/cgmerr.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\drawout";

// Points a record of `opcode` carries in `payload`.
uint64_t pointsIn(uint8_t opcode, std::size_t payload) {
  // A point takes 4 bytes, and an inline polygon has 2 bytes before its points: a payload of 18
  // bytes gives (18 - 2) / 4 = 4 points. Other opcodes count as no points.
  switch (opcode) {
    case kPpPolyline:
    case kPpDisjointPolyline:
    case kPpPolymarker:
    case kPpPolygonOutline:
      return payload / 4;
    case kPpPolygonInline:
      return payload > 2 ? (payload - 2) / 4 : 0;
    default:
      return 0;
  }
}

// The dash pattern that LINE AND EDGE TYPE DEFINITION gave a private type,
// or null.
const DashEntry* dashEntry(const CgmState& st, int16_t type) {
  if (type >= 0 || isLibraryPage(st)) return nullptr;
  const auto e = std::find_if(st.cur.dashes.begin(), st.cur.dashes.end(),
                              [&](const DashEntry& d) { return d.type == type; });
  return e == st.cur.dashes.end() ? nullptr : &*e;
}

// The pen style of a line or edge type. The private (negative) types that
// other producers use for their own dash patterns are drawn with the
// pattern they defined, or dashed; a library page file's profile draws every
// type outside 1 to 5 solid.
int16_t penStyle(const CgmState& st, int16_t type) {
  if (type < 0 && !isLibraryPage(st)) return dashEntry(st, type) ? kPenUserStyle : PenStyleForLineType(2);
  return PenStyleForLineType(type);
}

}  // namespace

PpDashDef deviceDashes(const CgmState& st, const DashEntry& entry, int16_t width) {
  // One repeat's length in device units: a VDC length through the vertical
  // scale, or a factor of the pen's width.
  double cycle = 0;
  if (entry.absolute) {
    const double vdc = isRealVdc(st.cur.vdcFormat) ? scaleRealVdc(entry.repeat, st.cur.vdcFormat)
                                                   : std::clamp(entry.repeat, -2147483647.0, 2147483647.0);
    cycle = std::fabs(vdc * st.map.transform.d / 65536.0);
  } else {
    cycle = entry.repeat * std::max<int16_t>(width, 1);
  }
  // Past a billion units every length is the longest a record holds anyway.
  cycle = std::isfinite(cycle) ? std::min(cycle, 1e9) : 0.0;
  double total = 0;
  for (const int32_t e : entry.elements) total += e;
  // An odd list is gone through twice, so that what was a dash is a gap the
  // second time, as the standard repeats it. One too long for that loses its
  // last element instead.
  std::vector<int32_t> elements = entry.elements;
  if (elements.size() % 2 != 0 && elements.size() > kPpMaxDashes / 2) {
    if (total > 0) cycle -= cycle * elements.back() / total;
    total -= elements.back();
    elements.pop_back();
  } else if (elements.size() % 2 != 0) {
    elements.insert(elements.end(), entry.elements.begin(), entry.elements.end());
    total *= 2;
    cycle *= 2;
  }
  PpDashDef def;
  if (!(total > 0) || !(cycle > 0)) return def;
  bool gaps = false;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const double length = std::clamp(std::round(cycle * elements[i] / total), 0.0, 32767.0);
    // Every dash shows at least as a dot; a gap may vanish.
    const auto units = static_cast<uint16_t>(i % 2 == 0 ? std::max(length, 1.0) : length);
    gaps = gaps || (i % 2 != 0 && units > 0);
    def.lengths.push_back(units);
  }
  // Without a gap the line is solid.
  if (!gaps) def.lengths.clear();
  return def;
}

namespace {

PpPenDef edgeDefinition(const CgmState& st, const EdgeAttributes& edge) {
  return {penStyle(st, edge.type), edge.width, edge.colour};
}

// The range is symmetric, so -32768 does not occur and a result can be negated within 16 bits;
// 40000 becomes 32767.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32767, 32767)); }

}  // namespace

bool DrawOutput::dashesFor(const CgmState& st, PpPenDef& def, int16_t type) {
  if (def.style != kPenUserStyle) return true;
  const PpDashDef dashes = deviceDashes(st, *dashEntry(st, type), def.width);
  if (dashes.lengths.empty()) {
    def.style = kPenSolid;
    return true;
  }
  return append(kPpDashDef, 0, {}, PpEncodeDashDef(dashes));
}

int DrawOutput::linePen(const CgmState& st) {
  if (!hasChanged(AttrGroup::Line) && lineSlot_ != kLookupFailed) return lineSlot_;
  const LineAttributes& line = st.cur.line;
  PpPenDef def{penStyle(st, line.type), line.width, line.colour};
  if (!dashesFor(st, def, line.type)) return lineSlot_ = kLookupFailed;
  lineSlot_ = findLinePen(def);
  if (lineSlot_ != kLookupFailed) changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Line));
  return lineSlot_;
}

int DrawOutput::edgePen(CgmState& st) {
  if (!hasChanged(AttrGroup::Edge) && edgeSlot_ != kLookupFailed) return edgeSlot_;
  EdgeAttributes& edge = st.cur.edge;
  PpPenDef def = edgeDefinition(st, edge);
  const bool visible = edge.visibility != 0;
  if (visible && !dashesFor(st, def, edge.type)) return edgeSlot_ = kLookupFailed;
  edgeSlot_ = findEdgePen(def, visible);
  if (edgeSlot_ == kLookupFailed) return edgeSlot_;
  if (visible) {
    // Later elements see the pen the device really made.
    edge.width = std::max<int16_t>(def.width, 1);
    edge.colour = def.colour;
    if (def.style >= 0 && def.style <= 4 && !dashEntry(st, edge.type))
      edge.type = static_cast<int16_t>(def.style + 1);
  }
  changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Edge));
  return edgeSlot_;
}

namespace {

// The hatch index whose brush draws the standard style of CGM hatch index
// `index`: the brushes follow a library page's order, in which 3 and 4 are
// the other way round (positive slope is the backward diagonal of the
// device); an index without a standard style draws horizontal lines.
int16_t standardHatch(int16_t index) {
  constexpr int16_t kBrushHatch[7] = {1, 1, 2, 4, 3, 5, 6};
  return index >= 1 && index <= 6 ? kBrushHatch[index] : int16_t{1};
}

// The device length of a VDC vector (at least 1).
int32_t deviceLength(const Matrix& t, VdcPoint v) {
  // Subtracting the transformed origin removes the transform's offset, so only scale and rotation
  // count. A device difference of (3, 4) gives 5.
  const DevPoint a = toDevice(t, 0, 0), b = toDevice(t, v.x, v.y);
  return std::max<int32_t>(1, static_cast<int32_t>(std::lround(std::hypot(double(b.x) - a.x, double(b.y) - a.y))));
}

// The device pixels of one repeat of a pattern: its box is PATTERN SIZE's
// width and height, or without it a twentieth of the VDC extent's longer
// side; every pixel takes the colour of the cell it falls in.
PpPatternDef devicePattern(const CgmState& st, const PatternEntry& p) {
  const PictureValues& pv = st.cur;
  VdcPoint height = pv.patternSize[0], width = pv.patternSize[1];
  if (height == VdcPoint{} && width == VdcPoint{}) {
    // The subtraction is done in 64 bits because two 32-bit corners can lie further apart than
    // int32_t holds. An extent of 32767 by 20000 gives 32767 / 20 = 1638.
    const int64_t side = std::max(std::abs(int64_t{pv.extent[1].x} - pv.extent[0].x),
                                  std::abs(int64_t{pv.extent[1].y} - pv.extent[0].y)) / 20;
    const auto s = static_cast<int32_t>(std::clamp<int64_t>(side, 1, INT32_MAX));
    height = {0, s};
    width = {s, 0};
  }
  const auto side = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, 1, kPpMaxPatternSide)); };
  PpPatternDef def;
  def.width = side(deviceLength(st.map.transform, width));
  def.height = side(deviceLength(st.map.transform, height));
  def.colours.reserve(std::size_t(def.width) * std::size_t(def.height));
  for (int32_t y = 0; y < def.height; ++y) {
    // Scales the pixel row to a cell row: with 2 cell rows over 8 pixels, y 0 to 3 gives 0 and 4
    // to 7 gives 1. As y stays below the height, cy stays below ny.
    const int64_t cy = int64_t{y} * p.ny / def.height;
    for (int32_t x = 0; x < def.width; ++x) {
      const int64_t cx = int64_t{x} * p.nx / def.width;
      def.colours.push_back(p.colours[std::size_t(cy * p.nx + cx)]);
    }
  }
  return def;
}

}  // namespace

int DrawOutput::brush(const CgmState& st) {
  if (!hasChanged(AttrGroup::Fill) && brushSlot_ != kLookupFailed) return brushSlot_;
  const FillAttributes& fill = st.cur.fill;
  const auto pattern = std::find_if(st.cur.patterns.begin(), st.cur.patterns.end(),
                                    [&](const PatternEntry& p) { return p.index == fill.pattern; });
  if (isLibraryPage(st)) {
    brushSlot_ = findBrush(fill.interiorStyle, fill.hatch, fill.colour);
  } else if (fill.interiorStyle == 2 && pattern != st.cur.patterns.end()) {
    // A pattern brush is never cached: its definition record makes it the
    // brush of slot 0.
    const std::vector<uint8_t> payload = PpEncodePatternDef(devicePattern(st, *pattern));
    // The 0 is cached like another slot, so later primitives reuse this brush without a new record
    // until the Fill group changes.
    brushSlot_ = append(kPpPatternDef, 0, {}, payload) ? 0 : kLookupFailed;
  } else {
    brushSlot_ = findBrush(fill.interiorStyle, standardHatch(fill.hatch), fill.colour);
  }
  if (brushSlot_ != kLookupFailed) changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Fill));
  return brushSlot_;
}

int DrawOutput::marker(const CgmState& st) {
  if (!hasChanged(AttrGroup::Marker) && markerSlot_ != kLookupFailed) return markerSlot_;
  const MarkerAttributes& m = st.cur.marker;
  markerSlot_ = findMarker({m.type, m.size, m.colour});
  if (markerSlot_ != kLookupFailed) changed_ &= static_cast<uint8_t>(~static_cast<uint8_t>(AttrGroup::Marker));
  return markerSlot_;
}

// Leaves lineSlot_ and the line attributes alone, so a primitive can use its own solid pen without
// disturbing the current line.
int DrawOutput::solidPen(ColourValue colour, int16_t width) {
  const int slot = findLinePen({kPenSolid, width, colour});
  // A new line pen definition replaces the one the cached line slot 0
  // stood for.
  if (slot == 0) changed(AttrGroup::Line);
  return slot;
}

int DrawOutput::edgePenForLine(CgmState& st) {
  const int slot = edgePen(st);
  if (slot != 0) return slot;
  PpPenDef def = edgeDefinition(st, st.cur.edge);
  if (!dashesFor(st, def, st.cur.edge.type)) return kLookupFailed;
  const int line = findLinePen(def);
  if (line == 0) changed(AttrGroup::Line);
  return line;
}

// A cost equal to its limit passes. When several limits are exceeded, the order of the tests
// decides which fault is reported, cells first.
int16_t pictureCostFault(const PictureCost& c, const PictureCost& limits) {
  if (c.cellPixels > limits.cellPixels || c.bitmapBytes > limits.bitmapBytes) return E_CELLS_OVERFLOW;
  if (c.bytes > limits.bytes) return E_PICTURE_OVERFLOW;
  if (c.records > limits.records) return E_ELEMENTS_OVERFLOW;
  if (c.points > limits.points) return E_POINTS_OVERFLOW;
  if (c.textChars > limits.textChars) return E_PICTURE_TEXT_OVERFLOW;
  return 0;
}

// The total changes only when the whole charge fits. A refusal is traced once and then sticks, so
// a smaller record that would still fit is refused as well.
bool DrawOutput::charge(const PictureCost& more) {
  if (refused_) return false;
  const PictureCost after{cost_.cellPixels + more.cellPixels, cost_.bitmapBytes + more.bitmapBytes,
                          cost_.bytes + more.bytes,           cost_.records + more.records,
                          cost_.points + more.points,         cost_.textChars + more.textChars};
  if (const int16_t fault = pictureCostFault(after, limits); fault != 0) {
    traceError(kModule, __LINE__, fault);
    refused_ = true;
    return false;
  }
  cost_ = after;
  return true;
}

bool DrawOutput::syncClip() {
  if (!clipsInPlayer() || !state_ || isLibraryPage(*state_)) return true;
  const std::optional<DevRect> clip = deviceClip(*state_);
  // clipSent_ is needed because an empty sentClip_ also means "not clipped"; without it a first
  // unclipped state would pass as already sent.
  if (clipSent_ && clip == sentClip_) return true;
  const auto payload = PpEncodeClipDef({clip.has_value(), clip ? toRecord(*clip) : PpRect{}});
  PictureCost c;
  c.records = 1;
  c.bytes = PpRecordSizeFor(kPpClip, payload.size());
  if (!charge(c) || !addRecord(kPpClip, 0, {}, payload)) return false;
  clipSent_ = true;
  sentClip_ = clip;
  return true;
}

bool DrawOutput::append(uint8_t opcode, uint8_t slot, const DevRect& rect, std::span<const uint8_t> payload) {
  PictureCost c;
  c.records = 1;
  c.bytes = PpRecordSizeFor(opcode, payload.size());
  c.points = pointsIn(opcode, payload.size());
  return charge(c) && addRecord(opcode, slot, rect, payload);
}

bool DrawOutput::appendPolygonBlock(uint8_t brushSlot, uint8_t penSlot, const DevRect& rect,
                                    std::span<const uint8_t> block) {
  PictureCost c;
  c.records = 1;
  c.bytes = PpRecordSizeFor(kPpPolygonBlock, 0) + block.size();
  // The block has 10 bytes besides its points: 50 bytes give (50 - 10) / 4 = 10 points.
  c.points = block.size() > 10 ? (block.size() - 10) / 4 : 0;
  return charge(c) && addPolygonBlock(brushSlot, penSlot, rect, block);
}

// Charges pixels and bitmap memory but no record; appendCellBitmap and appendColourCells charge
// only the record, so a caller has to make both calls. Rows are padded to 16 bits: 17 pixels of 1
// bit take 2 words, or 4 bytes, and 10 such rows take 40. An empty size costs nothing and
// succeeds.
bool DrawOutput::chargeCells(int32_t width, int32_t height, int bitsPerPixel) {
  if (width <= 0 || height <= 0) return true;
  PictureCost c;
  c.cellPixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  c.bitmapBytes = ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 15) / 16) * 2 *
                  static_cast<uint64_t>(height);
  return charge(c);
}

bool DrawOutput::appendColourCells(const DevRect& rect, const ColourBitmap& bitmap) {
  PictureCost c;
  c.records = 1;
  c.bytes = PpRecordSizeFor(kPpCellArray, 0);
  return charge(c) && addColourBitmap(rect, bitmap);
}

bool DrawOutput::appendCellBitmap(const DevRect& rect, const MonoBitmap& bitmap) {
  PictureCost c;
  c.records = 1;
  c.bytes = PpRecordSizeFor(kPpCellArray, 0);
  return charge(c) && addCellBitmap(rect, bitmap);
}

// Measures the characters one at a time, so spacing between pairs is not seen. `piece` comes from
// measuring an empty text and does not hold the run's width; the widths are in `advances`. With
// DiscardOutput, "AB" gives advances 8 and 8 and a piece width of 0.
bool DrawOutput::measureRun(CgmState& st, std::u32string& codes, bool, std::vector<double>& advances,
                            TextPiece& piece) {
  advances.clear();
  if (!measureText(st, {}, piece)) return false;
  for (const char32_t c : codes) {
    // A copy is measured, because measureText takes a writable span; `codes` stays unchanged.
    // Codes from 256 up are measured as a question mark.
    uint8_t byte = c < 256 ? static_cast<uint8_t>(c) : uint8_t{'?'};
    TextPiece one;
    if (!measureText(st, std::span<uint8_t>(&byte, 1), one)) return false;
    advances.push_back(one.width);
  }
  return true;
}

bool DrawOutput::appendText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where) {
  // The clip record has to come before the text it applies to, so it is appended before the text
  // is charged.
  if (!syncClip()) return false;
  PictureCost c;
  c.records = 1;
  c.bytes = PpRecordSizeFor(opcode, payload.size());
  if (opcode == kPpGlyphRun) {
    // The payload starts at the matrix, so the header is the distance from there to the first
    // glyph, and what follows counts as glyphs of fixed size.
    const std::size_t header = kPpGlyphRunGlyphsOffset - kPpGlyphRunMatrixOffset;
    c.textChars = payload.size() > header ? (payload.size() - header) / kPpGlyphSize : 0;
  } else {
    const std::size_t header = opcode == kPpRotatedText ? kPpRotatedHeaderSize : 0;
    c.textChars = payload.size() > header ? payload.size() - header : 0;
  }
  return charge(c) && addText(opcode, slot, payload, where);
}

PpPoint toRecord(DevPoint p) { return {clamp16(p.x), clamp16(p.y)}; }

// Sorts the edges as well as clamping them, so a rectangle given with left 50 and right 10 is
// recorded as 10 to 50.
PpRect toRecord(const DevRect& r) {
  return {clamp16(std::min(r.left, r.right)), clamp16(std::min(r.top, r.bottom)),
          clamp16(std::max(r.left, r.right)), clamp16(std::max(r.top, r.bottom))};
}

}  // namespace cgm
