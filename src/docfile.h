// The document file of a document: its 424-byte header, chapter table and
// the layout checks that keep later reads inside the file; and the path
// rules that find the document and page files. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/filebytes.h"
#include "src/pages.h"

namespace qdoc {

constexpr size_t kHeaderSize = 424;
constexpr size_t kChapterEntrySize = 12;
// The viewer keeps page numbers in signed 16 bits (the instance, the search
// limits, the print range, the marks); a document with more pages is
// refused when it is opened, before any of them could wrap.
constexpr uint16_t kMaxPages = 32767;

struct Header {
  uint16_t pageCount = 0;
  uint16_t chapterCount = 0;
  std::string date1, date2, version;  // six characters each, as stored
  std::string fileName;
  std::string identity1, identity2;
  std::array<uint16_t, 10> parts{};
  uint16_t firstPicture = 0;  // position of picture 1; 0 = old format
  uint32_t pictureIndexLength = 0;
  uint32_t pictureIndexOffset = 0;
  uint32_t chapterTableOffset = 0;
  uint16_t hasKeywordIndex = 0;
  uint16_t termsPerBlock = 0;
  uint16_t termsInLastBlock = 0;
  uint16_t directoryEntries = 0;
  uint32_t directoryOffset = 0;
  uint32_t blockBase = 0;
  uint32_t postingsBase = 0;
  uint32_t acronymA = 0;
  uint32_t acronymC = 0;
  uint32_t acronymB = 0;
  uint32_t wordTableOffset = 0;
  uint32_t hasWordTable = 0;
};

// False when fewer than 424 bytes are given.
bool ParseHeader(std::span<const uint8_t> bytes, Header& header);

// What is wrong with the tables a header names, for a file of `fileSize`
// bytes; an empty text when nothing is.
std::string CheckLayout(const Header& header, uint64_t fileSize);

// A chapter table entry as stored: start page, first numbered page and the
// 8 label bytes (blank-padded, not terminated).
struct ChapterEntry {
  uint16_t startPage = 0;
  uint16_t firstNumberedPage = 0;
  std::array<char, 8> label{};
};

// The whole entries among `bytes`, at most `count` of them.
std::vector<ChapterEntry> DecodeChapterEntries(std::span<const uint8_t> bytes, uint16_t count);

// Reads the header's chapter table from the file.
ReadFault LoadChapterEntries(FileBytes& file, const Header& header, std::vector<ChapterEntry>& out);

// Chapter table entries: start page, first numbered page, an 8-character
// label (blank padding removed). Labels are dropped when the first
// chapter's label begins with a zero byte.
std::vector<pages::Chapter> ParseChapters(std::span<const uint8_t> bytes, uint16_t count);

// The picture index the page file is opened with: the position of picture
// 1 (header offset 320, not 0) as its first word, then the index's words in
// host order.
ReadFault LoadPictureIndex(FileBytes& file, const Header& header, std::vector<uint16_t>& words);

// The document file's path below the library directory: in a volume
// directory ("cdrom\cd2\NAME.DOC") when documents are spread over volumes.
std::string VolumePath(const std::string& name, int documentIndex, int documentsPerVolume, bool upperCase);

// True when a name that a library supplies (a document file name from the
// master index) stays below the library directory once it is joined to it:
// not empty, no drive, not rooted, no component of only dots and blanks
// (which the file system reads as the parent), no empty component and no
// character that a file name cannot hold.
bool NameStaysInLibrary(std::string_view name);

// The text of a fixed-size name field: up to its first zero byte, or the
// whole field when it has none.
std::string FieldName(std::span<const uint8_t> field);

// The path with the characters after its first full stop (of the file
// name) replaced by `extension` ("DOC", "cgm", "CGM").
std::string WithExtension(const std::string& path, const std::string& extension);

// Word position table: where an acronym's expansion stands on a page.
struct WordPosition {
  uint16_t acronym;  // acronym number
  uint16_t element;  // text element of the page, from 0
  uint16_t first;    // first character within its text
  uint16_t count;    // number of characters
  friend bool operator==(const WordPosition&, const WordPosition&) = default;
};
constexpr size_t kWordPositionSize = 8;
// More entries than this for one page are not read.
constexpr uint32_t kMaxWordPositions = 16384;

// Page p's entries from the table's offsets of pages p and p + 1 (`start`,
// `end`) and, before the last page, of page p + 2 (`next`); offsets are
// relative to the table at `tableOffset`. A count of 0 means the page has
// none: the offsets run backwards, past the next page, or end at the
// table's own offset.
struct WordPositionRange {
  uint32_t start = 0;
  uint32_t count = 0;
};
WordPositionRange WordPositionRangeOf(uint32_t start, uint32_t end, const uint32_t* next, uint32_t tableOffset);

// The entries of `bytes` (big-endian, 8 bytes each; a trailing part entry
// is ignored).
std::vector<WordPosition> DecodeWordPositions(std::span<const uint8_t> bytes);

// Page `page`'s entries of the word position table at `tableOffset` of a
// document of `pageCount` pages (page 0 reads as page 1). kOutside for a
// page beyond the document or offsets that lie outside the file.
ReadFault LoadWordPositions(FileBytes& file, uint32_t tableOffset, int page, int pageCount,
                            std::vector<WordPosition>& out);

}  // namespace qdoc
