// Storage of a page picture: its records live in one to four moveable
// global blocks. Block 0 is the page picture's own handle and starts with
// the picture header; each block ends with a guard word that shows whether a
// writer ran past its end; a block that would pass 64000 bytes is closed by
// a continuation record and the records go on in the next block.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "pagepict/ppformat.h"
#include "pagepict/ppsink.h"

constexpr uint16_t kPpGuard = 0xB00B;

// Builds one page picture. Every block it chains is recorded in the header
// at once, so the builder owns nothing: whoever holds the picture's handle
// frees it with PpFreePicture, whether or not building finished.
class PpBuilder final : public PpSink {
 public:
  // Starts a picture in `handle` (reallocated to the first block size) or,
  // when `handle` is null, in a new block. ok() is false when no block could
  // be had; a given handle is then left as it was.
  PpBuilder(HGLOBAL handle, int16_t pictureNumber, uint16_t options);
  PpBuilder(const PpBuilder&) = delete;
  PpBuilder& operator=(const PpBuilder&) = delete;

  bool ok() const override { return blocks_[0] != nullptr; }
  HGLOBAL handle() const { return blocks_[0]; }
  int blocksInUse() const { return current_ + 1; }
  // Lets each block grow to kPpLargeBlockLimit instead of kPpBlockLimit
  // (growing by doubling), for pictures of metafiles from other producers.
  void AllowLargeBlocks() { blockLimit_ = kPpLargeBlockLimit; }
  // Error code of the last failure (kPpBadMem, kPpNoMemory), 0 if none.
  int lastError() const override { return lastError_; }

  // Writes a record: the common fields (with `rect`, normalised, unless the
  // opcode is a definition), the length of a variable record, then
  // `payload`. Returns kPpOk, or kPpFailed when the record is malformed or
  // reserved to the builder, a guard word is wrong, memory is short or a
  // fifth block would be needed.
  int Append(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload) override;

  // Where the last record written lies, for Patch.
  uint32_t LastRecord() const override { return lastRecord_; }
  // Overwrites `bytes` at `offset` of the record at `where`; false when that
  // is not a record of this picture or the bytes pass its end.
  bool Patch(uint32_t where, std::size_t offset, std::span<const uint8_t> bytes) override;

  // Header fields the display pass sets while it reads the picture.
  void SetPictureRect(const PpRect& rect) override;
  void SetColours(const std::array<uint8_t, 4>& background, const std::array<uint8_t, 3>& foreground) override;
  // Keeps the largest line width seen, which widens the player's clip test.
  void NoteLineWidth(int16_t width) override;

  // Writes the end record and shrinks every block to its used size. Returns
  // the total used size of all blocks, or 0 on failure.
  std::size_t End() override;

 private:
  bool MakeRoom(std::size_t size);
  bool Resize(int block, std::size_t size);
  bool Chain();
  void Write(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload,
             std::size_t size);
  void UpdateHeader(const std::function<void(PpHeader&)>& change);
  int Fail(int error);

  HGLOBAL blocks_[kPpMaxBlocks] = {};
  std::size_t sizes_[kPpMaxBlocks] = {};
  std::size_t used_[kPpMaxBlocks] = {};
  int current_ = 0;
  std::size_t blockLimit_ = kPpBlockLimit;
  int lastError_ = 0;
  uint32_t lastRecord_ = 0;
  int16_t maxLineWidth_ = 0;  // as the header holds it
};

// One record met while walking a page picture.
struct PpRecordRef {
  int ordinal;  // header 0, continuation records not counted
  int block;
  std::size_t offset;
  std::span<uint8_t> bytes;  // the whole record, writable while the walk lasts
};

// Calls `visit` for every record from the header on, across blocks, while it
// returns false. Each block is locked only while its records are visited.
// Returns false for a null handle, a failed lock or a malformed block.
bool PpWalk(HGLOBAL picture, const std::function<bool(const PpRecordRef&)>& visit);

// Reads the header; false for a null or unlockable handle.
bool PpReadHeader(HGLOBAL picture, PpHeader& header);

// Handle of block `index` (0 = the picture itself); null when not in use.
HGLOBAL PpBlockHandle(HGLOBAL picture, const PpHeader& header, int index);

// Checks the guard word in the last two bytes of a block.
bool PpGuardOk(HGLOBAL block);
void PpWriteGuard(HGLOBAL block);
