/*
 * Builds a page picture record by record in a chain of moveable global blocks and walks the
 * finished chain back. Append passes through MakeRoom, which grows the current block or chains a
 * new one, and then Write, which stores the record and moves the used size on. UpdateHeader copies
 * used sizes, block handles and picture fields into the header in block 0, the only thing PpWalk
 * relies on to find its way. End must come last, since it closes the chain and trims the blocks.
 */
#include "pagepict/ppstore.h"

#include <algorithm>
#include <cstring>

#include "src/winutil.h"

namespace {

// A failed lock gives an empty span, so the size is not applied to a null pointer.
std::span<uint8_t> Bytes(const GlobalLockPtr<uint8_t>& lock, std::size_t size) {
  return lock ? std::span<uint8_t>(lock.get(), size) : std::span<uint8_t>();
}

PpRect Normalised(const PpRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

// Room a block must keep free after every record, so that a continuation
// record can always close it.
constexpr std::size_t kReserve = kPpContinueSize;
// Where a record lies (LastRecord): its block in the top two bits, its
// offset, below any block limit, in the rest.
constexpr int kRecordBlockShift = 30;
// Four blocks need two bits, and the large limit of 16777216 bytes stays well below the 1073741824
// offsets that 30 bits can hold.
static_assert(kPpMaxBlocks <= 4 && kPpLargeBlockLimit < (std::size_t{1} << kRecordBlockShift));

}  // namespace

// The guard sits at the end of what GlobalSize reports, which can be more than was asked for, so
// writer and checker must both measure the block this way.
bool PpGuardOk(HGLOBAL block) {
  const std::size_t size = block ? GlobalSize(block) : 0;
  if (size < 2) return false;
  GlobalLockPtr<uint8_t> lock(block);
  return lock && PpGet16(Bytes(lock, size), size - 2) == kPpGuard;
}

void PpWriteGuard(HGLOBAL block) {
  const std::size_t size = block ? GlobalSize(block) : 0;
  if (size < 2) return;
  GlobalLockPtr<uint8_t> lock(block);
  PpPut16(Bytes(lock, size), size - 2, kPpGuard);
}

// blocks_[0] is set only at the very end, so ok() stays false after any early return. Only a block
// allocated here is freed on failure; a handle passed in remains the caller's.
PpBuilder::PpBuilder(HGLOBAL handle, int16_t pictureNumber, uint16_t options) {
  HGLOBAL block = handle ? GlobalReAlloc(handle, kPpFirstBlockSize, GMEM_MOVEABLE | GMEM_ZEROINIT)
                         : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPpFirstBlockSize);
  if (!block) {
    lastError_ = kPpNoMemory;
    return;
  }
  const std::size_t size = GlobalSize(block);
  {
    GlobalLockPtr<uint8_t> lock(block);
    if (!lock || size < kPpHeaderSize + kReserve + 2) {
      if (!handle) GlobalFree(block);
      lastError_ = kPpNoMemory;
      return;
    }
    // A reused handle still holds the previous picture's bytes.
    std::memset(lock.get(), 0, size);
    PpHeader header;
    header.pictureNumber = pictureNumber;
    header.options = {static_cast<uint8_t>(options), static_cast<uint8_t>(options >> 8)};
    header.used[0] = kPpHeaderSize;
    PpEncodeHeader(header, Bytes(lock, size));
  }
  // Has to follow the clearing above, which would wipe the guard word out.
  PpWriteGuard(block);
  blocks_[0] = block;
  sizes_[0] = size;
  used_[0] = kPpHeaderSize;
}

int PpBuilder::Fail(int error) {
  lastError_ = error;
  return kPpFailed;
}

// Decodes the whole header, lets `change` edit it and encodes it back. If block 0 cannot be locked
// the change is dropped without an error.
void PpBuilder::UpdateHeader(const std::function<void(PpHeader&)>& change) {
  GlobalLockPtr<uint8_t> lock(blocks_[0]);
  if (!lock) return;
  const std::span<uint8_t> bytes = Bytes(lock, sizes_[0]);
  PpHeader header = PpDecodeHeader(bytes);
  change(header);
  PpEncodeHeader(header, bytes);
}

// Serves both growth and the final trimming. When reallocation fails the old block stays valid and
// the arrays still describe it. The handle may change, so for chained blocks the header's copy is
// renewed too.
bool PpBuilder::Resize(int block, std::size_t size) {
  HGLOBAL grown = GlobalReAlloc(blocks_[block], size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) {
    lastError_ = kPpNoMemory;
    return false;
  }
  blocks_[block] = grown;
  sizes_[block] = GlobalSize(grown);
  PpWriteGuard(grown);
  if (block > 0) {
    UpdateHeader([&](PpHeader& h) {
      h.handles[static_cast<std::size_t>(block - 1)] = reinterpret_cast<uintptr_t>(grown);
    });
  }
  return true;
}

// The next block is allocated before the continuation record is written, so running out of memory
// leaves the current block open and unchanged.
bool PpBuilder::Chain() {
  if (current_ + 1 >= kPpMaxBlocks) {
    lastError_ = kPpNoMemory;
    return false;
  }
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPpNextBlockSize);
  if (!next) {
    lastError_ = kPpNoMemory;
    return false;
  }
  PpWriteGuard(next);
  // The reserve kept after every record guarantees the continuation fits.
  Write(kPpContinue, 0, kPpEverywhere, {}, kPpContinueSize);
  // Moves on only now, because Write puts its record into the block current_ names.
  const int index = ++current_;
  blocks_[index] = next;
  sizes_[index] = GlobalSize(next);
  used_[index] = 0;
  UpdateHeader([&](PpHeader& h) {
    h.blocksMinusOne = static_cast<uint16_t>(index);
    h.handles[static_cast<std::size_t>(index - 1)] = reinterpret_cast<uintptr_t>(next);
  });
  return true;
}

// Loops until the current block has room for the record plus the reserve. With the normal limit, a
// 56000-byte block needing 100 more would grow to 64292, over 64000, so a new block is chained and
// the test runs again there.
bool PpBuilder::MakeRoom(std::size_t size) {
  const std::size_t needed = size + kReserve;
  for (;;) {
    const int b = current_;
    if (sizes_[b] - 2 - used_[b] >= needed) return true;
    // A wrong guard means something wrote past this block: stop before the
    // damage spreads into a reallocated copy.
    if (!PpGuardOk(blocks_[b])) {
      lastError_ = kPpBadMem;
      return false;
    }
    std::size_t grown = sizes_[b] + needed + kPpGrowthSlack;
    // Large blocks grow by doubling, or each record would copy the block.
    if (blockLimit_ > kPpBlockLimit) grown = std::max(grown, std::min(2 * sizes_[b], blockLimit_));
    // An empty block can take a big record by giving up the slack: a need of 60000 in a 1024-byte
    // block would grow to 69216, but 60002 still fits the limit.
    if (grown > blockLimit_ && used_[b] == 0) grown = used_[b] + needed + 2;
    if (grown <= blockLimit_) return Resize(b, grown);
    // Chaining from an empty block would gain nothing, so a record too big for one is refused.
    if (used_[b] == 0 || !Chain()) {
      if (lastError_ == 0) lastError_ = kPpNoMemory;
      return false;
    }
  }
}

void PpBuilder::Write(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload,
                      std::size_t size) {
  const int b = current_;
  GlobalLockPtr<uint8_t> lock(blocks_[b]);
  if (!lock) return;
  const std::span<uint8_t> record = Bytes(lock, sizes_[b]).subspan(used_[b], size);
  // The free room may still hold the guard word from before the block grew; zeroing also leaves
  // gaps between fields defined.
  std::fill(record.begin(), record.end(), uint8_t{0});
  record[0] = opcode;
  record[1] = slot;
  // Block 2, offset 5000 becomes 2147488648, which Patch splits back into 2 and 5000.
  lastRecord_ = (static_cast<uint32_t>(b) << kRecordBlockShift) | static_cast<uint32_t>(used_[b]);
  if (opcode < kPpFirstDefinition) PpPutRect(record, 2, Normalised(rect));
  if (kPpLayouts[opcode].kind == PpSizeKind::kVariable)
    PpPut16(record, kPpLengthOffset, static_cast<uint16_t>(size));
  std::copy(payload.begin(), payload.end(),
            record.begin() + static_cast<std::ptrdiff_t>(PpPayloadOffset(opcode)));
  used_[b] += size;
  lock.unlock();
  // Publishes the record: PpWalk reads no further than this used size.
  UpdateHeader([&](PpHeader& h) { h.used[static_cast<std::size_t>(b)] = static_cast<uint32_t>(used_[b]); });
}

int PpBuilder::Append(uint8_t opcode, uint8_t slot, const PpRect& rect, std::span<const uint8_t> payload) {
  if (!ok()) return Fail(kPpNoMemory);
  // These records are written by the builder itself; a failure with error 0 marks a refused record
  // rather than a memory problem.
  if (opcode == kPpEnd || opcode == kPpHeader || opcode == kPpContinue) return Fail(0);
  const std::size_t size = PpRecordSizeFor(opcode, payload.size());
  if (size == 0) return Fail(0);
  if (!MakeRoom(size)) return kPpFailed;
  Write(opcode, slot, rect, payload, size);
  return kPpOk;
}

bool PpBuilder::Patch(uint32_t where, std::size_t offset, std::span<const uint8_t> bytes) {
  const auto b = static_cast<int>(where >> kRecordBlockShift);
  const std::size_t at = where & ((uint32_t{1} << kRecordBlockShift) - 1);
  if (b > current_ || at >= used_[b]) return false;
  GlobalLockPtr<uint8_t> lock(blocks_[b]);
  if (!lock) return false;
  // Limited to the used bytes, so free room is never taken for a record.
  const std::span<uint8_t> block = Bytes(lock, used_[b]);
  const std::size_t size = PpRecordSizeAt(block, at);
  if (size == 0 || offset + bytes.size() > size) return false;
  std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at + offset));
  return true;
}

void PpBuilder::SetPictureRect(const PpRect& rect) {
  UpdateHeader([&](PpHeader& h) { h.rect = Normalised(rect); });
}

void PpBuilder::SetColours(const std::array<uint8_t, 4>& background,
                           const std::array<uint8_t, 3>& foreground) {
  UpdateHeader([&](PpHeader& h) {
    h.background = background;
    h.foreground = foreground;
  });
}

void PpBuilder::NoteLineWidth(int16_t width) {
  // Most lines are no wider than one before them: the header is only
  // rewritten when the widest grows.
  if (width <= maxLineWidth_) return;
  maxLineWidth_ = width;
  UpdateHeader([&](PpHeader& h) { h.maxLineWidth = std::max(h.maxLineWidth, width); });
}

// Making room may itself chain a block, so the trimming loop starts afterwards. Used sizes of
// 60000 and 3000 give blocks of at least 60002 and 3002 bytes and a result of 63000, guards not
// counted.
std::size_t PpBuilder::End() {
  if (!ok() || !MakeRoom(kPpCommonSize)) return 0;
  Write(kPpEnd, 0, kPpEverywhere, {}, kPpCommonSize);
  std::size_t total = 0;
  for (int b = 0; b <= current_; ++b) {
    // Shrinking keeps two bytes for the guard word after the records.
    if (!Resize(b, used_[b] + 2)) return 0;
    total += used_[b];
  }
  return total;
}

// Also false when the block is too short or does not begin with a header record; `header` is then
// untouched.
bool PpReadHeader(HGLOBAL picture, PpHeader& header) {
  const std::size_t size = picture ? GlobalSize(picture) : 0;
  GlobalLockPtr<uint8_t> lock(picture);
  if (!lock || size < kPpHeaderSize || lock.get()[0] != kPpHeader) return false;
  header = PpDecodeHeader(Bytes(lock, size));
  return true;
}

HGLOBAL PpBlockHandle(HGLOBAL picture, const PpHeader& header, int index) {
  if (index == 0) return picture;
  if (index < 0 || index > header.blocksMinusOne || index >= kPpMaxBlocks) return nullptr;
  return reinterpret_cast<HGLOBAL>(
      static_cast<uintptr_t>(header.handles[static_cast<std::size_t>(index - 1)]));
}

// True when `visit` stopped the walk or the end record was reached. The header is decoded once at
// the start, so changes a visitor makes to it do not alter the route.
bool PpWalk(HGLOBAL picture, const std::function<bool(const PpRecordRef&)>& visit) {
  PpHeader header;
  if (!PpReadHeader(picture, header)) return false;
  int ordinal = 0;
  for (int b = 0; b <= header.blocksMinusOne && b < kPpMaxBlocks; ++b) {
    HGLOBAL block = PpBlockHandle(picture, header, b);
    const std::size_t size = block ? GlobalSize(block) : 0;
    GlobalLockPtr<uint8_t> lock(block);
    if (!lock) return false;
    // The header's used size is trusted only as far as the block reaches.
    const std::span<uint8_t> bytes =
        Bytes(lock, std::min<std::size_t>(size, header.used[static_cast<std::size_t>(b)]));
    bool continued = false;
    for (std::size_t offset = 0; offset < bytes.size();) {
      const std::size_t n = PpRecordSizeAt(bytes, offset);
      // A size of zero would also keep the loop at the same offset for ever.
      if (n == 0) return false;
      const uint8_t opcode = bytes[offset];
      if (opcode == kPpContinue) {
        continued = true;
        break;
      }
      // The visitor runs first, so it sees the end record too.
      if (visit({ordinal, b, offset, bytes.subspan(offset, n)}) || opcode == kPpEnd) return true;
      ++ordinal;
      offset += n;
    }
    // Records that run out with neither an end nor a continuation record mean a broken or
    // unfinished picture.
    if (!continued) return false;
  }
  return false;
}
