// Mark records, enumeration and freeing of a finished page picture.
#include <algorithm>
#include <vector>

#include "pagepict/pagepict.h"
#include "pagepict/ppstore.h"
#include "src/winutil.h"

namespace {

// Extra room a mark's block grows by beyond the mark itself, so that the
// next end record and a few marks more fit without another reallocation.
constexpr std::size_t kMarkSlack = 36;
// A record's length is stored in 16 bits, so the data may take what is left of 65534, the largest
// even value, after the fields in front of it.
constexpr int kMaxMarkData = 65534 - static_cast<int>(kPpMarkDataOffset);

struct EndPosition {
  int block = -1;
  std::size_t offset = 0;
};

// Stops at the first end record. The offset counts from the start of its block, which is how
// PpAddMark uses it; block stays -1 when none is found.
EndPosition FindEnd(HGLOBAL picture) {
  EndPosition end;
  PpWalk(picture, [&](const PpRecordRef& r) {
    if (r.bytes[0] != kPpEnd) return false;
    end = {r.block, r.offset};
    return true;
  });
  return end;
}

std::vector<uint8_t> MarkPayload(int16_t value, const uint8_t* data, int count, PpMarkRoutine routine) {
  // The payload starts after the length field, at byte 12 of the record.
  constexpr std::size_t kBase = kPpLengthOffset + 2;
  // Offsets are defined from the start of the record, so kBase is taken off each one to index the
  // payload: record byte 12 is payload byte 0.
  std::vector<uint8_t> payload(kPpMarkDataOffset - kBase + static_cast<std::size_t>(count));
  PpPut16(payload, kPpMarkValueOffset - kBase, static_cast<uint16_t>(value));
  PpPut16(payload, kPpMarkCountOffset - kBase, static_cast<uint16_t>(count));
  PpPut64(payload, kPpMarkRoutineOffset - kBase, reinterpret_cast<uintptr_t>(routine));
  std::copy(data, data + count, payload.begin() + (kPpMarkDataOffset - kBase));
  return payload;
}

// The data of a mark record as far as the record really holds it.
std::span<const uint8_t> MarkData(std::span<const uint8_t> record) {
  // Clamped so that a record shorter than the data offset gives an empty span. A stored count of
  // 50 with only 20 bytes present gives 20.
  const std::size_t stored = record.size() - std::min(record.size(), kPpMarkDataOffset);
  const std::size_t count = std::min<std::size_t>(PpGet16(record, kPpMarkCountOffset), stored);
  return record.subspan(std::min(record.size(), kPpMarkDataOffset), count);
}

}  // namespace

// Puts the mark where the end record stood and writes a new end record behind it, so marks gather
// at the end of the picture in the order they were added. Returns 0, or -1 on failure; the
// arguments, header and guard are checked before the block is changed.
int PpAddMark(HGLOBAL picture, int16_t value, const PpRect& rect, const uint8_t* data, int count,
              PpMarkRoutine routine) {
  if (count < 0 || count > kMaxMarkData || (count > 0 && !data)) return -1;
  PpHeader header;
  if (!PpReadHeader(picture, header)) return -1;
  const EndPosition end = FindEnd(picture);
  HGLOBAL block = PpBlockHandle(picture, header, end.block);
  if (!block || !PpGuardOk(block)) return -1;

  const std::vector<uint8_t> payload = MarkPayload(value, data, count, routine);
  const std::size_t markSize = PpRecordSizeFor(kPpMark, payload.size());
  const std::size_t grown = GlobalSize(block) + markSize + kMarkSlack;
  // Win32 keeps the handle of a moveable block across reallocation, so the
  // header and the caller's handle stay valid; a changed handle is refused.
  if (GlobalReAlloc(block, grown, GMEM_MOVEABLE | GMEM_ZEROINIT) != block) return -1;
  PpWriteGuard(block);
  {
    // Locked only now, because the reallocation may have moved the memory.
    GlobalLockPtr<uint8_t> lock(block);
    if (!lock) return -1;
    std::span<uint8_t> bytes(lock.get(), GlobalSize(block));
    // With the end record at offset 400 and a markSize of 40, the mark takes bytes 400 to 439 and
    // the new end record starts at 440.
    std::span<uint8_t> mark = bytes.subspan(end.offset, markSize);
    std::fill(mark.begin(), mark.end(), uint8_t{0});
    mark[0] = kPpMark;
    // The corners may come in either order; they are sorted because the player's clip test relies
    // on left <= right and top <= bottom.
    PpPutRect(mark, 2,
              {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
               std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)});
    PpPut16(mark, kPpLengthOffset, static_cast<uint16_t>(markSize));
    std::copy(payload.begin(), payload.end(), mark.begin() + kPpLengthOffset + 2);
    std::span<uint8_t> endRecord = bytes.subspan(end.offset + markSize, kPpCommonSize);
    std::fill(endRecord.begin(), endRecord.end(), uint8_t{0});
    endRecord[0] = kPpEnd;
    PpPutRect(endRecord, 2, kPpEverywhere);
  }
  GlobalLockPtr<uint8_t> head(picture);
  if (!head) return -1;
  // The used size of this block now reaches just past the new end record. It is kept in the
  // picture's header, which may be in another block than the mark, hence the second lock.
  PpPut32(std::span<uint8_t>(head.get(), kPpHeaderSize),
          kPpHeaderUsedOffset + 4 * static_cast<std::size_t>(end.block),
          static_cast<uint32_t>(end.offset + markSize + kPpCommonSize));
  return 0;
}

// Blanks the record in place instead of cutting it out, so the ordinals and offsets of later
// records stay the same. Returns the ordinal, or -1 if it names no mark. The opcode stays, so a
// blanked record still counts as a mark: it can be removed again, and PpEnumMarks still visits it.
int PpRemoveMark(HGLOBAL picture, int ordinal, int deviceKind, HWND view) {
  int result = -1;
  PpRect removed{};
  PpWalk(picture, [&](const PpRecordRef& r) {
    if (r.ordinal != ordinal) return false;
    if (r.bytes[0] == kPpMark) {
      result = ordinal;
      removed = PpGetRect(r.bytes, 2);
      // Keep the length so that the record is still stepped over; the rest
      // makes the player draw nothing for it.
      std::fill(r.bytes.begin() + 2, r.bytes.begin() + kPpLengthOffset, uint8_t{0});
      std::fill(r.bytes.begin() + kPpLengthOffset + 2, r.bytes.end(), uint8_t{0});
    }
    return true;
  });
  if (result >= 0 && deviceKind == kPpScreen && view) {
    // A RECT excludes its right and bottom edges, so both grow by one: a mark from 10 to 19 needs
    // an area from 10 to 20.
    const RECT area = {removed.left, removed.top, removed.right + 1, removed.bottom + 1};
    InvalidateRect(view, &area, TRUE);
  }
  return result;
}

// Overwrites the rectangle and data of a mark in place; its value and routine stay. The count must
// equal the stored one, since the record cannot change size without moving what follows it.
// Returns the ordinal, or -1 with nothing written.
int PpSetMark(HGLOBAL picture, int ordinal, const PpRect& rect, const uint8_t* data, int count) {
  int result = -1;
  PpWalk(picture, [&](const PpRecordRef& r) {
    if (r.ordinal != ordinal) return false;
    // Returning true with result still -1 ends the walk as a refusal. The size test is needed as
    // well, because a stored count may exceed what the record holds.
    if (r.bytes[0] != kPpMark || count < 0 || PpGet16(r.bytes, kPpMarkCountOffset) != count ||
        r.bytes.size() < kPpMarkDataOffset + static_cast<std::size_t>(count) || (count > 0 && !data))
      return true;
    PpPutRect(r.bytes, 2, rect);
    std::copy(data, data + count, r.bytes.begin() + kPpMarkDataOffset);
    result = ordinal;
    return true;
  });
  return result;
}

// Offers texts from ordinal `first` on until the visitor returns non-zero, then returns that
// record's ordinal; -1 means that no visit stopped the walk. Passing the result plus one as
// `first` continues the search.
int PpEnumText(void* callerData, HGLOBAL picture, int first, PpTextVisitor visit) {
  if (!visit) return -1;
  int result = -1;
  int textCount = 0;
  PpWalk(picture, [&](const PpRecordRef& r) {
    const uint8_t opcode = r.bytes[0];
    if (opcode != kPpText && opcode != kPpRotatedText) return false;
    // Counted before the test against `first`, so the index is the position among all texts of the
    // picture: if two texts are passed over, the first one visited gets index 2.
    const int index = textCount++;
    if (r.ordinal < first) return false;
    const std::size_t start = opcode == kPpText ? kPpTextCharsOffset : kPpRotatedTextCharsOffset;
    std::size_t count = r.bytes.size() - start;
    // Odd texts are padded with one zero byte to keep the length even.
    if (count > 0 && r.bytes.back() == 0) --count;
    const PpRect rect = PpGetRect(r.bytes, 2);
    // Points into the record, not to a copy, and a terminating zero is not assured; the visitor
    // must go by the count.
    const char* chars = reinterpret_cast<const char*>(r.bytes.data() + start);
    if (visit(callerData, &rect, chars, static_cast<int>(count), index) == 0) return false;
    result = r.ordinal;
    return true;
  });
  return result;
}

int PpEnumMarks(void* callerData, HGLOBAL picture, int first, PpMarkVisitor visit, void* extra) {
  if (!visit) return -1;
  int result = -1;
  PpWalk(picture, [&](const PpRecordRef& r) {
    if (r.bytes[0] != kPpMark || r.ordinal < first) return false;
    const PpRect rect = PpGetRect(r.bytes, 2);
    const std::span<const uint8_t> data = MarkData(r.bytes);
    if (visit(callerData, &rect, PpGetI16(r.bytes, kPpMarkValueOffset), static_cast<int>(r.bytes.size()),
              data.data(), extra) == 0)
      return false;
    result = r.ordinal;
    return true;
  });
  return result;
}

int PpPictureNumber(HGLOBAL picture) {
  PpHeader header;
  return PpReadHeader(picture, header) ? header.pictureNumber : -1;
}

// Handles stored in records are dealt with first, then the extra blocks, since those blocks hold
// records too. The picture's own block stays, with its header rewritten to name no others.
void PpFreeObjects(HGLOBAL picture, int deviceKind) {
  PpHeader header;
  if (!PpReadHeader(picture, header)) return;
  std::vector<HGLOBAL> pointBlocks;
  PpWalk(picture, [&](const PpRecordRef& r) {
    const uint8_t opcode = r.bytes[0];
    if (opcode != kPpPolygonBlock && opcode != kPpCellArray) return false;
    const uint64_t handle = PpGet64(r.bytes, kPpHandleOffset);
    if (handle == 0) return false;
    if (opcode == kPpPolygonBlock) {
      pointBlocks.push_back(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle)));
    } else if (deviceKind != kPpMetafile) {
      DeleteObject(reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)));
    }
    // A cleared handle cannot be freed twice if the picture is freed again.
    PpPut64(r.bytes, kPpHandleOffset, 0);
    return false;
  });
  for (HGLOBAL block : pointBlocks) GlobalFree(block);
  // Starts at 1 because block 0 is the picture itself, which PpFreePicture frees.
  for (int b = 1; b <= header.blocksMinusOne && b < kPpMaxBlocks; ++b) {
    HGLOBAL block = PpBlockHandle(picture, header, b);
    if (block) GlobalFree(block);
  }
  GlobalLockPtr<uint8_t> lock(picture);
  if (!lock) return;
  // Without this the header would still name the freed blocks, and a second call would walk into
  // them and free them again.
  header.blocksMinusOne = 0;
  header.handles = {0, 0, 0};
  header.used[1] = header.used[2] = header.used[3] = 0;
  PpEncodeHeader(header, std::span<uint8_t>(lock.get(), kPpHeaderSize));
}

// The objects must go first, because their handles can only be found through the picture's
// records.
void PpFreePicture(HGLOBAL& picture, int deviceKind) {
  PpFreeObjects(picture, deviceKind);
  GlobalFreeClear(picture);
}
