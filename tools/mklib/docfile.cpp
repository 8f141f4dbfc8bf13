/*
 * Lays out a document file as bytes and reads it back. The writer appends a zeroed header and then
 * the tables one after another, notes where each one lands, and patches offsets, lengths and flags
 * into the header at the end. The reader takes those offsets from the header, follows them to the
 * tables and fails with a message when a table does not fit the file. The picture index coding
 * stands apart: it turns file positions into 16-bit words and back, while writer and reader pass
 * the words on unchanged.
 */
#include "tools/mklib/docfile.h"

#include <algorithm>

namespace {

// Header offsets of the document file.
enum : size_t {
  // The writer and the reader share these offsets, so a change here moves a field for both.
  kPages = 0, kChapters = 2, kDate1 = 4, kDate2 = 10, kVersion = 16, kFileName = 36, kIdentity1 = 50,
  kIdentity2 = 80, kParts = 266, kFirstPicture = 320, kPictureLength = 322, kPictureOffset = 326,
  kChapterOffset = 330, kHasIndex = 338, kTermsPerBlock = 340, kTermsInLast = 342, kDirEntries = 344,
  kDirOffset = 346, kBlockBase = 350, kPostingsBase = 358, kAcronymA = 368, kAcronymC = 372, kAcronymB = 376,
  kWordTable = 384, kWordTablePresent = 388,
};

constexpr DescriptorFields kIndexFields = {kTermsPerBlock, kTermsInLast, kDirEntries, kDirOffset, kBlockBase, kPostingsBase};

// One entry is 2 + 2 + 8 = 12 bytes, which is kChapterEntrySize, the step by which
// ReadDocumentFile finds its entries.
void WriteChapters(ByteWriter& out, const std::vector<ChapterEntry>& chapters) {
  for (const ChapterEntry& c : chapters) {
    out.u16(c.startPage);
    out.u16(c.firstNumberedPage);
    // Labels are blank-padded; a document without labels has a zero byte
    // as the first label's first character.
    std::string label = c.label;
    if (label.empty()) {
      out.zeros(kChapterLabelLength);
      continue;
    }
    // This pads a short label and also cuts one longer than eight characters, so the entries after
    // it stay in place.
    label.resize(kChapterLabelLength, ' ');
    out.text(label);
  }
}

// Offsets of each page's entries relative to the table, one more than pages.
std::vector<uint32_t> WordTableOffsets(const DocumentFileData& doc) {
  std::vector<uint32_t> offsets;
  // The first offset is the size of the offset list itself: with 2 pages it is 4 * 3 = 12. If page
  // 1 has one entry and page 2 has none, the list is 12, 20, 20; an empty page has equal start and
  // end.
  uint32_t at = static_cast<uint32_t>(4 * (size_t{doc.pageCount} + 1));
  for (size_t p = 0; p < doc.pageCount; ++p) {
    offsets.push_back(at);
    // wordPositions may be shorter than the page count; pages past its end come out empty.
    if (p < doc.wordPositions.size()) at += static_cast<uint32_t>(8 * doc.wordPositions[p].size());
  }
  offsets.push_back(at);
  return offsets;
}

void WriteWordTable(ByteWriter& out, const DocumentFileData& doc, const std::vector<uint32_t>& offsets) {
  for (uint32_t o : offsets) out.u32(o);
  for (const auto& page : doc.wordPositions) {
    for (const WordPosition& w : page) {
      out.u16(w.acronym);
      out.u16(w.element);
      out.u16(w.first);
      out.u16(w.count);
    }
  }
}

}  // namespace

std::optional<std::vector<uint16_t>> EncodePictureIndex(std::span<const uint32_t> positions, std::string& error) {
  std::vector<uint16_t> index;
  if (positions.empty()) return index;
  // Zero is refused because a first word of 0 in the header stands for a document without
  // pictures.
  if (positions[0] == 0 || positions[0] > 0xFFFF) {
    error = "the first picture must start within the first 65535 bytes of the page file";
    return std::nullopt;
  }
  index.push_back(static_cast<uint16_t>(positions[0]));
  for (size_t k = 1; k < positions.size(); ++k) {
    // This also keeps the unsigned subtraction below from wrapping.
    if (positions[k] <= positions[k - 1]) {
      error = "picture positions do not ascend";
      return std::nullopt;
    }
    uint32_t delta = positions[k] - positions[k - 1];
    // A delta of 70000 becomes two escape words and the plain word 8560. The rest is between 1 and
    // 30720, so its top bit is clear and it cannot be taken for an escape word.
    for (; delta > kPictureStep; delta -= kPictureStep) index.push_back(static_cast<uint16_t>(kPictureEscape));
    index.push_back(static_cast<uint16_t>(delta));
  }
  return index;
}

std::optional<std::vector<uint32_t>> DecodePictureIndex(std::span<const uint16_t> index) {
  std::vector<uint32_t> positions;
  if (index.empty()) return positions;
  // The first word is a full 16-bit position; its top bit belongs to the value and marks no
  // escape.
  uint64_t at = index[0];
  positions.push_back(index[0]);
  bool pending = false;
  for (size_t k = 1; k < index.size(); ++k) {
    // The low 15 bits of the escape word 0xF800 are 30720, so escape and plain words are added
    // alike and only the top bit tells whether the position is complete.
    at += index[k] & 0x7FFF;
    if (at > 0xFFFFFFFF) return std::nullopt;
    pending = (index[k] & 0x8000) != 0;
    if (!pending) positions.push_back(static_cast<uint32_t>(at));
  }
  // An index that ends in an escape word breaks off in the middle of a delta.
  if (pending) return std::nullopt;
  return positions;
}

std::optional<std::vector<uint8_t>> WriteDocumentFile(const DocumentFileData& doc, std::string& error) {
  ByteWriter out;
  // With the header's room taken first, out.size() is a file offset from here on.
  out.zeros(kDocHeaderSize);
  const uint32_t chapterOffset = static_cast<uint32_t>(out.size());
  WriteChapters(out, doc.chapters);
  const uint32_t pictureOffset = static_cast<uint32_t>(out.size());
  // Word 0 travels in the header, so the table and its byte length leave it out.
  for (size_t k = 1; k < doc.pictureIndex.size(); ++k) out.u16(doc.pictureIndex[k]);
  const uint32_t pictureLength = static_cast<uint32_t>(out.size()) - pictureOffset;
  std::optional<IndexDescriptor> index = WriteKeywordIndex(out, doc.terms, doc.termsPerBlock, error);
  if (!index) return std::nullopt;
  const DocAcronymTable acronyms = WriteDocAcronymTable(out, doc.acronyms);

  uint32_t wordTable = 0;
  if (doc.hasWordPositions) {
    // The viewer takes a page's end offset equal to the table's own file
    // offset as an empty page, so the table moves until no offset does.
    const std::vector<uint32_t> offsets = WordTableOffsets(doc);
    // The offsets are relative to the table and do not change as it moves. One page with 55
    // entries gives 8 and 448, so a table due at file offset 448 goes to 456 instead.
    while (std::find(offsets.begin(), offsets.end(), static_cast<uint32_t>(out.size())) != offsets.end()) {
      out.zeros(8);
    }
    wordTable = static_cast<uint32_t>(out.size());
    WriteWordTable(out, doc, offsets);
  }

  out.patch16(kPages, doc.pageCount);
  out.patch16(kChapters, static_cast<uint16_t>(doc.chapters.size()));
  out.patchText(kDate1, doc.date1, 6);
  out.patchText(kDate2, doc.date2, 6);
  out.patchText(kVersion, doc.version, 6);
  // The lengths for the name and the identities are one less than the 14 and 30 bytes the reader
  // takes, which leaves the last byte of each field at its zero fill.
  out.patchText(kFileName, doc.fileName, 13);
  out.patchText(kIdentity1, doc.identity1, 29);
  out.patchText(kIdentity2, doc.identity2, 29);
  ByteWriter& header = out;
  for (size_t p = 0; p < kPartCount; ++p) {
    header.patch16(kParts + 4 * p, doc.parts[p].first);
    header.patch16(kParts + 4 * p + 2, doc.parts[p].last);
  }
  header.patch16(kFirstPicture, doc.pictureIndex.empty() ? 0 : doc.pictureIndex[0]);
  header.patch32(kPictureLength, pictureLength);
  header.patch32(kPictureOffset, pictureOffset);
  header.patch32(kChapterOffset, chapterOffset);
  // The descriptor is patched in even without terms; this flag tells the reader whether to follow
  // it.
  header.patch16(kHasIndex, doc.terms.empty() ? 0 : 1);
  PatchDescriptor(header, kIndexFields, *index);
  header.patch32(kAcronymA, acronyms.offset);
  header.patch32(kAcronymC, acronyms.size);
  header.patch32(kAcronymB, acronyms.postingsBase);
  header.patch32(kWordTable, wordTable);
  header.patch32(kWordTablePresent, doc.hasWordPositions ? 1 : 0);
  return header.take();
}

std::vector<WordPosition> ReadWordPositions(std::span<const uint8_t> file, uint32_t tableOffset, uint16_t pageCount,
                                            uint16_t page) {
  ByteReader in(file);
  // The start of page p is list entry p - 1 and its end is entry p, so page 3 begins its lookup 8
  // bytes into the table. Page 0 is read as page 1.
  const size_t at = size_t{tableOffset} + 4 * (page == 0 ? 0 : page - 1);
  const uint32_t start = in.u32(at);
  const uint32_t end = in.u32(at + 4);
  const uint32_t next = page < pageCount ? in.u32(at + 8) : end;
  std::vector<WordPosition> positions;
  // The following page's end must not lie before this page's end; the last page has no follower
  // and is compared with itself.
  if (!in.ok() || end < start || end > next || end == tableOffset) return positions;
  for (size_t k = 0; k < (end - start) / 8; ++k) {
    const size_t e = size_t{tableOffset} + start + 8 * k;
    WordPosition w{in.u16(e), in.u16(e + 2), in.u16(e + 4), in.u16(e + 6)};
    if (!in.ok()) return {};
    positions.push_back(w);
  }
  return positions;
}

std::optional<DocumentFileInfo> ReadDocumentFile(std::span<const uint8_t> file, std::string& error) {
  ByteReader in(file);
  DocumentFileInfo info;
  DocumentFileData& d = info.data;
  d.pageCount = in.u16(kPages);
  const uint16_t chapters = in.u16(kChapters);
  d.date1 = in.text(kDate1, 6);
  d.date2 = in.text(kDate2, 6);
  d.version = in.text(kVersion, 6);
  d.fileName = in.text(kFileName, 14);
  d.identity1 = in.text(kIdentity1, 30);
  d.identity2 = in.text(kIdentity2, 30);
  for (size_t p = 0; p < kPartCount; ++p) d.parts[p] = {in.u16(kParts + 4 * p), in.u16(kParts + 4 * p + 2)};
  const uint16_t firstPicture = in.u16(kFirstPicture);
  info.pictureIndexLength = in.u32(kPictureLength);
  info.pictureIndexOffset = in.u32(kPictureOffset);
  info.chapterOffset = in.u32(kChapterOffset);
  info.hasIndex = in.u16(kHasIndex) != 0;
  info.index = ReadDescriptor(in, kIndexFields);
  d.termsPerBlock = info.index.termsPerBlock;
  info.acronymTable = {in.u32(kAcronymA), in.u32(kAcronymC), in.u32(kAcronymB)};
  info.wordPositionOffset = in.u32(kWordTable);
  d.hasWordPositions = in.u32(kWordTablePresent) != 0;
  // The count comes from the file, so the loop stops at the first entry that cannot be read; the
  // check after the picture index reports it.
  for (size_t c = 0; c < chapters && in.ok(); ++c) {
    const size_t at = info.chapterOffset + c * kChapterEntrySize;
    ChapterEntry e{in.u16(at), in.u16(at + 2), {}};
    for (uint8_t ch : in.span(at + 4, kChapterLabelLength)) {
      if (ch == 0) break;
      e.label += static_cast<char>(ch);
    }
    while (!e.label.empty() && e.label.back() == ' ') e.label.pop_back();
    d.chapters.push_back(e);
  }
  if (firstPicture != 0) {
    d.pictureIndex.push_back(firstPicture);
    // The length is a 32-bit number from the file and is checked before it sets the number of
    // turns of the loop.
    if (!in.has(info.pictureIndexOffset, info.pictureIndexLength)) {
      error = "picture index outside the file";
      return std::nullopt;
    }
    // The test on k + 1 leaves out an odd last byte, which would be half a word.
    for (size_t k = 0; k + 1 < info.pictureIndexLength; k += 2) d.pictureIndex.push_back(in.u16(info.pictureIndexOffset + k));
  }
  if (!in.ok()) {
    error = "document file shorter than its header and tables";
    return std::nullopt;
  }
  if (info.hasIndex) {
    std::optional<std::vector<IndexTerm>> terms = ReadAllTerms(file, info.index, error);
    if (!terms) return std::nullopt;
    d.terms = std::move(*terms);
  }
  if (info.acronymTable.size != 0) {
    auto acronyms = ReadDocAcronymTable(file, info.acronymTable);
    if (!acronyms) {
      error = "acronym table outside the file";
      return std::nullopt;
    }
    d.acronyms = *acronyms;
  }
  if (d.hasWordPositions) {
    // The offsets must lie inside the file before they size the page loop;
    // and as every page's entries have bytes of their own, all pages
    // together hold no more entries than the file has room for (damaged
    // offsets could otherwise list the same bytes for every page).
    if (!in.has(info.wordPositionOffset, size_t{d.pageCount} * 4)) {
      error = "word position table outside the file";
      return std::nullopt;
    }
    size_t total = 0;
    // The counter is wider than pageCount: a 16-bit one could never exceed 65535, and the loop
    // would not end for that many pages.
    for (uint32_t p = 1; p <= d.pageCount; ++p) {
      d.wordPositions.push_back(ReadWordPositions(file, info.wordPositionOffset, d.pageCount, static_cast<uint16_t>(p)));
      total += d.wordPositions.back().size();
      if (total > file.size() / 8) {
        error = "word position entries of different pages overlap";
        return std::nullopt;
      }
    }
  }
  return info;
}
