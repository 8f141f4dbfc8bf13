/*
 * Decodes the big-endian header and tables of a document file into host values, and builds and
 * tests the names its files are found by. ParseHeader takes the offsets and counts as they stand;
 * CheckLayout holds them against the file's size, and the Load functions read from those places
 * through ReadPlace. The table decoders work on bytes alone and keep only whole entries, while the
 * Load functions return a ReadFault and leave their output empty on a fault.
 */
#include "src/docfile.h"

#include <algorithm>

#include "cgmint/cgmscan.h"
#include "src/bereader.h"

namespace qdoc {

bool ParseHeader(std::span<const uint8_t> bytes, Header& h) {
  if (bytes.size() < kHeaderSize) return false;
  BeReader r(bytes.first(kHeaderSize));
  h.pageCount = r.u16();
  h.chapterCount = r.u16();
  h.date1 = r.text(6);
  h.date2 = r.text(6);
  h.version = r.text(6);
  r.seek(36);
  h.fileName = r.text(14);
  h.identity1 = r.text(30);
  h.identity2 = r.text(30);
  r.seek(266);
  for (uint16_t& part : h.parts) part = r.u16();
  r.seek(320);
  h.firstPicture = r.u16();
  h.pictureIndexLength = r.u32();
  h.pictureIndexOffset = r.u32();
  h.chapterTableOffset = r.u32();
  r.skip(4);
  h.hasKeywordIndex = r.u16();
  h.termsPerBlock = r.u16();
  h.termsInLastBlock = r.u16();
  h.directoryEntries = r.u16();
  h.directoryOffset = r.u32();
  h.blockBase = r.u32();
  r.skip(4);
  h.postingsBase = r.u32();
  r.skip(6);
  h.acronymA = r.u32();
  h.acronymC = r.u32();
  h.acronymB = r.u32();
  r.skip(4);
  h.wordTableOffset = r.u32();
  h.hasWordTable = r.u32();
  return r.ok();
}

namespace {

// Written without offset + size, whose sum could wrap. The first test keeps the subtraction from
// going below zero: in a file of 100 bytes, offset 90 with size 20 fails because 20 is more than
// the 10 left.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) { return offset <= fileSize && size <= fileSize - offset; }

}  // namespace

std::string CheckLayout(const Header& h, uint64_t fileSize) {
  if (h.pageCount == 0) return "the document has no pages";
  if (h.pageCount > kMaxPages) return "more pages than the viewer can show";
  if (h.chapterCount && !Inside(h.chapterTableOffset, uint64_t{h.chapterCount} * kChapterEntrySize, fileSize))
    return "chapter table outside the file";
  if (h.firstPicture && (h.pictureIndexLength % 2 || !Inside(h.pictureIndexOffset, h.pictureIndexLength, fileSize)))
    return "picture index outside the file";
  if (h.hasKeywordIndex && !Inside(h.directoryOffset, uint64_t{h.directoryEntries} * 16, fileSize))
    return "keyword directory outside the file";
  if (h.hasWordTable && !Inside(h.wordTableOffset, uint64_t{h.pageCount} * 4, fileSize))
    return "word position table outside the file";
  // The parts are pairs of first and last page, and a pair starting with 0 is not tested. With 10
  // pages, 3 to 10 passes and 8 to 12 is refused.
  for (size_t i = 0; i < h.parts.size(); i += 2) {
    if (h.parts[i] != 0 && (h.parts[i] > h.pageCount || h.parts[i + 1] < h.parts[i] || h.parts[i + 1] > h.pageCount))
      return "a part range outside the document";
  }
  return {};
}

std::vector<ChapterEntry> DecodeChapterEntries(std::span<const uint8_t> bytes, uint16_t count) {
  // Sized by the bytes as well as the count, so the reads below cannot run out: count 5 with 40
  // bytes gives 3 entries.
  std::vector<ChapterEntry> entries(std::min<size_t>(count, bytes.size() / kChapterEntrySize));
  BeReader r(bytes);
  for (ChapterEntry& e : entries) {
    e.startPage = r.u16();
    e.firstNumberedPage = r.u16();
    for (char& c : e.label) c = static_cast<char>(r.u8());
  }
  return entries;
}

ReadFault LoadChapterEntries(FileBytes& file, const Header& h, std::vector<ChapterEntry>& out) {
  std::vector<uint8_t> bytes;
  const ReadFault fault = ReadPlace(file, h.chapterTableOffset, size_t{h.chapterCount} * kChapterEntrySize, bytes);
  out = fault == ReadFault::kNone ? DecodeChapterEntries(bytes, h.chapterCount) : std::vector<ChapterEntry>{};
  return fault;
}

std::vector<pages::Chapter> ParseChapters(std::span<const uint8_t> bytes, uint16_t count) {
  // Byte 4 is the first label byte of the first entry, after its two page numbers; it decides for
  // every chapter.
  const bool labelled = bytes.size() > 4 && bytes[4] != 0;
  std::vector<pages::Chapter> chapters;
  for (const ChapterEntry& e : DecodeChapterEntries(bytes, count)) {
    pages::Chapter chapter;
    chapter.startPage = e.startPage;
    chapter.firstNumberedPage = e.firstNumberedPage;
    if (labelled) {
      chapter.label = std::string(e.label.data(), e.label.size());
      // find gives npos for a label without a zero byte, and min then keeps its full length. The
      // cut comes before the blanks are stripped, so blanks in front of the zero go too.
      chapter.label.resize(std::min(chapter.label.size(), chapter.label.find('\0')));
      while (!chapter.label.empty() && chapter.label.back() == ' ') chapter.label.pop_back();
    }
    chapters.push_back(chapter);
  }
  return chapters;
}

ReadFault LoadPictureIndex(FileBytes& file, const Header& h, std::vector<uint16_t>& words) {
  words.clear();
  if (h.firstPicture == 0 || h.pictureIndexLength % 2) return ReadFault::kOutside;
  std::vector<uint8_t> bytes;
  if (ReadFault fault = ReadPlace(file, h.pictureIndexOffset, h.pictureIndexLength, bytes); fault != ReadFault::kNone)
    return fault;
  const cgm::DocumentIndexPlace place{.pictures = h.pageCount,
                                      .first = h.firstPicture,
                                      .offset = h.pictureIndexOffset,
                                      .length = h.pictureIndexLength};
  auto index = cgm::documentIndexWords(place, bytes);
  if (!index) return ReadFault::kOutside;
  words = std::move(*index);
  return ReadFault::kNone;
}

std::string VolumePath(const std::string& name, int documentIndex, int documentsPerVolume, bool upperCase) {
  if (documentsPerVolume <= 0) return name;
  // documentIndex counts from 0 and volumes from 1: with 50 documents per volume, document 120 is
  // in volume 120 / 50 + 1 = 3.
  int volume = documentIndex / documentsPerVolume + 1;
  return std::string(upperCase ? "CDROM\\CD" : "cdrom\\cd") + std::to_string(volume) + "\\" + name;
}

bool NameStaysInLibrary(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || std::string_view(":*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  size_t start = 0;
  // The <= gives a name ending in a separator one more turn, with an empty component that is
  // refused; a leading separator gives an empty first one. "..\A.DOC" fails on its first
  // component, while "A..B" passes.
  while (start <= name.size()) {
    const size_t end = std::min(name.find_first_of("\\/", start), name.size());
    const std::string_view component = name.substr(start, end - start);
    if (component.find_first_not_of(". ") == std::string_view::npos) return false;
    start = end + 1;
  }
  return true;
}

std::string FieldName(std::span<const uint8_t> field) { return BeReader(field).text(field.size()); }

std::string WithExtension(const std::string& path, const std::string& extension) {
  size_t base = path.find_last_of("\\:");
  size_t dot = path.find('.', base == std::string::npos ? 0 : base + 1);
  if (dot == std::string::npos) return path + "." + extension;
  return path.substr(0, dot + 1) + extension;
}

WordPositionRange WordPositionRangeOf(uint32_t start, uint32_t end, const uint32_t* next, uint32_t tableOffset) {
  // Equal offsets give 0 entries without a test of their own, and a part entry at the end is
  // dropped: 100 to 130 is 30 / 8 = 3 entries.
  if (end < start || (next && end > *next) || end == tableOffset) return {};
  return {start, std::min<uint32_t>((end - start) / uint32_t{kWordPositionSize}, kMaxWordPositions)};
}

std::vector<WordPosition> DecodeWordPositions(std::span<const uint8_t> bytes) {
  std::vector<WordPosition> out;
  // Cut to whole entries, because a failed read does not advance the position: a tail of 3 bytes
  // would keep the loop below from ending.
  BeReader in(bytes.first(bytes.size() - bytes.size() % kWordPositionSize));
  while (in.position() < in.size()) {
    WordPosition w;
    w.acronym = in.u16();
    w.element = in.u16();
    w.first = in.u16();
    w.count = in.u16();
    out.push_back(w);
  }
  return out;
}

ReadFault LoadWordPositions(FileBytes& file, uint32_t tableOffset, int page, int pageCount,
                            std::vector<WordPosition>& out) {
  out.clear();
  if (page < 0 || page > pageCount) return ReadFault::kOutside;
  // The table holds one offset per page and one after the last; a page
  // before the last also reads the next page's offset, which bounds its own.
  const bool last = page >= pageCount;
  // Page 3 of 10 starts at index 2 and reads 12 bytes, the offsets numbered 2, 3 and 4; page 10
  // reads two.
  const uint64_t index = page > 0 ? static_cast<uint64_t>(page - 1) : 0;
  std::vector<uint8_t> offsets;
  if (ReadFault fault = ReadPlace(file, tableOffset + 4 * index, last ? 8 : 12, offsets); fault != ReadFault::kNone)
    return fault;
  BeReader in(offsets);
  const uint32_t start = in.u32();
  const uint32_t end = in.u32();
  const uint32_t next = last ? 0 : in.u32();
  const WordPositionRange range = WordPositionRangeOf(start, end, last ? nullptr : &next, tableOffset);
  if (range.count == 0) return ReadFault::kNone;
  std::vector<uint8_t> bytes;
  // Summed in 64 bits, so a large start cannot wrap round to a place near the front of the file.
  if (ReadFault fault = ReadPlace(file, uint64_t{tableOffset} + range.start, uint64_t{range.count} * kWordPositionSize, bytes);
      fault != ReadFault::kNone)
    return fault;
  out = DecodeWordPositions(bytes);
  return ReadFault::kNone;
}

}  // namespace qdoc
