/*
 * Defines the byte layout of the picture's records and converts between those bytes and plain
 * structures. A table indexed by opcode gives the size rule of a record, and both the step from
 * one record to the next and the size chosen for a new one rest on it. The encoders, apart from
 * the header's, return just the payload, with offsets counted from 0, whereas the matching
 * decoders mostly take the whole record and count from its opcode byte. An offset changed on one
 * side must therefore be changed on the other, allowing for where the payload starts.
 */
#include "pagepict/ppformat.h"

#include <algorithm>

namespace {

// The size is exact and the record carries no length of its own.
constexpr PpRecordLayout Fixed(uint16_t size) { return {PpSizeKind::kFixed, size}; }
// The size is the least a record may have, counting everything from the opcode on; the actual size
// stands in the record at kPpLengthOffset.
constexpr PpRecordLayout Variable(uint16_t minimum) { return {PpSizeKind::kVariable, minimum}; }
// An opcode with this layout can be neither read nor written: both size functions return 0 for it.
constexpr PpRecordLayout kUnused = {PpSizeKind::kInvalid, 0};

// The largest even number the 16-bit length field can hold; record sizes are even.
constexpr uint16_t kMaxRecord = 65534;

}  // namespace

// clang-format off
const std::array<PpRecordLayout, kPpOpcodeCount> kPpLayouts = {
    Fixed(10),                                // 0 end
    Variable(kPpTextCharsOffset),             // 1 text
    kUnused,                                  // 2
    Variable(kPpRotatedTextCharsOffset),      // 3 rotated text
    Variable(kPpPointsOffset),                // 4 polyline
    kUnused,                                  // 5
    Fixed(18),                                // 6 (no drawing)
    Fixed(10),                                // 7 left edge segment
    Fixed(10),                                // 8 top edge segment
    Fixed(10),                                // 9 diagonal segment
    Fixed(10),                                // 10 other diagonal segment
    Variable(kPpPointsOffset),                // 11 disjoint polyline
    Variable(kPpPointsOffset),                // 12 polymarker
    Variable(kPpPointsOffset),                // 13 polygon outline
    Fixed(20),                                // 14 filled polygon block
    Variable(12),                             // 15 (no drawing)
    Variable(12),                             // 16 (no drawing)
    Fixed(20),                                // 17 cell array
    Variable(kPpMarkDataOffset),              // 18 mark
    Fixed(10),                                // 19 rectangle outline
    Fixed(12),                                // 20 filled rectangle
    Fixed(16),                                // 21 circle outline
    Fixed(18),                                // 22 filled circle
    Fixed(24),                                // 23 (reserved)
    Fixed(24),                                // 24 (reserved)
    Fixed(26),                                // 25 (reserved)
    Fixed(24),                                // 26 (reserved)
    Fixed(24),                                // 27 (reserved)
    Fixed(26),                                // 28 (reserved)
    Fixed(22),                                // 29 ellipse outline
    Fixed(24),                                // 30 filled ellipse
    Fixed(26),                                // 31 arc
    Fixed(28),                                // 32 closed arc outline
    Fixed(30),                                // 33 filled closed arc
    Variable(kPpInlinePolygonPointsOffset),   // 34 filled polygon inline
    Fixed(kPpHeaderSize),                     // 35 picture header
    Fixed(10),                                // 36 brush definition
    Fixed(82),                                // 37 text definition
    Fixed(12),                                // 38 line pen definition
    Fixed(12),                                // 39 edge pen definition
    Fixed(10),                                // 40 marker definition
    Fixed(kPpContinueSize),                   // 41 continuation
    Variable(16),                             // 42 pattern definition
    Fixed(12),                                // 43 clip
    Variable(kPpGlyphRunGlyphsOffset),        // 44 glyph run
    Variable(14),                             // 45 dash pattern definition
};
// clang-format on

uint32_t PpGet32(std::span<const uint8_t> bytes, std::size_t offset) {
  // Comparing the bytes left, after checking the offset, avoids an offset + 4 that could wrap. At
  // offset 3 of 6 bytes there are 3 left and the result is 0, which a caller cannot tell from a
  // stored zero.
  if (offset > bytes.size() || bytes.size() - offset < 4) return 0;
  // The low half comes first: halves 0x5678 and 0x1234 give 0x12345678.
  return static_cast<uint32_t>(PpGet16(bytes, offset)) | static_cast<uint32_t>(PpGet16(bytes, offset + 2))
                                                             << 16;
}

uint64_t PpGet64(std::span<const uint8_t> bytes, std::size_t offset) {
  // Tested for all eight bytes here, because PpGet32 alone would return a valid low half beside a
  // zero high half when the value is cut short.
  if (offset > bytes.size() || bytes.size() - offset < 8) return 0;
  return static_cast<uint64_t>(PpGet32(bytes, offset)) | static_cast<uint64_t>(PpGet32(bytes, offset + 4))
                                                             << 32;
}

void PpPut32(std::span<uint8_t> bytes, std::size_t offset, uint32_t value) {
  // A value that does not fit is dropped whole, so no half of it is left behind.
  if (offset > bytes.size() || bytes.size() - offset < 4) return;
  PpPut16(bytes, offset, static_cast<uint16_t>(value));
  PpPut16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

void PpPut64(std::span<uint8_t> bytes, std::size_t offset, uint64_t value) {
  // Without this test the low four bytes could be written and the high four dropped.
  if (offset > bytes.size() || bytes.size() - offset < 8) return;
  PpPut32(bytes, offset, static_cast<uint32_t>(value));
  PpPut32(bytes, offset + 4, static_cast<uint32_t>(value >> 32));
}

// Returns the size of the record at `offset`, or 0 when none can be there. A caller walking a
// block must stop at 0, since it has no distance to the next record.
std::size_t PpRecordSizeAt(std::span<const uint8_t> block, std::size_t offset) {
  if (offset >= block.size()) return 0;
  const uint8_t opcode = block[offset];
  if (opcode >= kPpOpcodeCount) return 0;
  const PpRecordLayout layout = kPpLayouts[opcode];
  std::size_t size = layout.size;
  if (layout.kind == PpSizeKind::kInvalid) return 0;
  if (layout.kind == PpSizeKind::kVariable) {
    // The stored length covers the whole record, not just the payload. A length below the layout's
    // minimum would cut off fields the players read, and an odd one would put the next record at
    // an odd offset.
    size = PpGet16(block, offset + kPpLengthOffset);
    if (size < layout.size || size % 2 != 0) return 0;
  }
  // The record must lie wholly in the block: 20 bytes at offset 90 of a 100-byte block leave only
  // 10, so the result is 0. The subtraction cannot wrap because the offset was checked first.
  if (size > block.size() - offset) return 0;
  return size;
}

std::size_t PpPayloadOffset(uint8_t opcode) {
  // This test must come before the one for definitions: pattern and dash definitions have a
  // variable size, and their payload follows the length field instead of starting at byte 2.
  if (opcode < kPpOpcodeCount && kPpLayouts[opcode].kind == PpSizeKind::kVariable) return kPpLengthOffset + 2;
  if (opcode >= kPpFirstDefinition) return 2;
  return kPpCommonSize;
}

// The writing counterpart of PpRecordSizeAt: the size of a record that can hold `payload` bytes,
// or 0 when the opcode is unused or the payload does not fit.
std::size_t PpRecordSizeFor(uint8_t opcode, std::size_t payload) {
  if (opcode >= kPpOpcodeCount) return 0;
  const PpRecordLayout layout = kPpLayouts[opcode];
  const std::size_t start = PpPayloadOffset(opcode);
  switch (layout.kind) {
    case PpSizeKind::kFixed:
      // A shorter payload is accepted and the record keeps its full size. A brush definition of 10
      // bytes with its payload at 2 takes up to 8 bytes; 9 give 0.
      return payload <= layout.size - start ? layout.size : 0;
    case PpSizeKind::kVariable: {
      // Checked before the addition, so that a huge payload cannot wrap around into a small size.
      if (payload > kMaxRecord) return 0;
      // The minimum applies first, then an odd size is rounded up: a polyline payload of 13 bytes
      // starting at 12 makes 25, stored as 26.
      std::size_t size = std::max<std::size_t>(start + payload, layout.size);
      size += size % 2;
      // Start and rounding can push a payload that passed the first test over the limit, so the
      // total is tested again.
      return size <= kMaxRecord ? size : 0;
    }
    case PpSizeKind::kInvalid:
      break;
  }
  return 0;
}

// Has no failure result: a field the record is too short for keeps its default or reads as zero,
// so callers must check the record's size beforehand if that matters.
PpHeader PpDecodeHeader(std::span<const uint8_t> record) {
  PpHeader header;
  header.rect = PpGetRect(record, kPpHeaderRectOffset);
  for (std::size_t i = 0; i < header.background.size() && kPpHeaderBackgroundOffset + i < record.size(); ++i)
    header.background[i] = record[kPpHeaderBackgroundOffset + i];
  for (std::size_t i = 0; i < header.foreground.size() && kPpHeaderForegroundOffset + i < record.size(); ++i)
    header.foreground[i] = record[kPpHeaderForegroundOffset + i];
  header.maxLineWidth = PpGetI16(record, kPpHeaderLineWidthOffset);
  header.pictureNumber = PpGetI16(record, kPpHeaderNumberOffset);
  for (std::size_t i = 0; i < header.used.size(); ++i)
    header.used[i] = PpGet32(record, kPpHeaderUsedOffset + 4 * i);
  header.blocksMinusOne = PpGet16(record, kPpHeaderBlocksOffset);
  for (std::size_t i = 0; i < header.handles.size(); ++i)
    header.handles[i] = PpGet64(record, kPpHeaderHandlesOffset + 8 * i);
  // Both option bytes are taken or neither.
  if (kPpHeaderOptionsOffset + 2 <= record.size()) {
    header.options = {record[kPpHeaderOptionsOffset], record[kPpHeaderOptionsOffset + 1]};
  }
  return header;
}

void PpEncodeHeader(const PpHeader& header, std::span<uint8_t> record) {
  // A buffer too small for the whole header is left unchanged, without a sign to the caller.
  if (record.size() < kPpHeaderSize) return;
  // Clearing first gives bytes that belong to no field a defined value; the opcode and fields must
  // be written after it. Bytes beyond kPpHeaderSize are not touched.
  std::fill(record.begin(), record.begin() + kPpHeaderSize, uint8_t{0});
  record[0] = kPpHeader;
  PpPutRect(record, kPpHeaderRectOffset, header.rect);
  std::copy(header.background.begin(), header.background.end(), record.begin() + kPpHeaderBackgroundOffset);
  std::copy(header.foreground.begin(), header.foreground.end(), record.begin() + kPpHeaderForegroundOffset);
  // Signed values are stored as their 16-bit pattern, which PpGetI16 turns back into the same
  // number.
  PpPut16(record, kPpHeaderLineWidthOffset, static_cast<uint16_t>(header.maxLineWidth));
  PpPut16(record, kPpHeaderNumberOffset, static_cast<uint16_t>(header.pictureNumber));
  for (std::size_t i = 0; i < header.used.size(); ++i)
    PpPut32(record, kPpHeaderUsedOffset + 4 * i, header.used[i]);
  PpPut16(record, kPpHeaderBlocksOffset, header.blocksMinusOne);
  for (std::size_t i = 0; i < header.handles.size(); ++i)
    PpPut64(record, kPpHeaderHandlesOffset + 8 * i, header.handles[i]);
  record[kPpHeaderOptionsOffset] = header.options[0];
  record[kPpHeaderOptionsOffset + 1] = header.options[1];
}

// Payload offsets 0, 2 and 6 become 2, 4 and 8 in the record, where PpDecodeBrushDef reads them.
std::array<uint8_t, 8> PpEncodeBrushDef(const PpBrushDef& def) {
  std::array<uint8_t, 8> out{};
  PpPut16(out, 0, static_cast<uint16_t>(def.style));
  PpPut32(out, 2, def.colour);
  PpPut16(out, 6, static_cast<uint16_t>(def.hatch));
  return out;
}

// The fields fill 8 of the 10 bytes; the last two stay zero and complete the 12-byte pen records.
// Line and edge pens share this form.
std::array<uint8_t, 10> PpEncodePenDef(const PpPenDef& def) {
  std::array<uint8_t, 10> out{};
  PpPut16(out, 0, static_cast<uint16_t>(def.style));
  PpPut16(out, 2, static_cast<uint16_t>(def.width));
  PpPut32(out, 4, def.colour);
  return out;
}

std::array<uint8_t, 8> PpEncodeMarkerDef(const PpMarkerDef& def) {
  std::array<uint8_t, 8> out{};
  PpPut16(out, 0, static_cast<uint16_t>(def.type));
  PpPut16(out, 2, static_cast<uint16_t>(def.size));
  PpPut32(out, 4, def.colour);
  return out;
}

// The rectangle is written even when clipping is off.
std::array<uint8_t, 10> PpEncodeClipDef(const PpClipDef& def) {
  std::array<uint8_t, 10> out{};
  PpPut16(out, 0, def.on ? 1 : 0);
  PpPutRect(out, 2, def.rect);
  return out;
}

PpClipDef PpDecodeClipDef(std::span<const uint8_t> record) {
  // A short record gives the default definition rather than a rectangle with some sides read as
  // zero.
  if (record.size() < 12) return {};
  return {PpGetI16(record, 2) != 0, PpGetRect(record, 4)};
}

// The number of colours is not compared with the sides here. The caller must supply width x height
// of them, or PpDecodePatternDef will reject a record with too few.
std::vector<uint8_t> PpEncodePatternDef(const PpPatternDef& def) {
  std::vector<uint8_t> out(4 + 4 * def.colours.size());
  PpPut16(out, 0, static_cast<uint16_t>(def.width));
  PpPut16(out, 2, static_cast<uint16_t>(def.height));
  for (std::size_t i = 0; i < def.colours.size(); ++i) PpPut32(out, 4 + 4 * i, def.colours[i]);
  return out;
}

// A malformed record gives a definition without colours, which is how callers can recognise it.
PpPatternDef PpDecodePatternDef(std::span<const uint8_t> record) {
  PpPatternDef def;
  if (record.size() < 16) return def;
  const int16_t width = PpGetI16(record, 12), height = PpGetI16(record, 14);
  // The sides are tested before they are multiplied: a negative one would become a huge unsigned
  // number. A 2 x 2 pattern needs 16 + 4 * 4 = 32 bytes; bytes beyond that are ignored.
  if (width <= 0 || height <= 0 || width > kPpMaxPatternSide || height > kPpMaxPatternSide ||
      16 + 4 * std::size_t(width) * std::size_t(height) > record.size())
    return def;
  def.width = width;
  def.height = height;
  def.colours.resize(std::size_t(width) * std::size_t(height));
  for (std::size_t i = 0; i < def.colours.size(); ++i) def.colours[i] = PpGet32(record, 16 + 4 * i);
  return def;
}

std::vector<uint8_t> PpEncodeDashDef(const PpDashDef& def) {
  // Two bytes for the count and two for each length, so a dash and a gap take 6 bytes.
  std::vector<uint8_t> out(2 + 2 * def.lengths.size());
  PpPut16(out, 0, static_cast<uint16_t>(def.lengths.size()));
  for (std::size_t i = 0; i < def.lengths.size(); ++i) PpPut16(out, 2 + 2 * i, def.lengths[i]);
  return out;
}

PpDashDef PpDecodeDashDef(std::span<const uint8_t> record) {
  PpDashDef def;
  if (record.size() < 14) return def;
  const std::size_t count = PpGet16(record, 12);
  // Dashes and gaps alternate, so the count must be even. Four lengths need 14 + 8 = 22 bytes; a
  // record with fewer gives an empty definition.
  if (count == 0 || count > kPpMaxDashes || count % 2 != 0 || 14 + 2 * count > record.size()) return def;
  def.lengths.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Even indices are dashes and odd ones gaps. A gap of 0 is accepted, so 6, 0 passes, while 0,
    // 6 discards the whole definition, including lengths already read.
    def.lengths[i] = PpGet16(record, 14 + 2 * i);
    // A dash must show and no length may reach past the device's range.
    if (def.lengths[i] > 32767 || (i % 2 == 0 && def.lengths[i] == 0)) return {};
  }
  return def;
}

PpBrushDef PpDecodeBrushDef(std::span<const uint8_t> record) {
  return {PpGetI16(record, 2), PpGet32(record, 4), PpGetI16(record, 8)};
}

// Used for line and edge pens alike; the two padding bytes at the record's end are not read.
PpPenDef PpDecodePenDef(std::span<const uint8_t> record) {
  return {PpGetI16(record, 2), PpGetI16(record, 4), PpGet32(record, 6)};
}

PpMarkerDef PpDecodeMarkerDef(std::span<const uint8_t> record) {
  return {PpGetI16(record, 2), PpGetI16(record, 4), PpGet32(record, 6)};
}

std::vector<uint8_t> PpEncodePoints(std::span<const PpPoint> points) {
  std::vector<uint8_t> out(points.size() * 4);
  for (std::size_t i = 0; i < points.size(); ++i) {
    PpPut16(out, 4 * i, static_cast<uint16_t>(points[i].x));
    PpPut16(out, 4 * i + 2, static_cast<uint16_t>(points[i].y));
  }
  return out;
}

// The start differs between opcodes, so the caller gives it. Bytes that do not make a whole point
// are ignored: a 26-byte record read from 12 has 14 bytes, which give three points and leave two.
std::vector<PpPoint> PpDecodePoints(std::span<const uint8_t> record, std::size_t offset) {
  std::vector<PpPoint> points;
  // Keeps the subtraction below from wrapping when the record ends before its points.
  if (offset >= record.size()) return points;
  const std::size_t count = (record.size() - offset) / 4;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    points.push_back({PpGetI16(record, offset + 4 * i), PpGetI16(record, offset + 4 * i + 2)});
  return points;
}

// Right and bottom are the largest coordinates themselves, not one past them: (3, 8) and (-2, 5)
// give left -2, top 5, right 3, bottom 8. No points give the same zero rectangle as a single point
// at the origin.
PpRect PpBounds(std::span<const PpPoint> points) {
  if (points.empty()) return {0, 0, 0, 0};
  PpRect r = {points[0].x, points[0].y, points[0].x, points[0].y};
  for (const PpPoint& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

// The fields are packed without gaps, so the 32-bit ones start at 2, 6 and 10, and the structure
// cannot simply be copied as memory.
std::array<uint8_t, kPpTextStateSize> PpEncodeTextState(const PpTextState& state) {
  std::array<uint8_t, kPpTextStateSize> out{};
  PpPut16(out, 0, static_cast<uint16_t>(state.fontIndex));
  PpPut32(out, 2, static_cast<uint32_t>(state.expansion));
  PpPut32(out, 6, static_cast<uint32_t>(state.spacing));
  PpPut32(out, 10, state.colour);
  PpPut16(out, 14, static_cast<uint16_t>(state.fontSlot));
  return out;
}

// `bytes` must begin at the text state itself, not at the opcode of the record that holds it.
PpTextState PpDecodeTextState(std::span<const uint8_t> bytes) {
  return {PpGetI16(bytes, 0), static_cast<int32_t>(PpGet32(bytes, 2)), static_cast<int32_t>(PpGet32(bytes, 6)),
          PpGet32(bytes, 10), PpGetI16(bytes, 14)};
}

std::vector<uint8_t> PpEncodeGlyphRun(const PpGlyphRun& run) {
  // Derived from the record's offsets, so that the glyphs land where PpDecodeGlyphRun looks for
  // them once the payload is placed in a record.
  constexpr std::size_t kMatrix = kPpGlyphRunGlyphsOffset - kPpGlyphRunMatrixOffset;
  std::vector<uint8_t> out(kMatrix + kPpGlyphSize * run.glyphs.size());
  for (std::size_t i = 0; i < run.matrix.size(); ++i) PpPut32(out, 4 * i, static_cast<uint32_t>(run.matrix[i]));
  for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
    const std::size_t at = kMatrix + kPpGlyphSize * i;
    PpPut32(out, at, run.glyphs[i].code);
    PpPut16(out, at + 4, static_cast<uint16_t>(run.glyphs[i].x));
    PpPut16(out, at + 6, static_cast<uint16_t>(run.glyphs[i].y));
  }
  return out;
}

PpGlyphRun PpDecodeGlyphRun(std::span<const uint8_t> record) {
  PpGlyphRun run;
  // A record that ends within the matrix gives a default run without glyphs.
  if (record.size() < kPpGlyphRunGlyphsOffset) return run;
  for (std::size_t i = 0; i < run.matrix.size(); ++i)
    run.matrix[i] = static_cast<int32_t>(PpGet32(record, kPpGlyphRunMatrixOffset + 4 * i));
  // Whole glyphs only; a remainder shorter than kPpGlyphSize is ignored.
  const std::size_t count = (record.size() - kPpGlyphRunGlyphsOffset) / kPpGlyphSize;
  run.glyphs.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kPpGlyphRunGlyphsOffset + kPpGlyphSize * i;
    const uint32_t code = PpGet32(record, at);
    // 0x10FFFF is the last Unicode code point; anything above it becomes the replacement character
    // U+FFFD, and the glyph keeps its position.
    run.glyphs[i] = {code > 0x10FFFF ? 0xFFFDu : code, PpGetI16(record, at + 4), PpGetI16(record, at + 6)};
  }
  return run;
}
