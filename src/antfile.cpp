/*
 * Converts header, document and mark records to and from their stored bytes, and reads, grows and
 * compacts the annotation file in place. AntFile's record and text operations find their bytes
 * through the area starts in the shared header h_, so readHeader must fill it and checkHeader must
 * pass before they are used. Growth runs from allocateDocSlot or growMarkArray through insertSpace
 * to moveRange, and then the area starts in h_ are advanced. Freed text collects in h_.extents
 * through recordFreeExtent until compact removes it. These changes to h_ stay in memory until
 * writeHeader stores them.
 */
#include "src/antfile.h"

#include <algorithm>

#include "res/resource.h"

namespace ant {

namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v >> 16));
  Put16(p + 2, static_cast<uint16_t>(v));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Get32(const uint8_t* p) { return uint32_t{Get16(p)} << 16 | Get16(p + 2); }

}  // namespace

Update UpdateState(uint16_t flag) {
  // The flag written alone lies low byte first, so it reads back swapped.
  if (flag == 0) return Update::kNone;
  // A 2 stored by EncodeHeader lies as 00 02 and reads back as 2; stored by writeUpdateFlag it
  // lies as 02 00 and reads back as 0x0200. Both mean a move of areas.
  if (flag == kMovingAreas || flag == kMovingAreas << 8) return Update::kMoving;
  // Any other nonzero value, 1 and 0x0100 among them, counts as a change of records.
  return Update::kRecords;
}

// The offsets here must match DecodeHeader exactly: eight words from 0, five longs from 16, three
// words from 36, 58 reserved bytes from 42, eight extents from 100 and the end marker at 164, 166
// bytes in all. The update word at offset 2 is also written on its own by writeUpdateFlag.
void EncodeHeader(const Header& h, std::span<uint8_t, kHeaderSize> out) {
  uint8_t* p = out.data();
  const uint16_t words[] = {h.signature,    h.update, h.one,         h.docsInUse,
                            h.docsPerBlock, h.blocks, h.extentCount, h.reserved14};
  for (size_t i = 0; i < 8; ++i) Put16(p + 2 * i, words[i]);
  const uint32_t longs[] = {h.reserved16, h.nextSerial, h.docStart, h.markStart, h.textStart};
  for (size_t i = 0; i < 5; ++i) Put32(p + 16 + 4 * i, longs[i]);
  Put16(p + 36, h.annotationMenuDefault);
  Put16(p + 38, h.bookmarkMenuDefault);
  Put16(p + 40, h.show);
  // The reserved fields are carried through unchanged, so reading and rewriting a header keeps
  // whatever they held.
  std::copy(h.reserved42.begin(), h.reserved42.end(), p + 42);
  for (size_t i = 0; i < kExtents; ++i) {
    Put32(p + 100 + 8 * i, h.extents[i].length);
    Put32(p + 104 + 8 * i, h.extents[i].offset);
  }
  Put16(p + 164, h.endMarker);
}

// Takes the values as they are, without judging them; HeaderFault does that afterwards.
void DecodeHeader(std::span<const uint8_t, kHeaderSize> in, Header& h) {
  const uint8_t* p = in.data();
  uint16_t* words[] = {&h.signature,    &h.update, &h.one,         &h.docsInUse,
                       &h.docsPerBlock, &h.blocks, &h.extentCount, &h.reserved14};
  for (size_t i = 0; i < 8; ++i) *words[i] = Get16(p + 2 * i);
  uint32_t* longs[] = {&h.reserved16, &h.nextSerial, &h.docStart, &h.markStart, &h.textStart};
  for (size_t i = 0; i < 5; ++i) *longs[i] = Get32(p + 16 + 4 * i);
  h.annotationMenuDefault = Get16(p + 36);
  h.bookmarkMenuDefault = Get16(p + 38);
  h.show = Get16(p + 40);
  std::copy(p + 42, p + 100, h.reserved42.begin());
  for (size_t i = 0; i < kExtents; ++i) {
    h.extents[i].length = Get32(p + 100 + 8 * i);
    h.extents[i].offset = Get32(p + 104 + 8 * i);
  }
  h.endMarker = Get16(p + 164);
}

// Two places rely on this layout without decoding the record: findDoc compares the document number
// at offset 0, and shiftArrays changes the array offset at 36. Moving either field means changing
// them too.
void EncodeDoc(const DocRecord& d, std::span<uint8_t, kDocSize> out) {
  uint8_t* p = out.data();
  const uint16_t words[] = {d.document, d.inUse, d.slots, d.reserved6, d.annotations, d.bookmarks};
  for (size_t i = 0; i < 6; ++i) Put16(p + 2 * i, words[i]);
  for (size_t i = 0; i < 6; ++i) Put32(p + 12 + 4 * i, d.reserved12[i]);
  Put32(p + 36, d.arrayOffset);
  std::copy(d.identity1.begin(), d.identity1.end(), p + 40);
  std::copy(d.identity2.begin(), d.identity2.end(), p + 70);
}

void DecodeDoc(std::span<const uint8_t, kDocSize> in, DocRecord& d) {
  const uint8_t* p = in.data();
  uint16_t* words[] = {&d.document, &d.inUse, &d.slots, &d.reserved6, &d.annotations, &d.bookmarks};
  for (size_t i = 0; i < 6; ++i) *words[i] = Get16(p + 2 * i);
  for (size_t i = 0; i < 6; ++i) d.reserved12[i] = Get32(p + 12 + 4 * i);
  d.arrayOffset = Get32(p + 36);
  std::copy(p + 40, p + 70, d.identity1.begin());
  std::copy(p + 70, p + 100, d.identity2.begin());
}

// The fields fill all 36 bytes: place at 0, name at 4, text offset at 20, five words from 24 and
// two single bytes at 34 and 35. DecodeMark mirrors it.
void EncodeMark(const MarkRecord& m, std::span<uint8_t, kMarkSize> out) {
  uint8_t* p = out.data();
  Put16(p, m.page);
  Put16(p + 2, m.y);
  std::copy(m.name.begin(), m.name.end(), p + 4);
  Put32(p + 20, m.textOffset);
  const uint16_t words[] = {m.textLength, m.top, m.left, m.width, m.height};
  for (size_t i = 0; i < 5; ++i) Put16(p + 24 + 2 * i, words[i]);
  p[34] = m.flags;
  p[35] = m.zero;
}

void DecodeMark(std::span<const uint8_t, kMarkSize> in, MarkRecord& m) {
  const uint8_t* p = in.data();
  m.page = Get16(p);
  m.y = Get16(p + 2);
  std::copy(p + 4, p + 20, m.name.begin());
  m.textOffset = Get32(p + 20);
  uint16_t* words[] = {&m.textLength, &m.top, &m.left, &m.width, &m.height};
  for (size_t i = 0; i < 5; ++i) *words[i] = Get16(p + 24 + 2 * i);
  m.flags = p[34];
  m.zero = p[35];
}

// Returns the first fault found, or an empty string. The order matters, since later tests build on
// earlier ones: the area sums need a known docStart, and the extent tests need a textStart that
// lies inside the file.
std::string HeaderFault(const Header& h, uint64_t fileSize) {
  if (!h.signatureValid()) return "it is not an annotation file (no signature II or MM)";
  if (h.endMarker != kEndMarker) return "the header has no end marker";
  if (h.extentCount != kExtents)
    return "the header names " + std::to_string(h.extentCount) + " free extents, not 8";
  if (h.docStart != kHeaderSize) return "the document area does not follow the header";
  // findDoc and shiftArrays step through the records by docsPerBlock, so a zero here would keep
  // their loops from ending.
  if (h.docsPerBlock == 0) return "the document blocks hold no records";
  // Computed in 64 bits, because 65535 blocks of 65535 records would far exceed a 32-bit offset.
  if (uint64_t{h.markStart} != uint64_t{h.docStart} + uint64_t{h.blocks} * h.blockSize())
    return "the document blocks do not fill the document area";
  if (h.docsInUse > uint32_t{h.blocks} * h.docsPerBlock) return "more document records are in use than exist";
  // checkArray subtracts markStart from textStart and needs this order to get a true area size.
  if (h.textStart < h.markStart) return "the text area starts before the mark area";
  if (h.textStart > fileSize) return "the text area starts beyond the end of the file";
  for (size_t i = 0; i < kExtents; ++i) {
    const Extent& e = h.extents[i];
    if (e.empty()) continue;
    // The offset is compared with the file size first, so the subtraction cannot wrap. The size is
    // rounded up because extents end on even offsets: in a file of 1001 bytes, an extent at 900
    // may be 102 long, ending at 1002.
    if (e.offset < h.textStart || e.offset > fileSize || e.length > Even(fileSize) - e.offset)
      return "free extent " + std::to_string(i + 1) + " lies outside the text area";
  }
  return {};
}

// Stores the reason and hands the error number back, so that a caller can return both in one
// statement. A success does not clear why_, so its text has a meaning only after a nonzero result.
int AntFile::fail(int error, std::string why) {
  why_ = std::move(why);
  return error;
}

// Decodes into a local header and replaces h_ only when the signature is known, so a failed read
// leaves the caller's header as it was. The other fields are still unchecked at this point.
int AntFile::readHeader() {
  std::array<uint8_t, kHeaderSize> bytes;
  if (file_.size() < kHeaderSize || !file_.read(0, bytes))
    return fail(ERR_READ, "the file is shorter than an annotation file header");
  Header h;
  DecodeHeader(bytes, h);
  if (!h.signatureValid()) return fail(ERR_UNKNOWN, "it is not an annotation file (no signature II or MM)");
  h_ = h;
  return 0;
}

int AntFile::checkHeader() {
  if (std::string fault = HeaderFault(h_, file_.size()); !fault.empty()) return fail(ERR_UNKNOWN, fault);
  return 0;
}

int AntFile::writeHeader() {
  if (!h_.signatureValid()) return fail(ERR_INTERNAL, "the header in memory has no signature");
  std::array<uint8_t, kHeaderSize> bytes;
  EncodeHeader(h_, bytes);
  if (!file_.write(0, bytes)) return fail(ERR_WRITE, "the header cannot be written");
  return 0;
}

int AntFile::writeUpdateFlag() {
  // The opposite byte order to Put16; UpdateState accepts both.
  const uint8_t bytes[2] = {static_cast<uint8_t>(h_.update), static_cast<uint8_t>(h_.update >> 8)};
  if (!file_.write(2, bytes)) return fail(ERR_WRITE, "the update flag cannot be written");
  return 0;
}

// Accepts only records in use and does not check the mark array that the record names; readMarks
// does so through checkArray.
int AntFile::readDoc(uint32_t index, DocRecord& d) {
  if (index >= h_.docsInUse)
    return fail(ERR_INTERNAL, "document record " + std::to_string(index) + " is not in use");
  std::array<uint8_t, kDocSize> bytes;
  if (!file_.read(uint64_t{h_.docStart} + uint64_t{index} * kDocSize, bytes))
    return fail(ERR_READ, "document record " + std::to_string(index) + " cannot be read");
  DecodeDoc(bytes, d);
  return 0;
}

int AntFile::writeDoc(uint32_t index, const DocRecord& d) {
  // The limit is the number of slots that exist, not the number in use.
  if (index >= uint32_t{h_.blocks} * h_.docsPerBlock)
    return fail(ERR_INTERNAL, "document record " + std::to_string(index) + " has no slot");
  std::array<uint8_t, kDocSize> bytes;
  EncodeDoc(d, bytes);
  if (!file_.write(uint64_t{h_.docStart} + uint64_t{index} * kDocSize, bytes))
    return fail(ERR_READ, "document record " + std::to_string(index) + " cannot be written");
  return 0;
}

// A missing document is no error: the result is 0 and index stays -1. When the number is found,
// index and d are filled even if checkArray then returns an error.
int AntFile::findDoc(uint16_t document, long& index, DocRecord& d) {
  index = -1;
  // A block at a time, as the records were added.
  std::vector<uint8_t> block;
  for (uint32_t first = 0; first < h_.docsInUse; first += h_.docsPerBlock) {
    // The last block may be partly used: with 23 records in use and 10 per block, the counts are
    // 10, 10 and 3.
    const uint32_t count = std::min<uint32_t>(h_.docsPerBlock, h_.docsInUse - first);
    block.assign(size_t{count} * kDocSize, 0);
    if (!file_.read(uint64_t{h_.docStart} + uint64_t{first} * kDocSize, block))
      return fail(ERR_READ, "the document records cannot be read");
    for (uint32_t i = 0; i < count; ++i) {
      if (Get16(block.data() + size_t{i} * kDocSize) != document) continue;
      DecodeDoc(std::span<const uint8_t, kDocSize>(block.data() + size_t{i} * kDocSize, kDocSize), d);
      index = static_cast<long>(first + i);
      return checkArray(d);
    }
  }
  return 0;
}

// Must pass before arrayOffset is added to a file position. An array offset counts from markStart,
// so the array has to end within textStart - markStart.
int AntFile::checkArray(const DocRecord& d) {
  const std::string which = "document " + std::to_string(d.document);
  if (d.inUse > d.slots) return fail(ERR_UNKNOWN, which + " uses more mark records than it has");
  // kNoArray is a marker and not an offset. With no slots allowed here, the test above has already
  // made sure that inUse is 0 as well.
  if (d.arrayOffset == kNoArray) {
    if (d.slots != 0) return fail(ERR_UNKNOWN, which + " has mark records but no mark array");
    return 0;
  }
  // In a mark area of 1152 bytes, an array at 576 with 16 slots ends at 576 + 16 * 36 = 1152 and
  // just fits; a 17th slot would not.
  if (uint64_t{d.arrayOffset} + uint64_t{d.slots} * kMarkSize > uint64_t{h_.textStart} - h_.markStart)
    return fail(ERR_UNKNOWN, which + ": its mark array lies outside the mark area");
  return 0;
}

int AntFile::readMarks(const DocRecord& d, uint32_t first, uint32_t count, std::vector<MarkRecord>& out) {
  out.clear();
  if (int e = checkArray(d)) return e;
  // Returns before arrayOffset is used, since a document without marks may have kNoArray there.
  if (count == 0) return 0;
  // Bounded by slots and not by inUse, so a caller that wants only live marks must limit count
  // itself.
  if (uint64_t{first} + count > d.slots) return fail(ERR_INTERNAL, "mark records past the end of the array");
  std::vector<uint8_t> bytes(size_t{count} * kMarkSize);
  if (!file_.read(uint64_t{h_.markStart} + d.arrayOffset + uint64_t{first} * kMarkSize, bytes))
    return fail(ERR_READ, "the mark records of document " + std::to_string(d.document) + " cannot be read");
  out.resize(count);
  for (uint32_t i = 0; i < count; ++i)
    DecodeMark(std::span<const uint8_t, kMarkSize>(bytes.data() + size_t{i} * kMarkSize, kMarkSize), out[i]);
  return 0;
}

int AntFile::writeMark(const DocRecord& d, uint32_t index, const MarkRecord& m) {
  if (int e = checkArray(d)) return e;
  // This also covers a document without an array: it has 0 slots, so every index is refused before
  // kNoArray could enter the sum below.
  if (index >= d.slots) return fail(ERR_INTERNAL, "mark record " + std::to_string(index) + " has no slot");
  std::array<uint8_t, kMarkSize> bytes;
  EncodeMark(m, bytes);
  if (!file_.write(uint64_t{h_.markStart} + d.arrayOffset + uint64_t{index} * kMarkSize, bytes))
    return fail(ERR_READ, "a mark record cannot be written");
  return 0;
}

// An empty text succeeds whatever its offset is. Otherwise the offset is tested before the length,
// so that size - at cannot wrap.
int AntFile::readText(const MarkRecord& m, std::string& text) {
  text.clear();
  if (m.textLength == 0) return 0;
  const uint64_t at = uint64_t{h_.textStart} + m.textOffset;
  const uint64_t size = file_.size();
  if (at > size || m.textLength > size - at) return fail(ERR_UNKNOWN, "a text lies outside the file");
  text.resize(m.textLength);
  if (!file_.read(at, std::span(reinterpret_cast<uint8_t*>(text.data()), text.size())))
    return fail(ERR_READ, "a text cannot be read");
  return 0;
}

int AntFile::writeText(uint32_t offset, std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // A text of 5 characters takes 6 bytes on disk, which keeps the next text on an even offset. The
  // length in the mark record is not touched here.
  if (bytes.size() & 1) bytes.push_back(0);
  const uint64_t at = uint64_t{h_.textStart} + offset;
  // An offset exactly at the end is allowed and appends the text.
  if (at > file_.size()) return fail(ERR_INTERNAL, "a text would lie beyond the end of the file");
  if (!file_.write(at, bytes)) return fail(ERR_READ, "a text cannot be written");
  return 0;
}

int AntFile::padEven(uint64_t& size) {
  size = file_.size();
  if (size & 1) {
    const uint8_t zero = 0;
    if (!file_.write(size, std::span(&zero, 1))) return fail(ERR_WRITE, "the file cannot be padded");
    ++size;
  }
  return 0;
}

// Works in three steps that share one buffer: extend the file, copy the range, fill what it left.
// The extension comes first because a move upwards starts with the last chunk, which may begin
// past the old end. A length of 0 is valid and then only extends and fills, as when space is
// inserted at the end of the file.
int AntFile::moveRange(uint64_t from, uint64_t length, uint64_t to, bool fill, uint8_t fillByte) {
  if (from == to) return fail(ERR_UNKNOWN, "a move of no distance");
  const uint64_t size = file_.size();
  if (from > size || length > size - from) return fail(ERR_UNKNOWN, "a move of bytes outside the file");
  std::vector<uint8_t> buffer(kMoveBuffer);
  auto fillRange = [&](uint64_t at, uint64_t count) {
    std::fill(buffer.begin(), buffer.end(), fillByte);
    while (count > 0) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(count, kMoveBuffer));
      if (!file_.write(at, std::span(buffer.data(), n))) return false;
      at += n;
      count -= n;
    }
    return true;
  };
  if (to + length > size && !fillRange(size, to + length - size))
    return fail(ERR_WRITE, "the file cannot be extended");
  // Overlapping ranges are copied from the end that the move leaves first.
  for (uint64_t done = 0; done < length;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(length - done, kMoveBuffer));
    // Moving 40000 bytes up copies the chunks at 23616, 7232 and 0; moving them down copies 0,
    // 16384 and 32768. Either way, a chunk is read before the copy writes over it.
    const uint64_t at = to > from ? length - done - n : done;
    std::span<uint8_t> chunk(buffer.data(), n);
    if (!file_.read(from + at, chunk)) return fail(ERR_READ, "bytes to be moved cannot be read");
    if (!file_.write(to + at, chunk)) return fail(ERR_WRITE, "moved bytes cannot be written");
    done += n;
  }
  if (fill) {
    // The filled stretch is as long as the distance moved. If that exceeds the length, it also
    // covers the bytes between the old and the new place.
    const uint64_t distance = to > from ? to - from : from - to;
    if (!fillRange(to > from ? from : to + length, distance))
      return fail(ERR_WRITE, "fill bytes cannot be written");
  }
  return 0;
}

// Corrects the extents, whose offsets count from the start of the file, but not the area starts in
// h_. The caller must advance those that lie behind the inserted space.
int AntFile::insertSpace(uint64_t at, uint32_t size, uint8_t fill) {
  const uint64_t end = file_.size();
  if (at > end) return fail(ERR_INTERNAL, "space to be inserted beyond the end of the file");
  // Keeps file offsets below 0xFFFFFFFF, the value that marks an empty extent.
  if (end + size > kEmpty - 1) return fail(ERR_UNKNOWN, "the annotation file would grow past 4 GB");
  if (int e = moveRange(at, end - at, at + size, true, fill)) return e;
  for (Extent& x : h_.extents)
    if (!x.empty() && x.offset >= at) x.offset += size;
  return 0;
}

// Changes docsInUse in memory only and leaves the slot's bytes unset: they are fill bytes or old
// content until writeDoc is called for the index.
int AntFile::allocateDocSlot(uint32_t& index) {
  if (h_.docsInUse == 0xFFFF) return fail(ERR_UNKNOWN, "the file holds the most documents it can");
  if (h_.docsInUse == uint32_t{h_.blocks} * h_.docsPerBlock) {
    if (h_.blocks == 0xFFFF) return fail(ERR_UNKNOWN, "the file holds the most document blocks it can");
    const uint32_t blockSize = h_.blockSize();
    // The new block goes directly behind the last one, where the mark area starts, so the whole
    // mark and text areas move up.
    if (int e = insertSpace(uint64_t{h_.docStart} + uint64_t{h_.blocks} * blockSize, blockSize, kDocFill))
      return e;
    ++h_.blocks;
    // Array and text offsets count from their areas' starts, so moving the
    // starts is all that the records need.
    h_.markStart += blockSize;
    h_.textStart += blockSize;
  }
  index = h_.docsInUse++;
  return 0;
}

// Adds `by` to each stored array offset at or above `from`. With arrays of 16 slots at 0, 576 and
// 1152, growing the second inserts at 1152, so only the third changes, to 1728.
int AntFile::shiftArrays(uint32_t from, uint32_t by, long self) {
  std::vector<uint8_t> block;
  for (uint32_t first = 0; first < h_.docsInUse; first += h_.docsPerBlock) {
    const uint32_t count = std::min<uint32_t>(h_.docsPerBlock, h_.docsInUse - first);
    const uint64_t at = uint64_t{h_.docStart} + uint64_t{first} * kDocSize;
    block.assign(size_t{count} * kDocSize, 0);
    if (!file_.read(at, block)) return fail(ERR_READ, "the document records cannot be read");
    bool changed = false;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t* p = block.data() + size_t{i} * kDocSize + 36;
      const uint32_t offset = Get32(p);
      // kNoArray has to be excluded by name, as it is greater than any real offset. The record
      // `self` is skipped because its caller holds it in memory, and because an array with no
      // slots yet starts exactly at `from` and must stay there.
      if (static_cast<long>(first + i) == self || offset == kNoArray || offset < from) continue;
      Put32(p, offset + by);
      changed = true;
    }
    if (changed && !file_.write(at, block)) return fail(ERR_READ, "the document records cannot be written");
  }
  return 0;
}

// Changes d in memory only; the caller has to store it with writeDoc. Texts need no correction,
// since their offsets count from textStart, which moves along with them.
int AntFile::growMarkArray(DocRecord& d, long self) {
  // Keeps the 16-bit slot count from overflowing: 65504 slots can still grow to 65520, but 65520
  // cannot grow again.
  if (d.slots > 0xFFFF - kGrowBy) return fail(ERR_UNKNOWN, "the document holds the most marks it can");
  if (int e = checkArray(d)) return e;
  if (d.arrayOffset == kNoArray) {
    // A first array starts at the end of the mark area, so no other array's slots lie behind it.
    d.arrayOffset = h_.textStart - h_.markStart;
    d.slots = 0;
  }
  const uint32_t insertAt = d.arrayOffset + static_cast<uint32_t>(d.slots * kMarkSize);
  constexpr uint32_t kGrowBytes = kGrowBy * kMarkSize;
  if (int e = insertSpace(uint64_t{h_.markStart} + insertAt, kGrowBytes, kMarkFill)) return e;
  h_.textStart += kGrowBytes;
  if (int e = shiftArrays(insertAt, kGrowBytes, self)) return e;
  d.slots += kGrowBy;
  return 0;
}

// Takes offsets from the start of the file, unlike a mark's textOffset. Cutting a text at 1000
// from 8 bytes to 5 frees 1005 to 1008, recorded as 1006 to 1008; cutting it to 7 leaves nothing
// to record.
int AntFile::recordFreeExtent(uint64_t offset, uint64_t end, bool& full) {
  // Both ends are rounded up, since texts start on even offsets and take an
  // even number of bytes: rounding the length instead would free the first
  // bytes of the next text when an even length is cut to an odd one.
  offset = Even(offset);
  end = Even(end);
  auto empty = [&] {
    return std::count_if(h_.extents.begin(), h_.extents.end(), [](const Extent& x) { return x.empty(); });
  };
  if (end > offset) {
    auto slot = std::find_if(h_.extents.begin(), h_.extents.end(), [](const Extent& x) { return x.empty(); });
    if (slot == h_.extents.end()) return fail(ERR_INTERNAL, "the free extent table is full");
    slot->offset = static_cast<uint32_t>(offset);
    slot->length = static_cast<uint32_t>(end - offset);
  }
  // Set as soon as the last entry is taken, so the caller can compact before the next call, which
  // would otherwise fail for want of a slot.
  full = empty() == 0;
  return 0;
}

// Runs in a fixed order: collect and merge the ranges, close the gaps, correct the marks, shorten
// the file. The emptied extent table is in memory only until the header is written.
int AntFile::compact() {
  struct Range {
    uint64_t offset, end;
  };
  std::vector<Range> work;
  for (Extent& x : h_.extents) {
    if (!x.empty() && x.length > 0) work.push_back({x.offset, Even(uint64_t{x.offset} + x.length)});
    x = Extent{};
  }
  std::sort(work.begin(), work.end(), [](const Range& a, const Range& b) { return a.offset < b.offset; });
  std::vector<Range> merged;
  for (const Range& r : work) {
    // Ranges that overlap or touch become one. The move below needs this: it takes the bytes from
    // one range's end to the next one's start, and that length would wrap if they overlapped.
    if (!merged.empty() && merged.back().end >= r.offset)
      merged.back().end = std::max(merged.back().end, r.end);
    else
      merged.push_back(r);
  }
  uint64_t size = 0;
  // The range ends are rounded up, so the file must be even too before they are compared with its
  // size.
  if (int e = padEven(size)) return e;
  uint64_t total = 0;
  for (size_t i = 0; i < merged.size(); ++i) {
    const Range& r = merged[i];
    if (r.end > size) return fail(ERR_UNKNOWN, "a free extent ends beyond the end of the file");
    const uint64_t next = i + 1 < merged.size() ? merged[i + 1].offset : size;
    // For ranges 1000 to 1100 and 1300 to 1350 in a file of 2000 bytes, 1100 to 1300 moves to
    // 1000, then 1350 to 2000 moves to 1300 - 100 = 1200. In all, 150 bytes are freed and the file
    // ends at 1850.
    if (int e = moveRange(r.end, next - r.end, r.offset - total, true, kCompactFill)) return e;
    total += r.end - r.offset;
  }
  if (total == 0) return 0;

  // Every text moves down by the freed bytes before it. An empty text owns
  // no bytes and may lie inside a freed range: it goes to where the range
  // began, never past the texts that follow it.
  auto shifted = [&](uint64_t at) {
    uint64_t by = 0;
    for (const Range& r : merged)
      if (at > r.offset) by += std::min(at, r.end) - r.offset;
    return at - by;
  };
  std::vector<MarkRecord> marks;
  std::vector<uint8_t> bytes;
  for (uint32_t index = 0; index < h_.docsInUse; ++index) {
    DocRecord d;
    if (int e = readDoc(index, d)) return e;
    for (uint32_t first = 0; first < d.inUse; first += kGrowBy) {
      const uint32_t count = std::min<uint32_t>(kGrowBy, d.inUse - first);
      if (int e = readMarks(d, first, count, marks)) return e;
      bool changed = false;
      for (MarkRecord& m : marks) {
        // The ranges count from the start of the file and textOffset from textStart, so the offset
        // is converted here and back again below.
        const uint64_t at = uint64_t{h_.textStart} + m.textOffset;
        if (m.textLength == 0 && m.textOffset == 0) continue;
        const uint64_t moved = shifted(at);
        if (moved == at) continue;
        m.textOffset = static_cast<uint32_t>(moved - h_.textStart);
        changed = true;
      }
      if (!changed) continue;
      bytes.assign(size_t{count} * kMarkSize, 0);
      for (uint32_t i = 0; i < count; ++i)
        EncodeMark(marks[i], std::span<uint8_t, kMarkSize>(bytes.data() + size_t{i} * kMarkSize, kMarkSize));
      if (!file_.write(uint64_t{h_.markStart} + d.arrayOffset + uint64_t{first} * kMarkSize, bytes))
        return fail(ERR_READ, "mark records cannot be written");
    }
  }
  // Comes last, when the texts are in place and the marks point to them; what is cut off holds
  // only fill bytes.
  if (!file_.truncate(size - total)) return fail(ERR_WRITE, "the file cannot be made shorter");
  return 0;
}

std::vector<uint8_t> BookmarkBits(const std::vector<DocRecord>& docs, uint16_t documents) {
  // The length is even and at least 2: up to 15 documents give 2 bytes, 16 give Even(3) = 4.
  std::vector<uint8_t> bits(documents < 9 ? 2 : Even(documents / 8 + 1), 0);
  for (const DocRecord& d : docs) {
    // Document 0 would make the bit number wrap, and a number above `documents` could fall outside
    // the array.
    if (d.bookmarks == 0 || d.document == 0 || d.document > documents) continue;
    const unsigned bit = d.document - 1u;
    // Document 1 is bit 0x80 of the first byte; document 10 has bit number 9 and so sets 0x40 in
    // the second.
    bits[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
  }
  return bits;
}

}  // namespace ant
