// libFuzzer target: the master index and document file readers, fed the
// same bytes as both, with every record and table the layout check lets
// through read as the viewer would.
#include <cstddef>
#include <cstdint>
#include <span>

#include "src/docfile.h"
#include "src/mastfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);

  qdi::MasterHeader master;
  if (qdi::ParseMasterHeader(bytes, master) && qdi::CheckMasterLayout(master, size) == qdi::LayoutFault::kNone) {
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

  qdoc::Header document;
  if (qdoc::ParseHeader(bytes, document) && qdoc::CheckLayout(document, size).empty() && document.chapterCount)
    qdoc::ParseChapters(bytes.subspan(document.chapterTableOffset), document.chapterCount);
  return 0;
}
