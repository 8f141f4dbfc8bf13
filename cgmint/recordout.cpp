/*
 * Writes the display pass's output into a record sink. A picture starts with its rectangle and
 * colours, records follow, and the end record closes it. Text takes two steps: addText appends it
 * with an empty rectangle and notes where it lies, and placeText later patches in the position
 * once it is known.
 */
#include "cgmint/recordout.h"

#include <algorithm>
#include <array>
#include <vector>

#include "cgmint/cgmerr.h"

namespace cgm {

namespace {
constexpr const char* kModule = "cgmint\\recordout";
}

bool RecordOutput::pictureBegin(CgmState& st) {
  DrawOutput::pictureBegin(st);
  // This also sends the colours, through background, so the header is complete before the sink's
  // state is tested.
  pictureRectangle(st);
  return sink_.ok();
}

void RecordOutput::pictureRectangle(const CgmState& st) {
  sink_.SetPictureRect(toRecord(st.map.picture));
  background(st);
}

void RecordOutput::background(const CgmState& st) {
  const ColourEntry& bg = st.cur.background;
  // Entry 1 of the colour table serves as the foreground colour.
  const ColourEntry& fg = st.cur.colours[1];
  sink_.SetColours({bg.flag, bg.red, bg.green, bg.blue}, {fg.red, fg.green, fg.blue});
  DrawOutput::background(st);
}

bool RecordOutput::pictureEnd(CgmState&) {
  ended_ = sink_.End() > 0;
  return ended_;
}

bool RecordOutput::addRecord(uint8_t opcode, uint8_t slot, const DevRect& rect, std::span<const uint8_t> payload) {
  if (sink_.Append(opcode, slot, toRecord(rect), payload) == kPpOk) return true;
  // Only a memory failure is traced here; other refusals by the sink just return false.
  if (sink_.lastError() == kPpBadMem) traceError(kModule, __LINE__, BAD_MEM);
  return false;
}

bool RecordOutput::addReferenceRecord(uint8_t opcode, uint8_t slot, uint8_t first, const DevRect& rect,
                                      uint64_t reference) {
  // The first slot, a zero byte, then the reference from offset 2, ten bytes in all.
  uint8_t payload[10] = {first, 0};
  PpPut64(payload, 2, reference);
  return addRecord(opcode, slot, rect, payload);
}

bool RecordOutput::addText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where) {
  // On failure `where` is left unchanged, so it must not be used for patching.
  if (!addRecord(opcode, slot, {0, 0, 0, 0}, payload)) return false;
  where = sink_.LastRecord();
  return true;
}

// Record k holds the codes from k * kPpMaxRunGlyphs on, and the last one may be shorter. The run
// must not list more records than its codes fill, or the count `to - from` would wrap. Every
// record gets the rectangle of the whole piece.
void RecordOutput::placeRun(const TextPiece& piece) {
  const GlyphRun& run = *piece.run;
  std::array<uint8_t, 8> rect{};
  PpPutRect(rect, 0, toRecord(piece.rect));
  std::vector<uint8_t> glyphs;
  for (std::size_t k = 0; k < run.records.size(); ++k) {
    const std::size_t from = k * kPpMaxRunGlyphs;
    const std::size_t to = std::min(from + kPpMaxRunGlyphs, run.codes.size());
    glyphs.assign((to - from) * kPpGlyphSize, 0);
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t at = (i - from) * kPpGlyphSize;
      // A glyph without an origin is put at the default point rather than read past the end.
      const PpPoint origin = toRecord(i < run.origins.size() ? run.origins[i] : DevPoint{});
      PpPut32(glyphs, at, run.codes[i]);
      PpPut16(glyphs, at + 4, static_cast<uint16_t>(origin.x));
      PpPut16(glyphs, at + 6, static_cast<uint16_t>(origin.y));
    }
    sink_.Patch(run.records[k], 2, rect);
    sink_.Patch(run.records[k], kPpGlyphRunGlyphsOffset, glyphs);
  }
}

void RecordOutput::placeText(uint8_t opcode, const TextPiece& piece, std::optional<TextRotation> rotation) {
  if (piece.run) {
    placeRun(piece);
    return;
  }
  std::array<uint8_t, 8> rect{};
  PpPutRect(rect, 0, toRecord(piece.rect));
  // The rectangle follows the opcode and slot bytes, hence offset 2.
  sink_.Patch(piece.record, 2, rect);
  if (opcode != kPpRotatedText || !rotation) return;
  std::array<uint8_t, kPpRotatedHeaderSize> header{};
  const auto put = [&](std::size_t at, int32_t v) {
    // The offsets count from the start of the record, but the header buffer starts at
    // kPpTextCharsOffset, so that is subtracted.
    PpPut16(header, at - kPpTextCharsOffset, static_cast<uint16_t>(std::clamp(v, -32767, 32767)));
  };
  put(kPpRotatedAngleOffset, rotation->degrees);
  put(kPpRotatedOriginOffset, piece.origin.x);
  put(kPpRotatedOriginOffset + 2, piece.origin.y);
  put(kPpRotatedWidthOffset, piece.width);
  put(kPpRotatedHeightOffset, piece.ascent + piece.descent);
  for (std::size_t i = 0; i < 4; ++i) {
    put(kPpRotatedCornersOffset + 4 * i, piece.corners[i].x);
    put(kPpRotatedCornersOffset + 4 * i + 2, piece.corners[i].y);
  }
  sink_.Patch(piece.record, kPpTextCharsOffset, header);
}

}  // namespace cgm
