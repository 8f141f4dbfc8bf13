/*
 * Finds an acronym in a dictionary stored as blocks and turns its spelled-out form into document
 * or page numbers. A lookup uses the directory to choose a block, reads it into a buffer that
 * later lookups reuse, and walks its entries in order. The entry found supplies the postings
 * offset for the document list, while its number is the key into a document file's own page table.
 * The dictionary must be opened before a lookup can find anything.
 */
#include "src/srchacro.h"

#include <cstring>

#include "res/resource.h"
#include "src/bereader.h"

namespace srch {

int AcronymDictionary::open(FileBytes& master, const AcronymDescriptor& d) {
  source_ = &master;
  d_ = d;
  return directory_.read(master, d.directoryOffset, d.directoryEntries);
}

int AcronymDictionary::lookup(std::string_view acronym, std::optional<Acronym>& found) {
  found.reset();
  if (!isOpen() || !source_) return 0;
  const KeyDirectory::Choice choice = directory_.choose(acronym);
  if (int error = findInBlock(choice.block, acronym, found)) return error;
  if (!found && choice.equalKey && acronym.size() > kKeyLength && choice.block > 0)
    return findInBlock(choice.block - 1, acronym, found);
  return 0;
}

// An entry: the kind letter, the acronym and one space, the spelling and
// its NUL, the document count and the postings offset.
int AcronymDictionary::findInBlock(size_t i, std::string_view acronym, std::optional<Acronym>& found) {
  const uint32_t begin = directory_.offset(i);
  // Entry i + 1 exists for each block, because the directory's choice never falls on the end
  // entry; for the last block it is that end entry.
  const uint32_t end = directory_.offset(i + 1);
  if (end <= begin || end - begin > kMaxAcronymBlock) return ERR_UNKNOWN;
  block_.resize(end - begin);
  if (!source_->read(uint64_t{d_.blockBase} + begin, block_)) return ERR_READ;
  const size_t count = i + 2 == directory_.entries() ? d_.entriesInLastBlock : d_.entriesPerBlock;
  size_t at = 0;
  for (size_t k = 0; k < count && at < block_.size(); ++k) {
    const void* nul = std::memchr(block_.data() + at, 0, block_.size() - at);
    if (!nul) break;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - block_.data()) - at;
    const std::string_view text(reinterpret_cast<const char*>(block_.data() + at), length);
    BeReader r(std::span<const uint8_t>(block_).subspan(at + length + 1));
    const uint16_t documents = r.u16();
    const uint32_t postingsOffset = r.u32();
    if (!r.ok()) break;
    // The search starts past the kind letter. In "TABC Alpha Beta" the space is at 4, so the
    // acronym is "ABC" and the spelling "Alpha Beta".
    const size_t space = text.find(' ', 1);
    if (space != std::string_view::npos && text.substr(1, space - 1) == acronym) {
      const std::string_view spelling = text.substr(space + 1);
      if (spelling.size() > kMaxSpelling) return ERR_INTERNAL;
      // With 100 entries per block, entry 5 of block 2 is number 205. Page tables are searched by
      // this number.
      const size_t number = size_t{d_.entriesPerBlock} * i + k;
      found = Acronym{static_cast<uint16_t>(number), text[0] == 'T', std::string(spelling), documents,
                      postingsOffset};
      return 0;
    }
    at += length + 7;
  }
  return 0;
}

namespace {

int ReadNumbers(FileBytes& file, uint64_t at, size_t count, std::vector<uint16_t>& numbers) {
  std::vector<uint8_t> bytes(count * 2);
  numbers.clear();
  if (!file.read(at, bytes)) return ERR_READ;
  BeReader r(bytes);
  numbers.reserve(count);
  for (size_t k = 0; k < count; ++k) numbers.push_back(r.u16());
  return 0;
}

}  // namespace

int AcronymDictionary::documents(const Acronym& acronym, std::vector<uint16_t>& numbers) {
  return ReadNumbers(*source_, uint64_t{d_.postingsBase} + acronym.postingsOffset, acronym.documents, numbers);
}

int DocumentAcronymPages(FileBytes& file, uint32_t tableOffset, uint32_t tableSize, uint32_t postingsBase,
                         uint16_t number, std::vector<uint16_t>& pages) {
  pages.clear();
  // A size of 0x10000 masks to 0 and counts as no table.
  std::vector<uint8_t> table(tableSize & 0xFFFF);
  if (table.empty()) return 0;
  if (!file.read(tableOffset, table)) return ERR_READ;
  BeReader r(table);
  for (size_t at = 0; at + 8 <= table.size(); at += 8) {
    const uint16_t entry = r.u16();
    const uint16_t count = r.u16();
    const uint32_t offset = r.u32();
    // The three fields are read before this test so that the reader stays in step with `at`. The
    // first matching entry decides.
    if (entry != number) continue;
    return ReadNumbers(file, uint64_t{postingsBase} + offset, count, pages);
  }
  return 0;
}

}  // namespace srch
