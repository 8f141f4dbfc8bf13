// libFuzzer target: the keyword search engine's reader of the index, fed
// the same bytes as a master index (global search) and as a document file
// (document search). Each search runs entries made from the index's own
// directory keys, so that lookups reach the blocks and postings, and one
// made from the input's last bytes; then it narrows, reverts and deletes as
// a user would, and changes its page limits. Acronyms are expanded through
// the library's dictionary (and a document's acronym table) read from the
// same bytes. The keyword list reader gets the bytes as a list block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "src/kwlist.h"
#include "src/srchlib.h"

namespace {

void runSteps(srch::OpenSearch& search, srch::Library& library, std::span<const uint8_t> bytes) {
  srch::Engine engine(search.record, search.index, library.stopWords);
  srch::ConnectAcronyms(engine, library, search);
  search.record.expandAcronyms = true;
  const size_t keys = search.index.directoryEntries();
  auto key = [&](size_t i) { return search.index.keyText(keys ? i % keys : 0); };
  const size_t tail = std::min<size_t>(bytes.size(), kw::kKeywordFieldMax);
  std::string typed(reinterpret_cast<const char*>(bytes.data() + bytes.size() - tail), tail);
  engine.add(key(0), true);
  engine.add(key(1) + " " + key(2) + " | " + key(3), false);
  engine.add("| " + key(keys / 2) + "  & the", false);
  engine.add(typed, false);
  engine.revert(1);
  engine.add(key(keys - 1), false);
  engine.remove({false, true, false});
  engine.setLimits(2, 40, 0, false);
  engine.setLimits(1, 0xFFFF, 0, true);
  engine.remove({true, true, true, true});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  srch::Library library;
  if (srch::OpenLibrary(std::make_unique<MemoryFile>(bytes), library).empty()) {
    srch::OpenSearch global;
    if (srch::OpenGlobalSearch(library, global).empty()) runSteps(global, library, bytes);
  }
  srch::OpenSearch document;
  if (srch::OpenDocumentSearch(std::make_unique<MemoryFile>(bytes), document).empty())
    runSteps(document, library, bytes);
  if (auto list = kw::KeywordList::FromBytes(bytes)) {
    for (size_t i = 0; i < list->size(); ++i) (void)list->entry(i);
    list->renumberLevels();
  }
  return 0;
}
