// A page picture built natively: the same records as the Win32 builder
// writes, kept in one byte vector, with the polygon points blocks and cell
// bitmaps that records 14 and 17 name held beside them (the record's 8-byte
// reference is the index of its block or bitmap plus one). Without global
// memory blocks the records need no continuation records; the Win32
// builder's block budget is still kept, so that a picture the Win32 build
// cannot hold is refused here too.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pagepict/ppsink.h"

// A one-bit bitmap as the cell arrays give it: rows of whole 16-bit words,
// most significant bit first; a set bit is a set cell.
struct PpMonoBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bits;
  // A colour cell array's pixels instead (0x00RRGGBB, row by row); the bits
  // are then empty.
  std::vector<uint32_t> colours;
  bool pixel(int32_t x, int32_t y) const;
};

class PpBuffer final : public PpSink {
 public:
  PpBuffer(int16_t pictureNumber, uint16_t options);
  // As PpBuilder::AllowLargeBlocks: the budget of a picture that is not a
  // library's page.
  void AllowLargeBlocks() { blockLimit_ = kPpLargeBlockLimit; }

  bool ok() const override { return true; }
  int lastError() const override { return lastError_; }
  int Append(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload) override;
  uint32_t LastRecord() const override { return lastRecord_; }
  bool Patch(uint32_t where, std::size_t offset, std::span<const uint8_t> bytes) override;
  void SetPictureRect(const PpRect& rect) override;
  void SetColours(const std::array<uint8_t, 4>& background, const std::array<uint8_t, 3>& foreground) override;
  void NoteLineWidth(int16_t width) override;
  std::size_t End() override;

  // The reference a record 14 or 17 carries for a block or bitmap added here.
  uint64_t AddPointsBlock(std::span<const uint8_t> block);
  uint64_t AddBitmap(PpMonoBitmap bitmap);
  // What a reference names; null for an unknown one.
  const std::vector<uint8_t>* PointsBlock(uint64_t reference) const;
  const PpMonoBitmap* Bitmap(uint64_t reference) const;

  PpHeader header() const { return PpDecodeHeader(bytes_); }
  bool ended() const { return ended_; }
  std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  bool Charge(std::size_t size);
  void UpdateHeader(const std::function<void(PpHeader&)>& change);

  std::vector<uint8_t> bytes_;
  std::vector<std::vector<uint8_t>> blocks_;
  std::vector<PpMonoBitmap> bitmaps_;
  // The Win32 builder's blocks as they would grow: allocated and used bytes.
  std::size_t blockSize_;
  std::size_t blockUsed_;
  std::size_t blockLimit_ = kPpBlockLimit;
  int block_ = 0;
  int lastError_ = 0;
  uint32_t lastRecord_ = 0;
  bool ended_ = false;
};

// Calls `visit` with the ordinal and bytes of every record from the header
// to the end record while it returns false. False when a record is
// malformed or the end record is missing.
bool PpBufferWalk(std::span<const uint8_t> records,
                  const std::function<bool(int ordinal, std::span<const uint8_t> record)>& visit);
