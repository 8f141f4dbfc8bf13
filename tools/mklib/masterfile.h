// The master index CDMASTER.QDI: a 284-byte header, the document records,
// the function and type tables, the stop-word table, the library's keyword
// index (document postings) and the acronym dictionary. All big-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/mklib/acronyms.h"
#include "tools/mklib/kwindex.h"
#include "tools/mklib/words.h"

constexpr size_t kMasterHeaderSize = 284;

// The layout of the records this builder writes; the header names each
// offset, so a reader takes them from there.
struct RecordLayout {
  static constexpr uint16_t kNumber = 0, kNumberSize = 20;
  static constexpr uint16_t kNumberColumn = 20, kNumberColumnSize = 28;
  static constexpr uint16_t kTitle = 48, kTitleSize = 120;
  static constexpr uint16_t kType = 168, kFunction = 170;
  static constexpr uint16_t kFileName = 174, kFileNameSize = 14;
  static constexpr uint16_t kSize = 188;
  static constexpr uint16_t kTableEntrySize = 32;  // function and type names
};

struct DocumentRecord {
  std::string number;        // part number
  std::string numberColumn;  // shown after the number
  std::string title;
  uint16_t type = 0;      // 1-based position in the type table
  uint16_t function = 0;  // 1-based position in the function table
  std::string fileName;   // e.g. "00000001.doc"
};

struct MasterIndexData {
  std::string date;         // six digits
  std::string version;      // "major.minor"
  std::string volumeLabel;  // up to 13 characters
  uint16_t documentsPerVolume = 0;
  std::vector<DocumentRecord> documents;
  std::vector<std::string> functions;
  std::vector<std::string> types;
  std::set<std::string> stopWords;
  std::vector<IndexTerm> terms;  // sorted; document postings (document index + 1)
  uint16_t termsPerBlock = 32;
  std::vector<AcronymDef> acronyms;  // sorted by acronym
  uint16_t acronymsPerBlock = 16;
};

// The bytes of the master index; nothing, with a message, when an index
// cannot be laid out or a table exceeds its 16-bit size field.
std::optional<std::vector<uint8_t>> WriteMasterIndex(const MasterIndexData& m, std::string& error);

// What a master index holds, read back with bounded reads.
struct MasterIndexInfo {
  MasterIndexData data;  // records, tables, stop words, terms and acronyms
  uint32_t recordsOffset = 0;
  uint16_t recordSize = 0;
  uint32_t functionOffset = 0, typeOffset = 0, stopWordOffset = 0;
  uint16_t stopWordSize = 0, stopWordPairs = 0;
  StopWordTable stopWordTable;
  bool hasIndex = false;
  IndexDescriptor index;
  bool hasAcronyms = false;
  AcronymDictionary acronymDictionary;
  uint32_t acronymC = 0;
};

// Reads a master index; nothing, with a message, when any part lies outside
// the file or is malformed.
std::optional<MasterIndexInfo> ReadMasterIndex(std::span<const uint8_t> file, std::string& error);
