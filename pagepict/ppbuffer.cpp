/*
 * Builds a page picture as one vector of consecutive records, with the header first and the end
 * record last. Each record's size is charged against simulated block sizes before a byte is
 * written, so a refused record leaves the vector unchanged. Ending the picture writes its total
 * size into the header and bars further appends. Points blocks and bitmaps live in vectors of
 * their own, reached through references, and the walk steps through the bytes by each record's
 * computed size.
 */
#include "pagepict/ppbuffer.h"

#include <algorithm>

namespace {

// Room the Win32 builder keeps free after every record for a continuation.
constexpr std::size_t kReserve = kPpContinueSize;

PpRect Normalised(const PpRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

}  // namespace

bool PpMonoBitmap::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // Rows are padded to whole words: a width of 17 gives 4 bytes a row, so pixel (9, 1) is bit 6 of
  // byte 5. Positions outside the bitmap or its data read as clear.
  const std::size_t stride = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
  const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8;
  return at < bits.size() && ((bits[at] >> (7 - x % 8)) & 1) != 0;
}

PpBuffer::PpBuffer(int16_t pictureNumber, uint16_t options)
    : bytes_(kPpHeaderSize), blockSize_(kPpFirstBlockSize), blockUsed_(kPpHeaderSize) {
  PpHeader header;
  header.pictureNumber = pictureNumber;
  header.options = {static_cast<uint8_t>(options), static_cast<uint8_t>(options >> 8)};
  // Counts the header alone until End stores the full size.
  header.used[0] = kPpHeaderSize;
  PpEncodeHeader(header, bytes_);
}

// The Win32 builder grows its current block by the record and some slack,
// and past its limit (64000 bytes for a library's page) closes it and
// starts the next, up to four blocks.
bool PpBuffer::Charge(std::size_t size) {
  const std::size_t needed = size + kReserve;
  for (;;) {
    // The 2 bytes and the reserve stay free in the block after each charge, which also keeps this
    // unsigned subtraction from wrapping.
    if (blockSize_ - 2 - blockUsed_ >= needed) break;
    std::size_t grown = blockSize_ + needed + kPpGrowthSlack;
    // With the larger limit a block at least doubles, up to that limit, unless the record needs
    // more.
    if (blockLimit_ > kPpBlockLimit) grown = std::max(grown, std::min(2 * blockSize_, blockLimit_));
    // In an empty block the slack is given up before the record is: the size becomes just what the
    // record, the reserve and the 2 bytes take.
    if (grown > blockLimit_ && blockUsed_ == 0) grown = blockUsed_ + needed + 2;
    if (grown <= blockLimit_) {
      blockSize_ = grown;
      break;
    }
    // A record that does not fit an empty block would not fit the next one either.
    if (blockUsed_ == 0 || block_ + 1 >= kPpMaxBlocks) {
      lastError_ = kPpNoMemory;
      return false;
    }
    ++block_;
    blockSize_ = kPpNextBlockSize;
    blockUsed_ = 0;
  }
  blockUsed_ += size;
  return true;
}

int PpBuffer::Append(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload) {
  // The end record is written by End and the header by the constructor; continuation records have
  // no place in a single vector.
  if (ended_ || opcode == kPpEnd || opcode == kPpHeader || opcode == kPpContinue) return kPpFailed;
  const std::size_t size = PpRecordSizeFor(opcode, payload.size());
  if (size == 0 || !Charge(size)) return kPpFailed;
  const std::size_t at = bytes_.size();
  // This may move the bytes, so `payload` must not be a view of bytes(), and spans taken earlier
  // become invalid. The zero fill covers whatever the payload does not reach.
  bytes_.resize(at + size, 0);
  const std::span<uint8_t> record = std::span(bytes_).subspan(at, size);
  record[0] = opcode;
  record[1] = slot;
  // Definition records carry no rectangle, so `rect` is ignored for them.
  if (opcode < kPpFirstDefinition) PpPutRect(record, 2, Normalised(rect));
  if (kPpLayouts[opcode].kind == PpSizeKind::kVariable)
    PpPut16(record, kPpLengthOffset, static_cast<uint16_t>(size));
  std::copy(payload.begin(), payload.end(), record.begin() + static_cast<std::ptrdiff_t>(PpPayloadOffset(opcode)));
  lastRecord_ = static_cast<uint32_t>(at);
  return kPpOk;
}

bool PpBuffer::Patch(uint32_t where, std::size_t offset, std::span<const uint8_t> bytes) {
  if (where < kPpHeaderSize || where >= bytes_.size()) return false;
  // The size is read from the bytes at `where`, which must therefore be the start of a record, as
  // LastRecord gives it. `offset` counts from the opcode byte, and a patch cannot run into the
  // next record.
  const std::size_t size = PpRecordSizeAt(bytes_, where);
  if (size == 0 || offset + bytes.size() > size) return false;
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(where + offset));
  return true;
}

void PpBuffer::UpdateHeader(const std::function<void(PpHeader&)>& change) {
  PpHeader header = PpDecodeHeader(bytes_);
  change(header);
  PpEncodeHeader(header, bytes_);
}

void PpBuffer::SetPictureRect(const PpRect& rect) {
  UpdateHeader([&](PpHeader& h) { h.rect = Normalised(rect); });
}

void PpBuffer::SetColours(const std::array<uint8_t, 4>& background, const std::array<uint8_t, 3>& foreground) {
  UpdateHeader([&](PpHeader& h) {
    h.background = background;
    h.foreground = foreground;
  });
}

void PpBuffer::NoteLineWidth(int16_t width) {
  // Most lines are no wider than one before them: the header is only
  // rewritten when the widest grows.
  if (width <= PpGetI16(bytes_, kPpHeaderLineWidthOffset)) return;
  UpdateHeader([&](PpHeader& h) { h.maxLineWidth = std::max(h.maxLineWidth, width); });
}

std::size_t PpBuffer::End() {
  if (ended_ || !Charge(kPpCommonSize)) return 0;
  const std::size_t at = bytes_.size();
  bytes_.resize(at + kPpCommonSize, 0);
  // The opcode and slot bytes keep the zeros of the resize; only the rectangle is written.
  PpPutRect(std::span(bytes_).subspan(at), 2, kPpEverywhere);
  ended_ = true;
  UpdateHeader([&](PpHeader& h) { h.used[0] = static_cast<uint32_t>(bytes_.size()); });
  return bytes_.size();
}

uint64_t PpBuffer::AddPointsBlock(std::span<const uint8_t> block) {
  blocks_.emplace_back(block.begin(), block.end());
  return blocks_.size();
}

uint64_t PpBuffer::AddBitmap(PpMonoBitmap bitmap) {
  bitmaps_.push_back(std::move(bitmap));
  return bitmaps_.size();
}

// Reference 0 names nothing. The pointer holds only until the next AddPointsBlock, which may move
// the elements; Bitmap and AddBitmap behave alike.
const std::vector<uint8_t>* PpBuffer::PointsBlock(uint64_t reference) const {
  return reference >= 1 && reference <= blocks_.size() ? &blocks_[reference - 1] : nullptr;
}

const PpMonoBitmap* PpBuffer::Bitmap(uint64_t reference) const {
  return reference >= 1 && reference <= bitmaps_.size() ? &bitmaps_[reference - 1] : nullptr;
}

bool PpBufferWalk(std::span<const uint8_t> records,
                  const std::function<bool(int ordinal, std::span<const uint8_t> record)>& visit) {
  int ordinal = 0;
  for (std::size_t offset = 0; offset < records.size();) {
    const std::size_t n = PpRecordSizeAt(records, offset);
    // A size of zero would keep the loop at the same offset forever.
    if (n == 0) return false;
    const uint8_t opcode = records[offset];
    if (opcode == kPpContinue) return false;
    // The end record is visited too. The result is true both there and when the visitor stops
    // early, so a caller that must tell them apart has to note it in the visitor.
    if (visit(ordinal, records.subspan(offset, n)) || opcode == kPpEnd) return true;
    ++ordinal;
    offset += n;
  }
  return false;
}
