// libFuzzer target: the master index and document file readers, fed the
// same bytes as both, with every record and table the layout check lets
// through read as the viewer would, through the same readers the viewer
// calls: document records and their list items, function table, stop-word
// table, keyword and acronym directories; chapter table with the page
// labels and chapter spans made from it, the picture index the document is
// opened with and the one the interpreter reads, and the word positions of
// a few pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cgmint/cgmscan.h"
#include "src/docfile.h"
#include "src/filebytes.h"
#include "src/liststore.h"
#include "src/mastfile.h"
#include "src/pages.h"

namespace {

void readMaster(std::span<const uint8_t> bytes) {
  qdi::MasterHeader master;
  if (!qdi::ParseMasterHeader(bytes, master) || qdi::CheckMasterLayout(master, bytes.size()) != qdi::LayoutFault::kNone)
    return;
  qdi::ParseVersion(master.versionText);
  MemoryFile file(bytes);
  // The list builder reads the records twenty at a time.
  std::vector<qdi::DocumentRecord> records;
  for (size_t first = 0; first < master.documentCount; first += 20) {
    const size_t n = std::min<size_t>(20, master.documentCount - first);
    if (qdi::ReadDocumentRecords(file, master, first, n, records) != ReadFault::kNone) break;
    for (const qdi::DocumentRecord& r : records) (void)lst::DocumentItem(r.number, r.column, r.title, master.recordSize);
  }
  for (uint32_t k = 0; k < master.functionCount; ++k)
    qdi::TableEntryName(
        bytes.subspan(master.functionTableOffset + size_t{k} * master.functionEntrySize, master.functionEntrySize));
  std::vector<uint8_t> table;
  if (master.stopWordPairs) (void)qdi::LoadStopWords(file, master, table);
  if (master.hasAcronyms)
    (void)qdi::LoadDirectory(file, master.acronymDirectoryOffset, master.acronymDirectoryEntries, table);
  if (master.hasKeywordIndex) (void)qdi::LoadDirectory(file, master.directoryOffset, master.directoryEntries, table);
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

// The opening's own readers of the document file, and the word positions
// of the pages the view shows first and last.
void readDocument(const qdoc::Header& document, std::span<const uint8_t> bytes) {
  MemoryFile file(bytes);
  std::vector<qdoc::ChapterEntry> chapters;
  if (document.chapterCount) (void)qdoc::LoadChapterEntries(file, document, chapters);
  std::vector<uint16_t> words;
  if (document.firstPicture) (void)qdoc::LoadPictureIndex(file, document, words);
  if (!document.hasWordTable) return;
  std::vector<qdoc::WordPosition> positions;
  for (int page : {1, 2, int{document.pageCount}})
    (void)qdoc::LoadWordPositions(file, document.wordTableOffset, page, document.pageCount, positions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  readMaster(bytes);
  readPictureIndex(bytes);
  qdoc::Header document;
  if (qdoc::ParseHeader(bytes, document) && qdoc::CheckLayout(document, size).empty()) {
    readPages(document, bytes);
    readDocument(document, bytes);
  }
  return 0;
}
