/*
 * Writes and reads keyword indexes in which a directory of cut-off keys leads to blocks of full
 * terms, and each term leads to its postings. WriteBlocked picks a block size, collects blocks and
 * postings in scratch buffers and appends the three areas in file order; WriteKeywordIndex
 * supplies the entry format. KeywordIndexReader loads the directory first, and lookup then goes
 * through ChooseBlock to one block, or two at most. The writer's choice of block size and the
 * reader's search depend on each other: changing one without the other can make stored terms
 * unfindable.
 */
#include "tools/mklib/kwindex.h"

#include <algorithm>

namespace {

std::string_view Cut(std::string_view s) { return s.substr(0, std::min(s.size(), kKeyLength)); }

// The block that starts at j with the key of keys[j] is reachable when the
// previous term has another key, or when every earlier term with the same
// key is longer than 12 characters (the readers retry one block back only
// for those) and all of them lie in the block just before.
bool BoundaryIsReachable(std::span<const std::string> keys, size_t j, size_t perBlock) {
  std::string_view key = Cut(keys[j]);
  if (Cut(keys[j - 1]) != key) return true;
  // The keys are sorted, so terms with the same cut key are neighbours and `run` ends at the first
  // of them.
  size_t run = j - 1;
  while (run > 0 && Cut(keys[run - 1]) == key) --run;
  // The run must begin after the previous block's first term, or two blocks would carry the same
  // key and the binary search could stop at the wrong one. With 4 per block and j = 8, a run from
  // 5 passes and one from 4 fails. Testing the first term's length covers the run, since a term of
  // exactly 12 characters sorts before its extensions.
  return run + perBlock > j && keys[run].size() > kKeyLength;
}

bool BlockSizeFits(std::span<const std::string> keys, std::span<const size_t> sizes, size_t perBlock) {
  for (size_t start = 0; start < keys.size(); start += perBlock) {
    if (start > 0 && !BoundaryIsReachable(keys, start, perBlock)) return false;
    size_t bytes = 0;
    for (size_t k = start; k < std::min(keys.size(), start + perBlock); ++k) bytes += sizes[k];
    if (bytes > kMaxBlockBytes) return false;
  }
  return true;
}

}  // namespace

void PatchDescriptor(ByteWriter& header, const DescriptorFields& at, const IndexDescriptor& d) {
  header.patch16(at[0], d.termsPerBlock);
  header.patch16(at[1], d.termsInLastBlock);
  header.patch16(at[2], d.directoryEntries);
  header.patch32(at[3], d.directoryOffset);
  header.patch32(at[4], d.blockBase);
  header.patch32(at[5], d.postingsBase);
}

IndexDescriptor ReadDescriptor(ByteReader& header, const DescriptorFields& at) {
  return {header.u16(at[0]), header.u16(at[1]), header.u16(at[2]),
          header.u32(at[3]), header.u32(at[4]), header.u32(at[5])};
}

uint16_t ChooseTermsPerBlock(std::span<const std::string> keys, std::span<const size_t> entrySizes,
                             uint16_t preferred) {
  const size_t n = keys.size();
  if (n == 0) return 0;
  // The result is stored in 16 bits, which caps the size even for more keys. No keys also gives 0,
  // so WriteBlocked handles that case before calling.
  const size_t limit = std::min<size_t>(n, 0xFFFF);
  const size_t first = std::clamp<size_t>(preferred, 1, limit);
  // Sizes are tried one by one because a larger block moves all boundaries, so fitting at one size
  // says nothing about the next. For 200 keys and a preference of 50, the order is 50 to 200, then
  // 49 down to 1.
  for (size_t t = first; t <= limit; ++t) {
    if (BlockSizeFits(keys, entrySizes, t)) return static_cast<uint16_t>(t);
  }
  for (size_t t = first - 1; t >= 1; --t) {
    if (BlockSizeFits(keys, entrySizes, t)) return static_cast<uint16_t>(t);
  }
  return 0;
}

void WriteDirectory(ByteWriter& out, std::span<const std::string> firstKeys, std::span<const uint32_t> offsets,
                    uint32_t endOffset) {
  for (size_t i = 0; i < firstKeys.size(); ++i) {
    std::string key(Cut(firstKeys[i]));
    key.resize(kKeyLength, ' ');
    out.text(key);
    out.u32(offsets[i]);
  }
  // The end key and 11 spaces fill the 12 key bytes. Its offset is the end of the last block, from
  // which the reader derives that block's length.
  out.u8(kEndKey);
  out.text(std::string(kKeyLength - 1, ' '));
  out.u32(endOffset);
}

std::optional<IndexDescriptor> WriteBlocked(ByteWriter& out, std::span<const std::string> keys,
                                            std::span<const size_t> entrySizes, uint16_t preferred,
                                            const EntryWriter& entry, const std::string& what, std::string& error) {
  IndexDescriptor d;
  // An empty index succeeds with an all-zero descriptor and writes nothing, not even an end entry.
  if (keys.empty()) return d;
  d.termsPerBlock = ChooseTermsPerBlock(keys, entrySizes, preferred);
  if (d.termsPerBlock == 0) {
    error = "the " + what + " cannot be cut into blocks";
    return std::nullopt;
  }
  // Rounded up: 10 keys at 4 per block give 3 blocks, 2 terms in the last one and 4 directory
  // entries.
  const size_t blocks = (keys.size() + d.termsPerBlock - 1) / d.termsPerBlock;
  d.termsInLastBlock = static_cast<uint16_t>(keys.size() - (blocks - 1) * d.termsPerBlock);
  d.directoryEntries = static_cast<uint16_t>(blocks + 1);

  // Blocks and postings are laid out first in scratch buffers, so that the
  // directory, which comes first in the file, knows their offsets.
  ByteWriter blockBytes;
  ByteWriter postingBytes;
  std::vector<std::string> firstKeys;
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i % d.termsPerBlock == 0) {
      firstKeys.push_back(keys[i]);
      // Offsets count from the start of the block area, not of the file, so they stay valid once
      // the directory is put in front.
      offsets.push_back(static_cast<uint32_t>(blockBytes.size()));
    }
    entry(i, blockBytes, postingBytes);
  }
  d.directoryOffset = static_cast<uint32_t>(out.size());
  WriteDirectory(out, firstKeys, offsets, static_cast<uint32_t>(blockBytes.size()));
  d.blockBase = static_cast<uint32_t>(out.size());
  out.raw(blockBytes.bytes());
  d.postingsBase = static_cast<uint32_t>(out.size());
  out.raw(postingBytes.bytes());
  return d;
}

std::optional<IndexDescriptor> WriteKeywordIndex(ByteWriter& out, std::span<const IndexTerm> terms,
                                                 uint16_t preferredTermsPerBlock, std::string& error) {
  std::vector<std::string> keys;
  std::vector<size_t> sizes;
  for (const IndexTerm& t : terms) {
    keys.push_back(t.term);
    // The 7 bytes are the terminating zero, the 16-bit count and the 32-bit postings offset, so
    // "PUMP" takes 11. This has to agree with what `entry` writes, or the block size limit is
    // checked against wrong sums.
    sizes.push_back(t.term.size() + 7);
  }
  auto entry = [&terms](size_t i, ByteWriter& block, ByteWriter& postings) {
    const IndexTerm& t = terms[i];
    block.text(t.term);
    block.u8(0);
    // Count and flag share one word: 3 postings of an acronym are stored as 0x8003. A count above
    // kMaxPostings would run into the flag.
    block.u16(static_cast<uint16_t>(t.postings.size() | (t.acronym ? kAcronymBit : 0)));
    // The offset must be taken before this term's numbers are appended, since it points to the
    // first of them.
    block.u32(static_cast<uint32_t>(postings.size()));
    for (uint16_t p : t.postings) postings.u16(p);
  };
  return WriteBlocked(out, keys, sizes, preferredTermsPerBlock, entry, "keyword index", error);
}

std::optional<std::vector<IndexTerm>> ReadAllTerms(std::span<const uint8_t> file, const IndexDescriptor& d,
                                                   std::string& error) {
  KeywordIndexReader index(file, d);
  std::vector<IndexTerm> terms;
  // Each term's postings have bytes of their own, so all terms together
  // list no more numbers than the file has room for; damaged offsets that
  // point many terms at the same bytes are refused before they multiply.
  size_t total = 0;
  for (size_t b = 0; index.ok() && b + 1 < index.directory().size(); ++b) {
    for (const TermEntry& t : index.block(b)) {
      total += t.count;
      // A number takes two bytes, so a file of 1000 bytes can hold at most 500. The check comes
      // before the list is read.
      if (total > file.size() / 2) {
        error = "keyword postings overlap";
        return std::nullopt;
      }
      terms.push_back({t.term, index.postings(t), t.acronym});
    }
  }
  if (!index.ok()) {
    error = "keyword index damaged";
    return std::nullopt;
  }
  return terms;
}

int CompareKey(std::string_view upperTerm, std::span<const uint8_t> key12) {
  for (size_t i = 0; i < kKeyLength; ++i) {
    const bool termEnds = i >= upperTerm.size();
    // Padding, or a span shorter than 12 bytes, ends the key. Against the key "PUMP", the term
    // "PUMP" gives 0, "PUMPS" 1 and "PUM" -1.
    const bool keyEnds = i >= key12.size() || key12[i] == ' ';
    if (termEnds && keyEnds) return 0;
    if (keyEnds) return 1;
    if (termEnds) return -1;
    // Bytes are compared unsigned, which matches the order of std::string that sorted the terms.
    const uint8_t c = static_cast<uint8_t>(upperTerm[i]);
    if (c != key12[i]) return c < key12[i] ? -1 : 1;
  }
  return 0;
}

BlockChoice ChooseBlock(ByteReader& in, uint32_t directoryOffset, size_t directoryEntries, std::string_view upperTerm) {
  size_t lo = 0;
  // `hi` starts at the end entry, which is not compared itself; there must be at least one entry.
  // For keys AIR, PUMP, VALVE and the term SEAL, `lo` moves to 1, `hi` to 2, and block 1 is
  // chosen.
  size_t hi = directoryEntries - 1;
  while (lo + 1 < hi) {
    const size_t mid = (lo + hi) / 2;
    const int c = CompareKey(upperTerm, in.span(directoryOffset + mid * kDirectoryEntrySize, kKeyLength));
    if (c < 0) {
      hi = mid;
      continue;
    }
    lo = mid;
    if (c == 0) break;
  }
  // Compared once more because `lo` may still be 0, a block the loop did not look at; a term below
  // the first key ends there too.
  const bool equal = CompareKey(upperTerm, in.span(directoryOffset + lo * kDirectoryEntrySize, kKeyLength)) == 0;
  return {lo, equal};
}

std::vector<DirectoryEntry> ReadDirectory(ByteReader& in, uint32_t offset, uint16_t entries) {
  std::vector<DirectoryEntry> directory;
  for (size_t i = 0; i < entries && in.ok(); ++i) {
    const size_t at = offset + i * kDirectoryEntrySize;
    std::string key;
    std::span<const uint8_t> raw = in.span(at, kKeyLength);
    for (uint8_t c : raw) {
      if (c == ' ') break;
      key += static_cast<char>(c);
      if (c == kEndKey) break;
    }
    directory.push_back({key, in.u32(at + kKeyLength)});
  }
  return directory;
}

KeywordIndexReader::KeywordIndexReader(std::span<const uint8_t> file, const IndexDescriptor& d)
    : file_(file), d_(d) {
  ByteReader in(file_);
  directory_ = ReadDirectory(in, d.directoryOffset, d.directoryEntries);
  // The count is tested before back(), which is undefined on an empty vector. Two entries are the
  // least: one block and the end.
  ok_ = in.ok() && d.directoryEntries >= 2 && directory_.back().key == "\x7F";
}

std::vector<TermEntry> KeywordIndexReader::block(size_t i) {
  std::vector<TermEntry> terms;
  if (!ok_ || i + 1 >= directory_.size()) {
    ok_ = false;
    return terms;
  }
  const uint32_t begin = directory_[i].offset;
  const uint32_t end = directory_[i + 1].offset;
  // The order is tested first because the unsigned difference would wrap. A failure here is
  // lasting: ok() stays false for later calls.
  if (end < begin || end - begin > kMaxBlockBytes) {
    ok_ = false;
    return terms;
  }
  // The view stops at the block's end, so a term without its terminator cannot run on into the
  // next block. The sum is made in size_t to avoid wrapping at 32 bits.
  ByteReader in(std::span<const uint8_t>(file_).subspan(0, std::min<size_t>(file_.size(), size_t{d_.blockBase} + end)));
  // With 4 directory entries the blocks are 0 to 2, and block 2 is the one that uses the last
  // block's count.
  const size_t count = i + 2 == directory_.size() ? d_.termsInLastBlock : d_.termsPerBlock;
  size_t at = size_t{d_.blockBase} + begin;
  for (size_t k = 0; k < count && in.ok(); ++k) {
    TermEntry t;
    t.term = in.cstring(at);
    at += t.term.size() + 1;
    const uint16_t raw = in.u16(at);
    t.acronym = (raw & kAcronymBit) != 0;
    t.count = static_cast<uint16_t>(raw & ~kAcronymBit);
    t.postingsOffset = in.u32(at + 2);
    at += 6;
    if (in.ok()) terms.push_back(t);
  }
  if (!in.ok()) ok_ = false;
  return terms;
}

std::optional<TermEntry> KeywordIndexReader::findInBlock(size_t i, std::string_view term) {
  for (TermEntry& t : block(i)) {
    if (t.term == term) return t;
  }
  return std::nullopt;
}

std::optional<TermEntry> KeywordIndexReader::lookup(std::string_view upperTerm, std::vector<size_t>* blocksRead) {
  if (!ok_) return std::nullopt;
  ByteReader in(file_);
  const BlockChoice choice = ChooseBlock(in, d_.directoryOffset, directory_.size(), upperTerm);
  const size_t lo = choice.block;
  const bool equalKey = choice.equalKey;
  if (blocksRead) blocksRead->push_back(lo);
  std::optional<TermEntry> found = findInBlock(lo, upperTerm);
  // A longer term can share its 12 characters with the block's key and yet sort before that
  // block's first term. BoundaryIsReachable ensures on writing that one step back is enough.
  if (!found && equalKey && upperTerm.size() > kKeyLength && lo > 0) {
    if (blocksRead) blocksRead->push_back(lo - 1);
    found = findInBlock(lo - 1, upperTerm);
  }
  return found;
}

std::vector<uint16_t> KeywordIndexReader::postings(const TermEntry& entry) {
  ByteReader in(file_);
  std::vector<uint16_t> numbers;
  const size_t at = size_t{d_.postingsBase} + entry.postingsOffset;
  // The whole list is checked before any number is read, so a damaged entry yields an empty list
  // and clears ok().
  if (!in.has(at, size_t{entry.count} * 2)) {
    ok_ = false;
    return numbers;
  }
  for (size_t k = 0; k < entry.count; ++k) numbers.push_back(in.u16(at + 2 * k));
  return numbers;
}
