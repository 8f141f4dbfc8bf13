/*
 * Stores acronyms in two forms and reads them back: a blocked dictionary searched through a
 * directory, and a flat table of 8-byte entries that list pages. In both, an entry holds a count
 * and a byte offset into a postings area that lies apart from the entries. The writers and readers
 * share this layout, so a change to one side needs the same change on the other. A number in the
 * flat table is the acronym's position in the dictionary, which ReadBlock recomputes from the
 * block and slot. The readers give nothing as soon as an offset or length leaves its bounds.
 */
#include "tools/mklib/acronyms.h"

#include "tools/mklib/kwindex.h"

namespace {

// The kind letter stands directly before the acronym, as in "TCGM computer graphics metafile".
// ReadBlock splits at the first space, so the spelling may contain spaces but the acronym may not.
std::string EntryText(const AcronymDef& a) { return std::string(1, a.kind) + a.acronym + " " + a.spelling; }

std::optional<std::vector<AcronymEntry>> ReadBlock(ByteReader& in, const AcronymDictionary& d,
                                                   const std::vector<DirectoryEntry>& dir, size_t i) {
  // The last directory entry only marks where the last block ends, so i + 1 must still be a valid
  // index.
  const uint32_t begin = dir[i].offset;
  const uint32_t end = dir[i + 1].offset;
  // The order is tested first because end - begin is unsigned and would wrap to a huge length.
  if (end <= begin || end - begin > kMaxBlockBytes) return std::nullopt;
  // With 4 directory entries there are 3 blocks, and i = 2 is the last, which may be partly
  // filled.
  const size_t count = i + 2 == dir.size() ? d.entriesInLastBlock : d.entriesPerBlock;
  std::vector<AcronymEntry> entries;
  size_t at = size_t{d.blockBase} + begin;
  for (size_t k = 0; k < count; ++k) {
    AcronymEntry e;
    e.kind = static_cast<char>(in.u8(at));
    const std::string text = in.cstring(at + 1);
    const size_t space = text.find(' ');
    if (!in.ok() || space == std::string::npos) return std::nullopt;
    e.acronym = text.substr(0, space);
    e.spelling = text.substr(space + 1);
    // Steps over the kind byte, the text and its terminating zero; the count and offset that
    // follow take the 6 bytes added below.
    at += 1 + text.size() + 1;
    e.count = in.u16(at);
    e.postingsOffset = in.u32(at + 2);
    at += 6;
    // The number is not stored. It relies on every block but the last being full: with 10 entries
    // per block, slot 3 of block 2 is number 23.
    e.number = static_cast<uint16_t>(d.entriesPerBlock * i + k);
    // An entry must lie inside its block, or every block could read on to
    // the end of the file.
    if (!in.ok() || at > size_t{d.blockBase} + end) return std::nullopt;
    entries.push_back(e);
  }
  return entries;
}

}  // namespace

std::optional<AcronymDictionary> WriteAcronymDictionary(ByteWriter& out, std::span<const AcronymDef> acronyms,
                                                        uint16_t preferredPerBlock, std::string& error) {
  std::vector<std::string> keys;
  std::vector<size_t> sizes;
  for (const AcronymDef& a : acronyms) {
    keys.push_back(a.acronym);
    // The 7 extra bytes are the terminating zero, the 16-bit count and the 32-bit offset. The sum
    // must equal what the entry function below writes.
    sizes.push_back(EntryText(a).size() + 7);
  }
  auto entry = [&acronyms](size_t i, ByteWriter& block, ByteWriter& postings) {
    block.text(EntryText(acronyms[i]));
    block.u8(0);
    block.u16(static_cast<uint16_t>(acronyms[i].documents.size()));
    // Taken before this entry's documents are appended, so it is the byte offset of the first of
    // them.
    block.u32(static_cast<uint32_t>(postings.size()));
    for (uint16_t doc : acronyms[i].documents) postings.u16(doc);
  };
  std::optional<IndexDescriptor> d =
      WriteBlocked(out, keys, sizes, preferredPerBlock, entry, "acronym dictionary", error);
  if (!d) return std::nullopt;
  return AcronymDictionary{d->termsPerBlock,   d->termsInLastBlock, d->directoryEntries,
                           d->directoryOffset, d->blockBase,        d->postingsBase};
}

std::optional<std::vector<AcronymEntry>> ReadAcronymDictionary(std::span<const uint8_t> file,
                                                              const AcronymDictionary& d) {
  ByteReader in(file);
  std::vector<DirectoryEntry> dir = ReadDirectory(in, d.directoryOffset, d.directoryEntries);
  if (!in.ok() || dir.size() < 2) return std::nullopt;
  std::vector<AcronymEntry> all;
  for (size_t i = 0; i + 1 < dir.size(); ++i) {
    auto block = ReadBlock(in, d, dir, i);
    if (!block) return std::nullopt;
    all.insert(all.end(), block->begin(), block->end());
  }
  return all;
}

std::optional<AcronymEntry> LookupAcronym(std::span<const uint8_t> file, const AcronymDictionary& d,
                                          const std::string& upperAcronym) {
  ByteReader in(file);
  std::vector<DirectoryEntry> dir = ReadDirectory(in, d.directoryOffset, d.directoryEntries);
  if (!in.ok() || dir.size() < 2) return std::nullopt;
  const BlockChoice choice = ChooseBlock(in, d.directoryOffset, dir.size(), upperAcronym);
  for (size_t attempt = 0; attempt < 2; ++attempt) {
    // Acronyms longer than kKeyLength can share a directory key, so an equal key may also belong
    // to entries at the end of the block before. The test for block 0 keeps the subtraction below
    // from wrapping.
    if (attempt == 1 && !(choice.equalKey && upperAcronym.size() > kKeyLength && choice.block > 0)) break;
    auto block = ReadBlock(in, d, dir, choice.block - attempt);
    if (!block) return std::nullopt;
    for (const AcronymEntry& e : *block) {
      if (e.acronym == upperAcronym) return e;
    }
  }
  return std::nullopt;
}

DocAcronymTable WriteDocAcronymTable(ByteWriter& out, std::span<const DocAcronymEntry> entries) {
  DocAcronymTable t;
  // With no entries nothing is written and the offsets and size stay 0.
  if (entries.empty()) return t;
  t.offset = static_cast<uint32_t>(out.size());
  t.size = static_cast<uint32_t>(entries.size() * 8);
  // A running byte offset from postingsBase, not from the file start: lists of 3 and 2 pages get
  // the offsets 0 and 6.
  uint32_t postings = 0;
  for (const DocAcronymEntry& e : entries) {
    out.u16(e.number);
    out.u16(static_cast<uint16_t>(e.pages.size()));
    out.u32(postings);
    postings += static_cast<uint32_t>(e.pages.size() * 2);
  }
  t.postingsBase = static_cast<uint32_t>(out.size());
  for (const DocAcronymEntry& e : entries) {
    for (uint16_t p : e.pages) out.u16(p);
  }
  return t;
}

std::optional<std::vector<DocAcronymEntry>> ReadDocAcronymTable(std::span<const uint8_t> file,
                                                                const DocAcronymTable& t) {
  ByteReader in(file);
  std::vector<DocAcronymEntry> entries;
  // Only 16 bits of the size count. The limit of 8191 entries gives 65528 bytes, which still fits.
  const size_t size = t.size & 0xFFFF;
  // All entries together list no more pages than the file has room for.
  size_t total = 0;
  for (size_t at = 0; at + 8 <= size; at += 8) {
    DocAcronymEntry e;
    e.number = in.u16(t.offset + at);
    const uint16_t count = in.u16(t.offset + at + 2);
    const uint32_t offset = in.u32(t.offset + at + 4);
    // Lists may overlap and each pass the bounds test alone, so the sum is limited too before any
    // page is copied.
    total += count;
    if (!in.ok() || total > file.size() / 2 || !in.has(size_t{t.postingsBase} + offset, size_t{count} * 2))
      return std::nullopt;
    for (size_t k = 0; k < count; ++k) e.pages.push_back(in.u16(size_t{t.postingsBase} + offset + 2 * k));
    entries.push_back(e);
  }
  return entries;
}
