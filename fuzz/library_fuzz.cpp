// libFuzzer target: the master index and document file readers, fed the
// same bytes as both, with every record and table the layout check lets
// through read as the viewer would: document records, function table,
// chapter table with the page labels and chapter spans made from it, the
// picture index of the page file, and the word positions of a few pages.
#include <cstddef>
#include <cstdint>
#include <span>

#include "cgmint/cgmscan.h"
#include "src/docfile.h"
#include "src/mastfile.h"
#include "src/pages.h"

namespace {

void readMaster(std::span<const uint8_t> bytes) {
  qdi::MasterHeader master;
  if (!qdi::ParseMasterHeader(bytes, master) || qdi::CheckMasterLayout(master, bytes.size()) != qdi::LayoutFault::kNone)
    return;
  qdi::ParseVersion(master.versionText);
  for (uint32_t k = 0; k < master.documentCount; ++k) {
    qdi::DocumentRecord record;
    qdi::ParseDocumentRecord(bytes.subspan(master.recordsOffset + size_t{k} * master.recordSize, master.recordSize),
                             master, record);
  }
  for (uint32_t k = 0; k < master.functionCount; ++k)
    qdi::TableEntryName(
        bytes.subspan(master.functionTableOffset + size_t{k} * master.functionEntrySize, master.functionEntrySize));
}

// The page box and the Page menu's jumps ask for a few pages and chapters;
// every page of a long document would only repeat the same paths.
void readPages(const qdoc::Header& document, std::span<const uint8_t> bytes) {
  pages::Layout layout;
  layout.pageCount = document.pageCount;
  for (size_t i = 0; i < layout.parts.size(); ++i) layout.parts[i] = document.parts[i];
  if (document.chapterCount)
    layout.chapters = qdoc::ParseChapters(bytes.subspan(document.chapterTableOffset), document.chapterCount);
  const int count = static_cast<int>(layout.chapters.size());
  for (int page : {1, 2, layout.pageCount / 2, layout.pageCount - 1, layout.pageCount}) (void)pages::Label(layout, page);
  for (int chapter : {0, 1, count / 2, count, count + 1}) {
    (void)pages::ChapterSpan(layout, chapter);
    (void)pages::ChapterPageTarget(layout, chapter, document.parts[1]);
  }
}

void readPictureIndex(std::span<const uint8_t> bytes) {
  const auto place = cgm::documentIndexPlace(bytes, bytes.size());
  if (!place) return;
  const auto words = cgm::documentIndexWords(*place, bytes.subspan(place->offset, place->length));
  if (!words) return;
  for (int32_t number : {1, 2, place->pictures / 2, place->pictures}) (void)cgm::picturePosition(*words, number);
}

void readWordPositions(const qdoc::Header& document, std::span<const uint8_t> bytes) {
  if (!document.hasWordTable) return;
  const auto offsetOf = [&](uint32_t page) {
    const std::span<const uint8_t> at = bytes.subspan(document.wordTableOffset + 4 * size_t{page - 1}, 4);
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
  };
  for (uint32_t page : {1u, uint32_t{document.pageCount}}) {
    if (page == 0 || page >= document.pageCount) continue;
    const uint32_t next = page + 1 < document.pageCount ? offsetOf(page + 2) : 0;
    const qdoc::WordPositionRange range = qdoc::WordPositionRangeOf(
        offsetOf(page), offsetOf(page + 1), page + 1 < document.pageCount ? &next : nullptr, document.wordTableOffset);
    const uint64_t from = uint64_t{document.wordTableOffset} + range.start;
    const uint64_t length = uint64_t{range.count} * qdoc::kWordPositionSize;
    if (from <= bytes.size() && length <= bytes.size() - from)
      (void)qdoc::DecodeWordPositions(bytes.subspan(static_cast<size_t>(from), static_cast<size_t>(length)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  readMaster(bytes);
  readPictureIndex(bytes);
  qdoc::Header document;
  if (qdoc::ParseHeader(bytes, document) && qdoc::CheckLayout(document, size).empty()) {
    readPages(document, bytes);
    readWordPositions(document, bytes);
  }
  return 0;
}
