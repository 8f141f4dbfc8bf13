// Where the display pass writes a page picture: the Win32 builder of
// moveable global blocks (ppstore.h) or the native record buffer
// (ppbuffer.h). Both take the same records, so one display pass serves both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pagepict/ppformat.h"

// Status of an appending element: 0 done, 2 failed (the element fails).
constexpr int kPpOk = 0;
constexpr int kPpFailed = 2;
// Error codes of the diagnostic trace.
constexpr int kPpBadMem = -3;
constexpr int kPpNoMemory = -1;

// How the Win32 builder's blocks grow; the native buffer keeps the same
// budget.
constexpr std::size_t kPpFirstBlockSize = 4096 + 2;
constexpr std::size_t kPpNextBlockSize = 1024;
constexpr std::size_t kPpGrowthSlack = 8192;
constexpr std::size_t kPpBlockLimit = 64000;
// The block limit of pictures that are not a library's pages, whose four
// blocks may then hold as much as a picture is allowed to cost.
constexpr std::size_t kPpLargeBlockLimit = std::size_t{16} << 20;

class PpSink {
 public:
  virtual ~PpSink() = default;

  // False when the picture could not even be started.
  virtual bool ok() const = 0;
  // Error code of the last failure (kPpBadMem, kPpNoMemory), 0 if none.
  virtual int lastError() const = 0;
  // Writes a record: the common fields (with `rect`, normalised, unless the
  // opcode is a definition), the length of a variable record, then
  // `payload`. Returns kPpOk or kPpFailed.
  virtual int Append(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload) = 0;
  // Where the last record written lies, for Patch.
  virtual uint32_t LastRecord() const = 0;
  // Overwrites `bytes` at `offset` of the record at `where`; false when that
  // is not a record of this picture or the bytes pass its end.
  virtual bool Patch(uint32_t where, std::size_t offset, std::span<const uint8_t> bytes) = 0;
  // Header fields the display pass sets while it reads the picture.
  virtual void SetPictureRect(const PpRect& rect) = 0;
  virtual void SetColours(const std::array<uint8_t, 4>& background, const std::array<uint8_t, 3>& foreground) = 0;
  // Keeps the largest line width seen, which widens the player's clip test.
  virtual void NoteLineWidth(int16_t width) = 0;
  // Writes the end record. Returns the picture's size in bytes, 0 on failure.
  virtual std::size_t End() = 0;
};
