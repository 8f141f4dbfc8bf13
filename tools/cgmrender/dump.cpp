// Each line: ordinal, opcode name, slot byte, the rectangle (records below
// the definitions), then the values the record draws with. Colours print as
// #rrggbb, points as x,y.
#include "tools/cgmrender/dump.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "pagepict/ppformat.h"
#include "pagepict/pplogfont.h"

namespace {

using Record = std::span<const uint8_t>;
using Values = std::string (*)(Record record);

// Point lists are cut after this many points; the count is always given.
constexpr std::size_t kPointsShown = 16;

std::string Int(int v) { return std::to_string(v); }

// Takes the colour with red in the low byte, the COLORREF order, and prints red first: 0x00C08040
// becomes #4080c0. The masks hold each part to two digits, so the seven characters and the
// terminator exactly fill the buffer.
std::string Colour(uint32_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}

std::string PointText(int x, int y) { return Int(x) + "," + Int(y); }

// Decodes the whole list before cutting it, so the count is the true one even when the list is
// shortened: 20 points print points=20, sixteen pairs and an ellipsis, while exactly 16 print in
// full without one.
std::string Points(Record record, std::size_t offset) {
  const std::vector<PpPoint> points = PpDecodePoints(record, offset);
  std::string text = "points=" + Int(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size() && i < kPointsShown; ++i)
    text += " " + PointText(points[i].x, points[i].y);
  if (points.size() > kPointsShown) text += " ...";
  return text;
}

// The characters of a text record, quoted, with anything unprintable and the
// quote itself escaped.
std::string Characters(Record record, std::size_t offset) {
  // The sizes are unsigned, so a record that ends at or before the offset must be caught here; the
  // bare subtraction would wrap to a huge count and the loop would read past the record. Such a
  // record prints as an empty quoted text.
  std::size_t count = record.size() > offset ? record.size() - offset : 0;
  // Odd texts are padded with one zero byte to keep the length even.
  if (count > 0 && record.back() == 0) --count;
  std::string text = "text=\"";
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t c = record[offset + i];
    // The backslash is escaped along with the quote, so that a backslash in the output can only
    // begin an escape. Byte 0x22 prints as \x22 and byte 0xE9 as \xe9.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return text + "\"";
}

// For opcodes with no values of their own to show; DumpRecords takes the empty string to mean that
// nothing, not even a separating space, is to be added to the line.
std::string Nothing(Record) { return {}; }
std::string Text(Record r) { return Characters(r, kPpTextCharsOffset); }
std::string RotatedText(Record r) {
  return "angle=" + Int(PpGetI16(r, kPpRotatedAngleOffset)) + " " + Characters(r, kPpRotatedTextCharsOffset);
}
std::string PointsAt12(Record r) { return Points(r, kPpPointsOffset); }
std::string PenAt10(Record r) { return "pen=" + Int(r[kPpFilledPenOffset]); }

// The 64-bit handle is only tested for zero and its value is not printed.
std::string PolygonBlock(Record r) {
  return "pen=" + Int(r[kPpBlockPenOffset]) +
         (PpGet64(r, kPpHandleOffset) ? " points-block" : " no-points-block");
}

// Filled in by DumpRecords for the cell array records.
std::string CellArray(Record) { return {}; }

std::string Mark(Record r) {
  return "value=" + Int(PpGetI16(r, kPpMarkValueOffset)) + " data=" + Int(PpGetI16(r, kPpMarkCountOffset));
}

// Reads four consecutive signed 16-bit numbers: x and y of the start, then x and y of the end. The
// offset is a parameter because filled arcs keep these points at a different place from the other
// arcs.
std::string ArcEnds(Record r, std::size_t offset) {
  return "from=" + PointText(PpGetI16(r, offset), PpGetI16(r, offset + 2)) +
         " to=" + PointText(PpGetI16(r, offset + 4), PpGetI16(r, offset + 6));
}
std::string Arc(Record r) { return ArcEnds(r, kPpArcPointsOffset); }
std::string ClosedArc(Record r) {
  return ArcEnds(r, kPpArcPointsOffset) + " close=" + Int(PpGetI16(r, kPpArcCloseOffset));
}
std::string FilledArc(Record r) {
  return ArcEnds(r, kPpFilledArcPointsOffset) + " close=" + Int(PpGetI16(r, kPpFilledArcCloseOffset)) +
         " pen=" + Int(r[kPpFilledArcPenOffset]);
}

std::string InlinePolygon(Record r) {
  return "pen=" + Int(r[kPpInlinePolygonPenOffset]) + " " + Points(r, kPpInlinePolygonPointsOffset);
}

std::string Header(Record r) {
  const PpHeader h = PpDecodeHeader(r);
  // Both colours are packed with red lowest, as Colour expects, but the background's red is at
  // index 1 and the foreground's at index 0. The block count is stored less one, so a stored 0
  // prints as blocks=1.
  return "picture=" + Int(h.pictureNumber) +
         " background=" + Colour(h.background[1] | h.background[2] << 8 | h.background[3] << 16) +
         " foreground=" + Colour(h.foreground[0] | h.foreground[1] << 8 | h.foreground[2] << 16) +
         " max-line-width=" + Int(h.maxLineWidth) + " blocks=" + Int(h.blocksMinusOne + 1);
}

std::string BrushDef(Record r) {
  const PpBrushDef d = PpDecodeBrushDef(r);
  return "style=" + Int(d.style) + " colour=" + Colour(d.colour) + " hatch=" + Int(d.hatch);
}

std::string PatternDef(Record r) {
  const PpPatternDef d = PpDecodePatternDef(r);
  return "width=" + Int(d.width) + " height=" + Int(d.height);
}

std::string DashDef(Record r) {
  const PpDashDef d = PpDecodeDashDef(r);
  if (d.lengths.empty()) return "none";
  std::string out = "lengths=";
  // The comma goes before every length but the first, so 4 and 2 print as lengths=4,2.
  for (std::size_t i = 0; i < d.lengths.size(); ++i) out += (i ? "," : "") + Int(d.lengths[i]);
  return out;
}

std::string Clip(Record r) {
  const PpClipDef d = PpDecodeClipDef(r);
  if (!d.on) return "off";
  return "rect=" + Int(d.rect.left) + "," + Int(d.rect.top) + "," + Int(d.rect.right) + "," + Int(d.rect.bottom);
}

std::string PenDef(Record r) {
  const PpPenDef d = PpDecodePenDef(r);
  return "style=" + Int(d.style) + " width=" + Int(d.width) + " colour=" + Colour(d.colour);
}

std::string MarkerDef(Record r) {
  const PpMarkerDef d = PpDecodeMarkerDef(r);
  return "type=" + Int(d.type) + " size=" + Int(d.size) + " colour=" + Colour(d.colour);
}

// The text definition carries a Windows logical font after the text state;
// its height and face name say which font the text records use.
std::string TextDef(Record r) {
  // subspan must not start beyond the end of the span. Clamping the offset gives the decoder an
  // empty span when the record is too short to reach that part.
  const PpTextState state = PpDecodeTextState(r.subspan(std::min(r.size(), kPpTextDefStateOffset)));
  const PpLogFont font = PpDecodeLogFont(r.subspan(std::min(r.size(), kPpTextDefFontOffset)));
  // The face name is appended as a C string, so the decoded array has to contain a terminating
  // zero.
  return "font-index=" + Int(state.fontIndex) + " height=" + Int(font.height) + " face=\"" + font.face.data() +
         "\" colour=" + Colour(PpGet32(r, kPpTextDefColourOffset));
}

// A glyph run: its rectangle, the glyph matrix (16.16 as decimals), the
// characters (beyond ASCII as \u{...}) and the glyphs' origins.
std::string GlyphRun(Record r) {
  // The rectangle follows the opcode and slot bytes. It is printed here because this opcode is
  // numbered above the definitions, where DumpRecords adds no rectangle itself.
  const PpRect rect = PpGetRect(r, 2);
  const PpGlyphRun run = PpDecodeGlyphRun(r);
  std::string text = "rect=" + PointText(rect.left, rect.top) + "," + PointText(rect.right, rect.bottom) + " matrix=";
  for (std::size_t i = 0; i < run.matrix.size(); ++i) {
    char number[24];
    // Dividing by 65536.0 turns 16.16 fixed point into a decimal with four significant digits:
    // 98304 prints as 1.5.
    std::snprintf(number, sizeof number, "%s%.4g", i ? "," : "", run.matrix[i] / 65536.0);
    text += number;
  }
  text += " text=\"";
  for (const PpRunGlyph& g : run.glyphs) {
    if (g.code >= 0x20 && g.code < 0x7F && g.code != '"' && g.code != '\\') {
      text += static_cast<char>(g.code);
    } else {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(g.code));
      text += escaped;
    }
  }
  text += "\" glyphs=" + Int(static_cast<int>(run.glyphs.size()));
  // Only the origins are cut at the limit; the text above always shows every glyph of the run.
  for (std::size_t i = 0; i < run.glyphs.size() && i < kPointsShown; ++i)
    text += " " + PointText(run.glyphs[i].x, run.glyphs[i].y);
  if (run.glyphs.size() > kPointsShown) text += " ...";
  return text;
}

// The printed name of an opcode and the function that formats its values from the whole record,
// opcode byte included.
struct OpcodeInfo {
  const char* name;
  Values values;
};

// The position in the table is the opcode, so a row out of order would mislabel records without
// any error. Too few rows would still compile, leaving null function pointers at the end for
// DumpRecords to call.
constexpr std::array<OpcodeInfo, kPpOpcodeCount> kOpcodes = {{
    {"end", Nothing},                    // 0
    {"text", Text},                      // 1
    {"unused-2", Nothing},               // 2
    {"rotated-text", RotatedText},       // 3
    {"polyline", PointsAt12},            // 4
    {"unused-5", Nothing},               // 5
    {"no-draw-6", Nothing},              // 6
    {"segment-left", Nothing},           // 7
    {"segment-top", Nothing},            // 8
    {"segment-diagonal", Nothing},       // 9
    {"segment-anti-diagonal", Nothing},  // 10
    {"disjoint-polyline", PointsAt12},   // 11
    {"polymarker", PointsAt12},          // 12
    {"polygon-outline", PointsAt12},     // 13
    {"polygon-block", PolygonBlock},     // 14
    {"no-draw-15", Nothing},             // 15
    {"no-draw-16", Nothing},             // 16
    {"cell-array", CellArray},           // 17
    {"mark", Mark},                      // 18
    {"rectangle-outline", Nothing},      // 19
    {"rectangle-filled", PenAt10},       // 20
    {"circle-outline", Nothing},         // 21
    {"circle-filled", PenAt10},          // 22
    {"reserved-23", Nothing},            // 23
    {"reserved-24", Nothing},            // 24
    {"reserved-25", Nothing},            // 25
    {"reserved-26", Nothing},            // 26
    {"reserved-27", Nothing},            // 27
    {"reserved-28", Nothing},            // 28
    {"ellipse-outline", Nothing},        // 29
    {"ellipse-filled", PenAt10},         // 30
    {"arc", Arc},                        // 31
    {"closed-arc-outline", ClosedArc},   // 32
    {"closed-arc-filled", FilledArc},    // 33
    {"polygon", InlinePolygon},          // 34
    {"header", Header},                  // 35
    {"brush-def", BrushDef},             // 36
    {"text-def", TextDef},               // 37
    {"line-pen-def", PenDef},            // 38
    {"edge-pen-def", PenDef},            // 39
    {"marker-def", MarkerDef},           // 40
    {"continue", Nothing},               // 41
    {"pattern-def", PatternDef},         // 42
    {"clip", Clip},                      // 43
    {"glyph-run", GlyphRun},             // 44
    {"dash-def", DashDef},               // 45
}};

}  // namespace

// Prints one line for each record the walk hands over and returns true only if the last of them
// was the end record. A walk that yields no record returns false.
bool DumpRecords(const PpRecordWalker& walk, const CellBitmapSize& cellSize, std::FILE* out) {
  bool ended = false;
  walk([&](int ordinal, Record bytes) {
    const uint8_t opcode = bytes[0];
    // The walk only hands over records of known size, so the opcode indexes
    // the table.
    const OpcodeInfo& info = kOpcodes[opcode];
    std::string line = Int(ordinal) + " " + info.name + " slot=" + Int(bytes[1]);
    if (opcode < kPpFirstDefinition) {
      const PpRect rect = PpGetRect(bytes, 2);
      line += " rect=" + PointText(rect.left, rect.top) + "," + PointText(rect.right, rect.bottom);
    }
    std::string values = info.values(bytes);
    // The table's function sees only the record, while the bitmap's size has to be looked up by
    // its handle through cellSize. The result therefore replaces the empty string from CellArray:
    // a size of 64 by 32 prints as bitmap=64x32, and no size as no-bitmap.
    if (opcode == kPpCellArray) {
      const auto size = cellSize(PpGet64(bytes, kPpHandleOffset));
      values = size ? "bitmap=" + Int(size->first) + "x" + Int(size->second) : "no-bitmap";
    }
    if (!values.empty()) line += " " + values;
    std::fprintf(out, "%s\n", line.c_str());
    // Assigned anew for each record rather than latched, so a record after the end record sets it
    // back to false.
    ended = opcode == kPpEnd;
    return false;
  });
  return ended;
}
