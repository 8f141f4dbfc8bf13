// The master index file of a library: header, document records, function
// and type tables, and the layout checks that keep every later read inside
// the file. Portable; the viewer's library opener reads through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/filebytes.h"

namespace qdi {

constexpr size_t kMasterHeaderSize = 284;
constexpr uint16_t kMaxDocuments = 16314;  // the list index block must fit in 64 KB
constexpr size_t kMaxTitle = 120;
constexpr size_t kFileNameField = 14;

struct MasterHeader {
  uint16_t documentCount = 0;
  std::string creationDate;  // six characters as stored
  std::string versionText;
  std::string volumeLabel;
  uint32_t recordsOffset = 0;
  uint16_t recordSize = 0;
  uint16_t numberOffset = 0;
  uint16_t columnOffset = 0;
  uint16_t titleOffset = 0;
  uint16_t typeOffset = 0;
  uint16_t functionOffset = 0;
  uint16_t fileNameOffset = 0;
  uint32_t functionTableOffset = 0;
  uint16_t functionEntrySize = 0;
  uint16_t functionCount = 0;
  uint32_t typeTableOffset = 0;
  uint16_t typeEntrySize = 0;
  uint16_t typeCount = 0;
  uint32_t stopWordOffset = 0;
  uint16_t stopWordSize = 0;
  uint16_t stopWordPairs = 0;
  uint16_t documentsPerVolume = 0;
  uint16_t hasKeywordIndex = 0;
  uint16_t termsPerBlock = 0;
  uint16_t termsInLastBlock = 0;
  uint16_t directoryEntries = 0;
  uint32_t directoryOffset = 0;
  uint32_t blockBase = 0;
  uint32_t postingsBase = 0;
  uint16_t hasAcronyms = 0;
  uint16_t acronymsPerBlock = 0;
  uint16_t acronymsInLastBlock = 0;
  uint16_t acronymDirectoryEntries = 0;
  uint32_t acronymDirectoryOffset = 0;
  uint32_t acronymA = 0;
  uint32_t acronymC = 0;
  uint32_t acronymB = 0;
};

// Reads the header from the first 284 bytes; false when there are fewer.
bool ParseMasterHeader(std::span<const uint8_t> bytes, MasterHeader& header);

struct Version {
  int major = 0;
  int minor = 0;
  // Libraries of version 1.2 and below cannot expand acronyms.
  bool old() const { return major == 1 && minor <= 2; }
};

// "1.2" -> {1, 2}. Only the digits of each side count, as far as the six
// bytes of the field go; a text without a full stop has minor 0.
Version ParseVersion(const std::string& text);

// What is wrong with a header's layout, if anything, for a file of
// `fileSize` bytes: every table it names must lie inside the file and every
// field inside a record, within the limits the viewer's memory blocks have.
enum class LayoutFault {
  kNone,
  kTooManyDocuments,
  kRecordTooLarge,
  kRecordFieldOutside,
  kRecordsOutside,
  kFunctionTableOutside,
  kTypeTableOutside,
  kStopWordsOutside,
  kKeywordDirectoryOutside,
  kAcronymDirectoryOutside,
};
LayoutFault CheckMasterLayout(const MasterHeader& header, uint64_t fileSize);
const char* LayoutFaultText(LayoutFault fault);

struct DocumentRecord {
  std::string number;
  std::string column;
  std::string title;
  uint16_t type = 0;
  uint16_t function = 0;
  std::string fileName;
};

// Decodes one record of `header.recordSize` bytes; the layout must have
// been checked. False when the record is short.
bool ParseDocumentRecord(std::span<const uint8_t> record, const MasterHeader& header, DocumentRecord& out);

// The name in a function or type table entry, terminated by the entry size.
std::string TableEntryName(std::span<const uint8_t> entry);

// Reads and decodes `count` document records from record `first` on, as the
// header lays them out. kOutside when they run past the end of the file or
// a field lies outside its record.
ReadFault ReadDocumentRecords(FileBytes& file, const MasterHeader& header, size_t first, size_t count,
                              std::vector<DocumentRecord>& out);

// The stop-word table as stored: length pairs (big-endian count and list
// offset of the words of length 2, 3, ...), then the lists. kOutside when the table lies outside the file, or its pairs
// or a list of words outside the table.
ReadFault LoadStopWords(FileBytes& file, const MasterHeader& header, std::vector<uint8_t>& table);

// A keyword or acronym directory as the viewer keeps it: `entries` entries
// of 16 bytes, each with the 32-bit block offset in its last four bytes in
// host order, and four zero bytes after the last.
constexpr size_t kDirectoryEntrySize = 16;
ReadFault LoadDirectory(FileBytes& file, uint32_t offset, uint16_t entries, std::vector<uint8_t>& directory);

}  // namespace qdi
