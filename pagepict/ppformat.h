// Layout of the page picture records: the display list of one metafile
// picture, in device units, as the display pass writes it and the player
// reads it. Kept free of Windows so that the layout is tested natively.
//
// Every record starts with its opcode and a slot byte (pen, brush, marker or
// text-state slot by opcode). Records below opcode 36 then carry their
// bounding rectangle (left, top, right, bottom, int16 each) at byte 2;
// variable records hold their total length (uint16, even) at byte 10. All
// multi-byte fields are little-endian.
//
// Where a record names a handle or a routine, the field is 8 bytes wide so
// that a 64-bit handle fits; that widens these records against the 16-bit
// layout:
//   14 filled polygon block  10 pen slot, 12 HGLOBAL of the points block (20 bytes)
//   17 cell array            12 HBITMAP (20 bytes)
//   18 mark                  10 length, 12 value, 14 data count, 16 routine,
//                            data from 24
//   35 picture header        see kPpHeader* below (68 bytes)
//   37 text definition       2 text state (16), 18 LOGFONTA (60), 78 colour (82 bytes)
// The other layouts after the common fields:
//   1 text                   10 length, characters from 12
//   3 rotated text           10 length, 12-43 angle and extents, characters from 44
//   4, 11, 12, 13 points     10 length, points (x, y int16) from 12
//   20, 22, 30 filled shape  10 pen slot (brush slot in the slot byte)
//   31 arc                   10 start x, y, end x, y
//   32 closed arc outline    10 start x, y, end x, y, 18 close type
//   33 filled closed arc     10 rectangle again, 18 start and end, 26 close type, 28 pen slot
//   34 filled polygon        10 length, 12 pen slot, points from 14
//   36 brush definition      2 style, 4 colour, 8 hatch
//   38, 39 pen definition    2 style, 4 width, 6 colour
//   40 marker definition     2 type, 4 size, 6 colour
//   42 pattern definition    10 length, 12 width, 14 height, colours
//                            (0x00BBGGRR, uint32) from 16, row by row
//   43 clip                  2 on (0 or 1), 4 rectangle (edges included)
//   44 glyph run             2 rectangle, 10 length, 12 glyph matrix
//                            (4 x int32 16.16), glyphs from 28: code point
//                            (uint32), origin x, y (int16) each
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum PpOpcode : uint8_t {
  kPpEnd = 0,
  kPpText = 1,
  kPpRotatedText = 3,
  kPpPolyline = 4,
  kPpSegmentLeft = 7,
  kPpSegmentTop = 8,
  kPpSegmentDiagonal = 9,
  kPpSegmentAntiDiagonal = 10,
  kPpDisjointPolyline = 11,
  kPpPolymarker = 12,
  kPpPolygonOutline = 13,
  kPpPolygonBlock = 14,
  kPpCellArray = 17,
  kPpMark = 18,
  kPpRectangleOutline = 19,
  kPpRectangleFilled = 20,
  kPpCircleOutline = 21,
  kPpCircleFilled = 22,
  kPpEllipseOutline = 29,
  kPpEllipseFilled = 30,
  kPpArc = 31,
  kPpClosedArcOutline = 32,
  kPpClosedArcFilled = 33,
  kPpPolygonInline = 34,
  kPpHeader = 35,
  kPpBrushDef = 36,
  kPpTextDef = 37,
  kPpLinePenDef = 38,
  kPpEdgePenDef = 39,
  kPpMarkerDef = 40,
  kPpContinue = 41,
  kPpPatternDef = 42,
  kPpClip = 43,
  kPpGlyphRun = 44,
  kPpDashDef = 45,
};
constexpr int kPpOpcodeCount = 46;
// Opcodes from here on are definition records: no rectangle, always played.
constexpr int kPpFirstDefinition = 36;

// Device kinds of the interpreter context.
enum PpDeviceKind { kPpScreen = 0, kPpPrinter = 2, kPpMetafile = 4 };

struct PpRect {
  int16_t left, top, right, bottom;
  friend bool operator==(const PpRect&, const PpRect&) = default;
};
constexpr PpRect kPpEverywhere = {-32767, -32767, 32767, 32767};

struct PpPoint {
  int16_t x, y;
  friend bool operator==(const PpPoint&, const PpPoint&) = default;
};

enum class PpSizeKind : uint8_t { kInvalid, kFixed, kVariable };
struct PpRecordLayout {
  PpSizeKind kind;
  uint16_t size;  // fixed size, or the smallest valid length of a variable record
};
// Indexed by opcode; opcodes 2 and 5 are not used.
extern const std::array<PpRecordLayout, kPpOpcodeCount> kPpLayouts;

constexpr std::size_t kPpCommonSize = 10;  // opcode, slot, rectangle
constexpr std::size_t kPpLengthOffset = 10;
constexpr std::size_t kPpPointsOffset = 12;
constexpr std::size_t kPpInlinePolygonPenOffset = 12;
constexpr std::size_t kPpInlinePolygonPointsOffset = 14;
constexpr std::size_t kPpTextCharsOffset = 12;
constexpr std::size_t kPpRotatedTextCharsOffset = 44;
constexpr std::size_t kPpFilledPenOffset = 10;        // records 20, 22, 30
constexpr std::size_t kPpBlockPenOffset = 10;         // record 14
constexpr std::size_t kPpHandleOffset = 12;           // records 14, 17
constexpr std::size_t kPpArcPointsOffset = 10;        // records 31, 32
constexpr std::size_t kPpArcCloseOffset = 18;         // record 32
constexpr std::size_t kPpFilledArcPointsOffset = 18;  // record 33
constexpr std::size_t kPpFilledArcCloseOffset = 26;
constexpr std::size_t kPpFilledArcPenOffset = 28;
constexpr std::size_t kPpMarkValueOffset = 12;
constexpr std::size_t kPpMarkCountOffset = 14;
constexpr std::size_t kPpMarkRoutineOffset = 16;
constexpr std::size_t kPpMarkDataOffset = 24;
constexpr std::size_t kPpContinueSize = 14;
// Rotated text (record 3): the angle in degrees (counter-clockwise), the
// origin of the text cell, the width it is spread over, its height, and the
// four corners of the turned cell (top-left, top-right, bottom-right,
// bottom-left); the rest of the header is zero.
constexpr std::size_t kPpRotatedAngleOffset = 12;
constexpr std::size_t kPpRotatedOriginOffset = 14;
constexpr std::size_t kPpRotatedWidthOffset = 18;
constexpr std::size_t kPpRotatedHeightOffset = 20;
constexpr std::size_t kPpRotatedCornersOffset = 22;
constexpr std::size_t kPpRotatedHeaderSize = kPpRotatedTextCharsOffset - kPpTextCharsOffset;
// Text definition (record 37) and the 16-byte text state of the text-state
// slots: font index, expansion factor, spacing, colour, font slot.
constexpr std::size_t kPpTextDefStateOffset = 2;
constexpr std::size_t kPpTextDefFontOffset = 18;
constexpr std::size_t kPpTextDefColourOffset = 78;
constexpr std::size_t kPpTextStateSize = 16;

// Close type of closed arcs, as the metafile gives it.
constexpr int16_t kPpClosePie = 0;
constexpr int16_t kPpCloseChord = 1;

// Picture header (record 35) field offsets.
constexpr std::size_t kPpHeaderSize = 68;
constexpr std::size_t kPpHeaderRectOffset = 2;
constexpr std::size_t kPpHeaderBackgroundOffset = 10;  // flag, red, green, blue
constexpr std::size_t kPpHeaderForegroundOffset = 14;  // red, green, blue
constexpr std::size_t kPpHeaderLineWidthOffset = 18;
constexpr std::size_t kPpHeaderNumberOffset = 20;
constexpr std::size_t kPpHeaderUsedOffset = 22;     // 4 x uint32
constexpr std::size_t kPpHeaderBlocksOffset = 38;   // blocks in use minus one
constexpr std::size_t kPpHeaderHandlesOffset = 40;  // blocks 1-3, 8 bytes each
constexpr std::size_t kPpHeaderOptionsOffset = 66;  // after two zero bytes

constexpr int kPpMaxBlocks = 4;

struct PpHeader {
  PpRect rect = {0, 0, 0, 0};
  std::array<uint8_t, 4> background = {0, 0, 0, 0};  // flag, red, green, blue
  std::array<uint8_t, 3> foreground = {0, 0, 0};
  int16_t maxLineWidth = 0;
  int16_t pictureNumber = 0;
  std::array<uint32_t, kPpMaxBlocks> used = {0, 0, 0, 0};
  uint16_t blocksMinusOne = 0;
  std::array<uint64_t, kPpMaxBlocks - 1> handles = {0, 0, 0};
  std::array<uint8_t, 2> options = {0, 0};
};

// Definitions carried by records 36, 38/39 and 40 (and held by the caches).
struct PpPenDef {
  int16_t style;  // GDI pen style (0 solid .. 4 dash-dot-dot, 5 null)
  int16_t width;
  uint32_t colour;  // red in the low byte
  friend bool operator==(const PpPenDef&, const PpPenDef&) = default;
};
struct PpBrushDef {
  int16_t style;  // GDI brush style: 0 solid, 1 hollow, 2 hatched
  uint32_t colour;
  int16_t hatch;
  friend bool operator==(const PpBrushDef&, const PpBrushDef&) = default;
};
struct PpMarkerDef {
  int16_t type;
  int16_t size;
  uint32_t colour;
  friend bool operator==(const PpMarkerDef&, const PpMarkerDef&) = default;
};

// The text state of a text-state slot and of record 37.
struct PpTextState {
  int16_t fontIndex;
  int32_t expansion;  // 16.16
  int32_t spacing;    // 16.16
  uint32_t colour;
  int16_t fontSlot;
  friend bool operator==(const PpTextState&, const PpTextState&) = default;
};
std::array<uint8_t, kPpTextStateSize> PpEncodeTextState(const PpTextState& state);
PpTextState PpDecodeTextState(std::span<const uint8_t> bytes);

// Little-endian field access inside one record or block. Reads outside the
// span give 0 and writes outside it do nothing, so a damaged record can
// produce wrong values but never touch memory beyond its block.
inline uint16_t PpGet16(std::span<const uint8_t> bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return 0;
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}
inline int16_t PpGetI16(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<int16_t>(PpGet16(bytes, offset));
}
uint32_t PpGet32(std::span<const uint8_t> bytes, std::size_t offset);
uint64_t PpGet64(std::span<const uint8_t> bytes, std::size_t offset);
inline void PpPut16(std::span<uint8_t> bytes, std::size_t offset, uint16_t value) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return;
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
void PpPut32(std::span<uint8_t> bytes, std::size_t offset, uint32_t value);
void PpPut64(std::span<uint8_t> bytes, std::size_t offset, uint64_t value);
inline PpRect PpGetRect(std::span<const uint8_t> bytes, std::size_t offset) {
  return {PpGetI16(bytes, offset), PpGetI16(bytes, offset + 2), PpGetI16(bytes, offset + 4),
          PpGetI16(bytes, offset + 6)};
}
inline void PpPutRect(std::span<uint8_t> bytes, std::size_t offset, const PpRect& rect) {
  PpPut16(bytes, offset, static_cast<uint16_t>(rect.left));
  PpPut16(bytes, offset + 2, static_cast<uint16_t>(rect.top));
  PpPut16(bytes, offset + 4, static_cast<uint16_t>(rect.right));
  PpPut16(bytes, offset + 6, static_cast<uint16_t>(rect.bottom));
}

// Size of the record at `offset` of a block whose first `used` bytes hold
// records; 0 when the record is unknown, truncated or has a bad length.
std::size_t PpRecordSizeAt(std::span<const uint8_t> block, std::size_t offset);

// Total size of a record with `payload` bytes after its fixed fields (the
// common fields and, for variable records, the length); 0 when the payload
// does not fit the opcode or the record would pass 65534 bytes.
std::size_t PpRecordSizeFor(uint8_t opcode, std::size_t payload);

// Number of bytes before the payload of a record of `opcode`.
std::size_t PpPayloadOffset(uint8_t opcode);

PpHeader PpDecodeHeader(std::span<const uint8_t> record);
void PpEncodeHeader(const PpHeader& header, std::span<uint8_t> record);

// Payloads of the definition records (the bytes after opcode and slot).
std::array<uint8_t, 8> PpEncodeBrushDef(const PpBrushDef& def);

// The pattern of a pattern brush (other producers' metafiles): device
// pixels, at most kPpMaxPatternSide a side, repeated from the device origin.
// It becomes the brush of slot 0 as a brush definition does.
constexpr int kPpMaxPatternSide = 96;
struct PpPatternDef {
  int16_t width = 0;
  int16_t height = 0;
  std::vector<uint32_t> colours;  // 0x00BBGGRR, rows top down
  friend bool operator==(const PpPatternDef&, const PpPatternDef&) = default;
};
// Record 43: the records after it are clipped to the rectangle, or not
// clipped (other producers' metafiles; a library page never clips).
struct PpClipDef {
  bool on = false;
  PpRect rect{};
  friend bool operator==(const PpClipDef&, const PpClipDef&) = default;
};
std::array<uint8_t, 10> PpEncodeClipDef(const PpClipDef& def);
PpClipDef PpDecodeClipDef(std::span<const uint8_t> record);

// Record 44: text of another producer's metafile that the byte text records
// cannot carry (characters beyond the Windows character set, letters
// stretched, sheared or stacked), drawn glyph by glyph in the font of its
// text-state slot. Each glyph is placed with its origin (the left end of its
// base line) where the record says; the matrix maps the glyph's outline, in
// pixels of the font's size with y downwards, to device units from that
// origin (xx, yx, xy, yy: x' = xx x + xy y, y' = yx x + yy y). The identity
// draws upright text; the rectangle bounds the whole run. A library page
// never holds one.
constexpr std::size_t kPpGlyphRunMatrixOffset = 12;
constexpr std::size_t kPpGlyphRunGlyphsOffset = 28;
constexpr std::size_t kPpGlyphSize = 8;
// Glyphs one record holds at most; longer texts take several records.
constexpr std::size_t kPpMaxRunGlyphs = 4096;
struct PpRunGlyph {
  uint32_t code = 0;  // Unicode
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const PpRunGlyph&, const PpRunGlyph&) = default;
};
struct PpGlyphRun {
  std::array<int32_t, 4> matrix = {0x10000, 0, 0, 0x10000};
  std::vector<PpRunGlyph> glyphs;
  friend bool operator==(const PpGlyphRun&, const PpGlyphRun&) = default;
};
// A glyph the face lacks is drawn as the outline of this box, in fractions
// of the font's size from the glyph's origin (left, top, right, bottom; y
// downwards), so that both players show where such characters stand.
constexpr double kPpMissingGlyphBox[4] = {0.1, -0.7, 0.9, 0.0};
// The payload of record 44 (from the matrix on).
std::vector<uint8_t> PpEncodeGlyphRun(const PpGlyphRun& run);
// Code points beyond Unicode read as U+FFFD; a trailing part glyph is
// ignored.
PpGlyphRun PpDecodeGlyphRun(std::span<const uint8_t> record);

// Record 45: a dash pattern of other producers' metafiles (LINE AND EDGE
// TYPE DEFINITION), in device units: dash, gap, dash, gap ... It belongs to
// the next line or edge pen definition record of the user style
// (kPenUserStyle), which always comes after it; such pens take no slot. At
// most kPpMaxDashes lengths, an even number of them, each dash at least 1.
constexpr std::size_t kPpMaxDashes = 16;
struct PpDashDef {
  std::vector<uint16_t> lengths;
  friend bool operator==(const PpDashDef&, const PpDashDef&) = default;
};
// The payload of record 45 (from its count on).
std::vector<uint8_t> PpEncodeDashDef(const PpDashDef& def);
// No lengths (a solid pen) when the record does not hold a valid pattern.
PpDashDef PpDecodeDashDef(std::span<const uint8_t> record);

// The payload of record 42 (from its width on).
std::vector<uint8_t> PpEncodePatternDef(const PpPatternDef& def);
// An empty pattern (width 0) when the record does not hold one.
PpPatternDef PpDecodePatternDef(std::span<const uint8_t> record);
std::array<uint8_t, 10> PpEncodePenDef(const PpPenDef& def);
std::array<uint8_t, 8> PpEncodeMarkerDef(const PpMarkerDef& def);
PpBrushDef PpDecodeBrushDef(std::span<const uint8_t> record);
PpPenDef PpDecodePenDef(std::span<const uint8_t> record);
PpMarkerDef PpDecodeMarkerDef(std::span<const uint8_t> record);

// Points as the records carry them, 4 bytes each.
std::vector<uint8_t> PpEncodePoints(std::span<const PpPoint> points);
// The points stored from `offset` to the end of the record; a trailing odd
// half point is ignored.
std::vector<PpPoint> PpDecodePoints(std::span<const uint8_t> record, std::size_t offset);

// The bounding rectangle of `points`, normalised; all zero for none.
PpRect PpBounds(std::span<const PpPoint> points);
