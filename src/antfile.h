// The annotation file of a library: a header, blocks of document records,
// one array of mark records per document, and the annotation texts, every
// number stored most significant byte first. This layer owns every read and
// write of the file; the mark engine calls it and never touches the bytes.
// Files are copied between users, so every count and offset is checked
// against the header's areas and the file's size before it is used.
// Portable.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "src/rwfile.h"

namespace ant {

constexpr size_t kHeaderSize = 166;
constexpr size_t kDocSize = 100;
constexpr size_t kMarkSize = 36;
constexpr size_t kNameSize = 16;      // 15 characters and a zero
constexpr size_t kIdentitySize = 30;  // a document's identity text field
constexpr size_t kExtents = 8;
constexpr uint16_t kSignatureII = 0x4949;
constexpr uint16_t kSignatureMM = 0x4D4D;
constexpr uint16_t kEndMarker = 0xB00B;
constexpr uint16_t kDocsPerBlock = 10;
constexpr uint16_t kGrowBy = 16;  // mark slots added at a time
constexpr uint32_t kNoArray = 0xFFFFFFFF;
constexpr uint32_t kEmpty = 0xFFFFFFFF;
constexpr uint8_t kDocFill = 0xFD;
constexpr uint8_t kMarkFill = 0xFA;
constexpr uint8_t kCompactFill = 0xBB;
constexpr size_t kMoveBuffer = 16384;

// Mark flags.
constexpr uint8_t kBookmark = 1;
constexpr uint8_t kOnMenu = 4;

// The update flag: 0 when the file is consistent. A change that only
// writes records sets 1; a change that moves the areas of the file sets 2,
// after a fresh backup was made, because a move stopped half way leaves
// texts in places that no check can tell from the right ones.
enum class Update { kNone, kRecords, kMoving };
constexpr uint16_t kUpdating = 1;
constexpr uint16_t kMovingAreas = 2;
Update UpdateState(uint16_t flag);

// Show choices of the Marks dialog.
constexpr uint16_t kShowBoth = 104;

struct Extent {
  uint32_t length = kEmpty;
  uint32_t offset = kEmpty;
  bool empty() const { return length == kEmpty && offset == kEmpty; }
};

struct Header {
  uint16_t signature = kSignatureII;
  uint16_t update = kUpdating;
  uint16_t one = 1;
  uint16_t docsInUse = 0;
  uint16_t docsPerBlock = kDocsPerBlock;
  uint16_t blocks = 0;
  uint16_t extentCount = kExtents;
  uint16_t reserved14 = 0;
  uint32_t reserved16 = 0;
  uint32_t nextSerial = 1;
  uint32_t docStart = kHeaderSize;
  uint32_t markStart = kHeaderSize;
  uint32_t textStart = kHeaderSize;
  uint16_t annotationMenuDefault = 0;
  uint16_t bookmarkMenuDefault = 1;
  uint16_t show = kShowBoth;
  std::array<uint8_t, 58> reserved42{};
  std::array<Extent, kExtents> extents{};
  uint16_t endMarker = kEndMarker;

  bool signatureValid() const { return signature == kSignatureII || signature == kSignatureMM; }
  uint32_t blockSize() const { return uint32_t{docsPerBlock} * kDocSize; }
};

struct DocRecord {
  uint16_t document = 0;  // from 1
  uint16_t inUse = 0;
  uint16_t slots = 0;
  uint16_t reserved6 = 0;
  uint16_t annotations = 0;
  uint16_t bookmarks = 0;
  std::array<uint32_t, 6> reserved12{};
  uint32_t arrayOffset = kNoArray;  // from the mark area start
  std::array<uint8_t, kIdentitySize> identity1{};
  std::array<uint8_t, kIdentitySize> identity2{};
};

struct MarkRecord {
  uint16_t page = 0;
  uint16_t y = 0;
  std::array<uint8_t, kNameSize> name{};
  uint32_t textOffset = 0;  // from the text area start
  uint16_t textLength = 0;
  uint16_t top = 0, left = 0, width = 0, height = 0;
  uint8_t flags = 0;
  uint8_t zero = 0;

  bool bookmark() const { return flags & kBookmark; }
  bool onMenu() const { return flags & kOnMenu; }
};

// The window whose place is kept in a mark record when it is written.
struct WindowRect {
  uint16_t top = 0, left = 0, width = 0, height = 0;
};

void EncodeHeader(const Header& h, std::span<uint8_t, kHeaderSize> out);
void DecodeHeader(std::span<const uint8_t, kHeaderSize> in, Header& h);
void EncodeDoc(const DocRecord& d, std::span<uint8_t, kDocSize> out);
void DecodeDoc(std::span<const uint8_t, kDocSize> in, DocRecord& d);
void EncodeMark(const MarkRecord& m, std::span<uint8_t, kMarkSize> out);
void DecodeMark(std::span<const uint8_t, kMarkSize> in, MarkRecord& m);

// A text field up to its first zero byte, and a text put into a field
// (cut to leave room for the zero).
template <size_t N>
std::string FieldText(const std::array<uint8_t, N>& field) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::string(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(n));
}
template <size_t N>
void SetField(std::array<uint8_t, N>& field, std::string_view text) {
  field.fill(0);
  for (size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = static_cast<uint8_t>(text[i]);
}

inline uint64_t Even(uint64_t n) { return n + (n & 1); }

// What is wrong with a header for a file of `fileSize` bytes, if anything:
// the signature and end marker, the areas in order inside the file, the
// document blocks filling their area, and each free extent inside the text
// area. Every later read relies on these.
std::string HeaderFault(const Header& h, uint64_t fileSize);

// The operations on one open annotation file. The header lives with the
// caller (the annotation context) and is changed here as the file is.
// Each operation returns 0 or an error number of the viewer's string table,
// with `why()` saying what exactly failed.
class AntFile {
 public:
  AntFile(RwFile& file, Header& header) : file_(file), h_(header) {}

  const std::string& why() const { return why_; }
  RwFile& file() { return file_; }

  int readHeader();
  int writeHeader();
  // Writes the in-memory update flag alone, low byte first, as the one
  // write that marks the start of a change.
  int writeUpdateFlag();
  // Checks the header in memory against the file as it is now.
  int checkHeader();

  int readDoc(uint32_t index, DocRecord& d);
  int writeDoc(uint32_t index, const DocRecord& d);
  // The first record in use with this document number: its index, or -1.
  int findDoc(uint16_t document, long& index, DocRecord& d);
  // Reads `count` mark records of `d`'s array from record `first` on.
  int readMarks(const DocRecord& d, uint32_t first, uint32_t count, std::vector<MarkRecord>& out);
  int writeMark(const DocRecord& d, uint32_t index, const MarkRecord& m);
  int readText(const MarkRecord& m, std::string& text);
  // Writes `text` at `offset` of the text area, padded to an even length.
  int writeText(uint32_t offset, std::string_view text);

  // Moves `length` bytes from `from` to `to`, overlapping safely, growing
  // the file when the range's new end lies past it; with `fill`, the bytes
  // the range leaves at its old place get `fillByte`.
  int moveRange(uint64_t from, uint64_t length, uint64_t to, bool fill, uint8_t fillByte);
  // Makes room for `size` bytes of `fill` at `at`, moving the rest of the
  // file up, and the free extents behind it with it.
  int insertSpace(uint64_t at, uint32_t size, uint8_t fill);
  // Takes the next document record slot, inserting a block when all are in
  // use. The index of the new record.
  int allocateDocSlot(uint32_t& index);
  // Adds 16 slots at the end of `d`'s array (giving it one first), moving
  // the text area and the arrays behind it. `self` is d's index, or -1 when
  // d is not in the file yet.
  int growMarkArray(DocRecord& d, long self);
  // Records a freed part of the text area. `full` tells the caller that no
  // entry is left and the text area must be compacted.
  int recordFreeExtent(uint64_t offset, uint64_t end, bool& full);
  // Gives the free extents back: the texts behind each one move down over
  // it, the marks' text offsets follow, and the file gets shorter.
  int compact();
  // Pads the file to an even length.
  int padEven(uint64_t& size);

 private:
  int fail(int error, std::string why);
  int checkArray(const DocRecord& d);
  int shiftArrays(uint32_t from, uint32_t by, long self);

  RwFile& file_;
  Header& h_;
  std::string why_;
};

// Everything that is wrong with a file, read as deep as it can be without
// trusting any of it: faults make the file unusable, warnings do not.
struct CheckReport {
  std::vector<std::string> faults;
  std::vector<std::string> warnings;
};
CheckReport CheckFile(RwFile& file);

// One bit per document of a library with `documents` documents, most
// significant first, set for each document with a bookmark (annotations do
// not count); the bytes the document selection dialog's filter reads.
std::vector<uint8_t> BookmarkBits(const std::vector<DocRecord>& docs, uint16_t documents);

}  // namespace ant
