// The part of the display pass's output that only writes records: the
// picture header, plain records, text records and their placement. The GDI
// object caches, text measuring and the memory that polygon points and cell
// bitmaps live in differ between the Win32 and the native build; they stay
// with the subclasses.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "cgmint/drawout.h"
#include "pagepict/ppsink.h"

namespace cgm {

class RecordOutput : public DrawOutput {
 public:
  explicit RecordOutput(PpSink& sink) : sink_(sink) {}

  // True once the end record was written.
  bool ended() const { return ended_; }

  bool pictureBegin(CgmState& st) override;
  void pictureRectangle(const CgmState& st) override;
  void background(const CgmState& st) override;
  bool pictureEnd(CgmState&) override;
  void noteLineWidth(int16_t width) override { sink_.NoteLineWidth(width); }
  bool clipsInPlayer() const override { return true; }
  void placeText(uint8_t opcode, const TextPiece& piece, std::optional<TextRotation> rotation) override;

 protected:
  PpSink& sink() { return sink_; }
  bool addRecord(uint8_t opcode, uint8_t slot, const DevRect& rect, std::span<const uint8_t> payload) override;
  bool addText(uint8_t opcode, uint8_t slot, std::span<const uint8_t> payload, uint32_t& where) override;
  // Records 14 and 17: `first` (the pen slot of record 14) and the 8-byte
  // reference to the points block or bitmap.
  bool addReferenceRecord(uint8_t opcode, uint8_t slot, uint8_t first, const DevRect& rect, uint64_t reference);

 private:
  // Writes a glyph run's rectangle and glyph origins into its records.
  void placeRun(const TextPiece& piece);

  PpSink& sink_;
  bool ended_ = false;
};

}  // namespace cgm
