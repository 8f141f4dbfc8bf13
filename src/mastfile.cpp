/*
 * Decodes a library's master index file, whose numbers are stored big-endian at fixed places. The
 * header is parsed first and then checked against the file size. That check must pass before
 * records are decoded, because the decoders take their offsets and sizes from the header. The
 * loaders read their bytes through ReadPlace and hand its fault straight back to the caller. Stop
 * words and directories stay as raw byte tables, while document records become strings and
 * numbers.
 */
#include "src/mastfile.h"

#include <algorithm>
#include <cstring>

#include "src/bereader.h"

namespace qdi {

// Reads the fields in file order, so each read depends on the seeks and skips before it. A line
// moved or dropped shifts every field up to the next seek. Success means only that the bytes were
// there; CheckMasterLayout judges the values.
bool ParseMasterHeader(std::span<const uint8_t> bytes, MasterHeader& h) {
  if (bytes.size() < kMasterHeaderSize) return false;
  BeReader r(bytes.first(kMasterHeaderSize));
  h.documentCount = r.u16();
  h.creationDate = r.text(6);
  h.versionText = r.text(6);
  h.volumeLabel = r.text(14);
  r.seek(86);
  h.recordsOffset = r.u32();
  h.recordSize = r.u16();
  h.numberOffset = r.u16();
  h.columnOffset = r.u16();
  h.titleOffset = r.u16();
  h.typeOffset = r.u16();
  h.functionOffset = r.u16();
  r.skip(2);
  h.fileNameOffset = r.u16();
  h.functionTableOffset = r.u32();
  r.skip(2);
  h.functionEntrySize = r.u16();
  h.functionCount = r.u16();
  h.typeTableOffset = r.u32();
  r.skip(2);
  h.typeEntrySize = r.u16();
  h.typeCount = r.u16();
  h.stopWordOffset = r.u32();
  h.stopWordSize = r.u16();
  h.stopWordPairs = r.u16();
  r.seek(146);
  h.documentsPerVolume = r.u16();
  r.seek(186);
  h.hasKeywordIndex = r.u16();
  h.termsPerBlock = r.u16();
  h.termsInLastBlock = r.u16();
  h.directoryEntries = r.u16();
  h.directoryOffset = r.u32();
  h.blockBase = r.u32();
  r.skip(4);
  h.postingsBase = r.u32();
  r.skip(4);
  h.hasAcronyms = r.u16();
  r.skip(2);
  h.acronymsPerBlock = r.u16();
  h.acronymsInLastBlock = r.u16();
  h.acronymDirectoryEntries = r.u16();
  h.acronymDirectoryOffset = r.u32();
  // The file stores these three in the order A, C, B, so the reads must not be sorted by name.
  h.acronymA = r.u32();
  h.acronymC = r.u32();
  h.acronymB = r.u32();
  return r.ok();
}

namespace {

// Reads decimal digits in [from, to) and stops at the first other character, giving 0 when there
// is no leading digit.
int Digits(const std::string& text, size_t from, size_t to) {
  int value = 0;
  for (size_t i = from; i < to && i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Stopping above 9999 keeps the value at 99999 or less, so the int cannot overflow on a long
    // run of digits.
    if (value > 9999) break;
  }
  return value;
}

// True when [offset, offset + count * size) lies inside a file of `fileSize`.
bool Inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
  // The offset is tested first because fileSize - offset would wrap around for an offset past the
  // end. With offset 100, 3 entries of 20 bytes and a file of 160 bytes, 60 <= 60 holds and the
  // table just fits.
  return offset <= fileSize && count * size <= fileSize - offset;
}

}  // namespace

// Each side is a whole number, not a decimal fraction: "1.10" gives {1, 10}, which is later than
// "1.2".
Version ParseVersion(const std::string& text) {
  size_t dot = text.find('.');
  if (dot == std::string::npos) return {Digits(text, 0, text.size()), 0};
  return {Digits(text, 0, dot), Digits(text, dot + 1, text.size())};
}

// Returns the first fault in the order tested. A table with a count of zero is skipped, so its
// offset and entry size may hold anything.
LayoutFault CheckMasterLayout(const MasterHeader& h, uint64_t fileSize) {
  if (h.documentCount > kMaxDocuments) return LayoutFault::kTooManyDocuments;
  if (h.documentCount > 0) {
    // The list's text buffer holds 20 records in one 64 KB block.
    if (h.recordSize == 0 || uint32_t{h.recordSize} * 20 > 65535) return LayoutFault::kRecordTooLarge;
    const uint32_t size = h.recordSize;
    // Number, column and title need only start inside the record, since FieldText ends them at the
    // record's end. Type and function are two-byte values and must fit whole: in a record of 100
    // bytes their last valid offset is 98. The file name needs its full 14 bytes.
    if (h.numberOffset >= size || h.columnOffset >= size || h.titleOffset >= size ||
        uint32_t{h.typeOffset} + 2 > size || uint32_t{h.functionOffset} + 2 > size ||
        uint32_t{h.fileNameOffset} + kFileNameField > size)
      return LayoutFault::kRecordFieldOutside;
    if (!Inside(h.recordsOffset, h.documentCount, h.recordSize, fileSize)) return LayoutFault::kRecordsOutside;
  }
  if (h.functionCount > 0 &&
      (h.functionEntrySize == 0 || !Inside(h.functionTableOffset, h.functionCount, h.functionEntrySize, fileSize)))
    return LayoutFault::kFunctionTableOutside;
  if (h.typeCount > 0 && (h.typeEntrySize == 0 || !Inside(h.typeTableOffset, h.typeCount, h.typeEntrySize, fileSize)))
    return LayoutFault::kTypeTableOutside;
  // Each pair takes four bytes, so 10 pairs need a table of at least 40. The lists themselves are
  // checked in LoadStopWords, once the table is in memory.
  if (h.stopWordPairs > 0 &&
      (uint32_t{h.stopWordPairs} * 4 > h.stopWordSize || !Inside(h.stopWordOffset, 1, h.stopWordSize, fileSize)))
    return LayoutFault::kStopWordsOutside;
  if (h.hasKeywordIndex && !Inside(h.directoryOffset, h.directoryEntries, 16, fileSize))
    return LayoutFault::kKeywordDirectoryOutside;
  if (h.hasAcronyms && !Inside(h.acronymDirectoryOffset, h.acronymDirectoryEntries, 16, fileSize))
    return LayoutFault::kAcronymDirectoryOutside;
  return LayoutFault::kNone;
}

const char* LayoutFaultText(LayoutFault fault) {
  switch (fault) {
    case LayoutFault::kNone: return "no fault";
    case LayoutFault::kTooManyDocuments: return "more documents than a list can hold";
    case LayoutFault::kRecordTooLarge: return "document record size out of range";
    case LayoutFault::kRecordFieldOutside: return "a record field lies outside the record";
    case LayoutFault::kRecordsOutside: return "document records run past the end of the file";
    case LayoutFault::kFunctionTableOutside: return "function table outside the file";
    case LayoutFault::kTypeTableOutside: return "type table outside the file";
    case LayoutFault::kStopWordsOutside: return "stop-word table outside the file";
    case LayoutFault::kKeywordDirectoryOutside: return "keyword directory outside the file";
    case LayoutFault::kAcronymDirectoryOutside: return "acronym directory outside the file";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new fault lacks a text.
  return "unknown fault";
}

namespace {

// A zero-terminated text starting at `offset`, ended by `end` at the latest.
std::string FieldText(std::span<const uint8_t> record, size_t offset, size_t end) {
  end = std::min(end, record.size());
  // Covers an offset at or past the end, and keeps end - offset below from wrapping around.
  if (offset >= end) return {};
  BeReader r(record.subspan(offset, end - offset));
  return r.text(end - offset);
}

}  // namespace

bool ParseDocumentRecord(std::span<const uint8_t> record, const MasterHeader& h, DocumentRecord& out) {
  if (record.size() < h.recordSize) return false;
  // Cuts off bytes after the record, so that an unterminated text cannot run on into the next one.
  record = record.first(h.recordSize);
  out.number = FieldText(record, h.numberOffset, record.size());
  out.column = FieldText(record, h.columnOffset, record.size());
  // The title ends where the type field begins if that follows it, otherwise at the record's end,
  // and after 120 bytes at the latest. With the title at 40 and the type at 200, it ends at 160.
  size_t titleEnd = h.typeOffset > h.titleOffset ? h.typeOffset : record.size();
  out.title = FieldText(record, h.titleOffset, std::min<size_t>(titleEnd, h.titleOffset + kMaxTitle));
  BeReader r(record);
  r.seek(h.typeOffset);
  out.type = r.u16();
  r.seek(h.functionOffset);
  out.function = r.u16();
  out.fileName = FieldText(record, h.fileNameOffset, size_t{h.fileNameOffset} + kFileNameField);
  // Covers the type and function reads only; a text that does not fit comes back shorter or empty
  // instead.
  return r.ok();
}

std::string TableEntryName(std::span<const uint8_t> entry) { return FieldText(entry, 0, entry.size()); }

// Reads the whole run of records in one go and then decodes it piece by piece. The range is not
// compared with documentCount here, so the caller chooses it. Use the output only on kNone: a
// record that fails to decode leaves the vector at full length with the rest unfilled.
ReadFault ReadDocumentRecords(FileBytes& file, const MasterHeader& h, size_t first, size_t count,
                              std::vector<DocumentRecord>& out) {
  out.clear();
  std::vector<uint8_t> bytes;
  // Held in 64 bits so that the offset and length products below are not computed in 16 or 32.
  const uint64_t size = h.recordSize;
  if (ReadFault fault = ReadPlace(file, h.recordsOffset + first * size, count * size, bytes); fault != ReadFault::kNone)
    return fault;
  out.resize(count);
  for (size_t k = 0; k < count; ++k) {
    if (!ParseDocumentRecord(std::span(bytes).subspan(k * h.recordSize, h.recordSize), h, out[k]))
      return ReadFault::kOutside;
  }
  return ReadFault::kNone;
}

namespace {

// Turns the big-endian 32-bit value at `at` into host order in place.
void ToHost32(std::vector<uint8_t>& bytes, size_t at) {
  // The value is read completely before its own four bytes are overwritten. memcpy is used because
  // the position need not be aligned for a 32-bit store.
  BeReader r(std::span<const uint8_t>(bytes).subspan(at, 4));
  const uint32_t value = r.u32();
  std::memcpy(&bytes[at], &value, sizeof value);
}

}  // namespace

ReadFault LoadStopWords(FileBytes& file, const MasterHeader& h, std::vector<uint8_t>& table) {
  if (ReadFault fault = ReadPlace(file, h.stopWordOffset, h.stopWordSize, table); fault != ReadFault::kNone)
    return fault;
  const size_t pairs = h.stopWordPairs;
  // The pairs must lie inside the loaded bytes before the loop reads them.
  if (pairs * 4 > table.size()) return ReadFault::kOutside;
  // The lookup walks a list by its count: every list must end inside the
  // table before a count from the file may size that walk.
  BeReader r(table);
  // The word length is not stored; it follows from the pair's position. Three pairs describe the
  // words of 2, 3 and 4 letters.
  for (size_t length = 2; length < pairs + 2; ++length) {
    const uint64_t count = r.u16();
    const uint64_t list = r.u16();
    // Words of one length lie back to back, so a list takes count * length bytes: 10 words of
    // length 5 at offset 200 need a table of 250 bytes. The offset of an empty list is ignored.
    if (count != 0 && list + count * length > table.size()) return ReadFault::kOutside;
  }
  return ReadFault::kNone;
}

ReadFault LoadDirectory(FileBytes& file, uint32_t offset, uint16_t entries, std::vector<uint8_t>& directory) {
  const size_t bytes = size_t{entries} * kDirectoryEntrySize;
  if (ReadFault fault = ReadPlace(file, offset, bytes, directory); fault != ReadFault::kNone) return fault;
  // Adds the four closing zero bytes after the read, which fills the entries. A directory without
  // entries is just these four bytes.
  directory.resize(bytes + 4, 0);
  // Converts only the last four bytes of each entry, at 12, 28, 44 and so on; the first twelve
  // stay as stored. The bound leaves the closing zeros alone.
  for (size_t at = 12; at < bytes; at += kDirectoryEntrySize) ToHost32(directory, at);
  return ReadFault::kNone;
}

}  // namespace qdi
