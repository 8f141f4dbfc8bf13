// The document file: a 424-byte header, the chapter table, the picture index
// of the page file, the document's keyword index, its acronym table and the
// word position table. Every integer is big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/mklib/acronyms.h"
#include "tools/mklib/kwindex.h"

constexpr size_t kDocHeaderSize = 424;
constexpr size_t kChapterEntrySize = 12;
constexpr size_t kChapterLabelLength = 8;
constexpr uint32_t kPictureEscape = 0xF800;
constexpr uint32_t kPictureStep = 30720;

// Preface, table of contents, appendix, index and glossary, in header order.
enum PartKind { kPreface, kContents, kAppendix, kIndexPart, kGlossary, kPartCount };

struct PageRange {
  uint16_t first = 0;  // 0: the document has no such part
  uint16_t last = 0;
};

struct ChapterEntry {
  uint16_t startPage = 0;
  uint16_t firstNumberedPage = 0;
  std::string label;  // up to 8 characters; empty for chapters shown by number
};

// One occurrence of an acronym's spelled-out form within a text element.
struct WordPosition {
  uint16_t acronym = 0;
  uint16_t element = 0;
  uint16_t first = 0;
  uint16_t count = 0;
};

struct DocumentFileData {
  uint16_t pageCount = 0;
  std::string date1, date2, version;  // six characters each
  std::string fileName;               // 14-byte field, not used by the viewer
  std::string identity1, identity2;   // 30-byte fields
  std::array<PageRange, kPartCount> parts{};
  std::vector<ChapterEntry> chapters;
  std::vector<uint16_t> pictureIndex;  // word 0 (position of picture 1) and the deltas
  std::vector<IndexTerm> terms;        // sorted; page postings
  uint16_t termsPerBlock = 32;
  std::vector<DocAcronymEntry> acronyms;
  bool hasWordPositions = false;
  std::vector<std::vector<WordPosition>> wordPositions;  // per page
};

// The picture index of pictures at these file positions: the first position
// as a plain word, then for every further picture escape words of 30720 and
// a plain word of the rest. Nothing, with a message, when the first picture
// lies beyond 65535 or the positions do not ascend.
std::optional<std::vector<uint16_t>> EncodePictureIndex(std::span<const uint32_t> positions, std::string& error);

// The file positions the index gives; nothing when it is malformed.
std::optional<std::vector<uint32_t>> DecodePictureIndex(std::span<const uint16_t> index);

// The bytes of a document file; nothing, with a message, when its keyword
// index cannot be laid out.
std::optional<std::vector<uint8_t>> WriteDocumentFile(const DocumentFileData& doc, std::string& error);

// What a document file holds, read back with bounded reads.
struct DocumentFileInfo {
  DocumentFileData data;  // terms, acronyms and word positions read back too
  IndexDescriptor index;
  bool hasIndex = false;
  DocAcronymTable acronymTable;
  uint32_t pictureIndexLength = 0, pictureIndexOffset = 0, chapterOffset = 0;
  uint32_t wordPositionOffset = 0;
};

// Reads a document file; nothing, with a message, when any part lies
// outside the file or is malformed.
std::optional<DocumentFileInfo> ReadDocumentFile(std::span<const uint8_t> file, std::string& error);

// Reads the word positions of page p (1-based) as the viewer does.
std::vector<WordPosition> ReadWordPositions(std::span<const uint8_t> file, uint32_t tableOffset, uint16_t pageCount,
                                            uint16_t page);
