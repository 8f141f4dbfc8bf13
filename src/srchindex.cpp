/*
 * Looks terms up in an index file that is read in pieces. The directory is loaded once and stays
 * in memory; a binary search over its keys picks a block, which is read and scanned for the exact
 * term, and the entry found tells where its postings lie. A file source checks each range against
 * the size taken at opening. The directory search is shared with the acronym dictionary, so a
 * change to its key order or result affects both.
 */
#include "src/srchindex.h"

#include <climits>
#include <cstring>

#include "res/resource.h"
#include "src/bereader.h"

namespace srch {

FileSource::~FileSource() {
  if (file_) std::fclose(file_);
}

bool FileSource::open(const std::string& path) {
  if (file_) std::fclose(file_);
  // The size stays 0 until the length is known, so after a failed open every read of one byte or
  // more is refused.
  size_ = 0;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  if (std::fseek(file_, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file_);
  if (end < 0) return false;
  size_ = static_cast<uint64_t>(end);
  return true;
}

bool FileSource::read(uint64_t offset, std::span<uint8_t> out) {
  // Comparing with the space left avoids an overflow in offset plus length, and the offset test
  // before it keeps the subtraction from wrapping. In a file of 100 bytes, 4 bytes at 96 pass and
  // 5 do not.
  if (!file_ || offset > size_ || out.size() > size_ - offset) return false;
  // `long` may have only 32 bits, so an offset it cannot hold is refused before the cast.
  if (offset > static_cast<uint64_t>(LONG_MAX) || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
    return false;
  return std::fread(out.data(), 1, out.size(), file_) == out.size();
}

int CompareKey(std::string_view term, std::span<const uint8_t> key) {
  for (size_t i = 0; i < kKeyLength; ++i) {
    const bool termEnds = i >= term.size();
    const bool keyEnds = i >= key.size() || key[i] == ' ';
    if (termEnds && keyEnds) return 0;
    if (keyEnds) return 1;
    // The shorter text sorts first: "CAT" against the key "CATALOG" gives -1 here, and the reverse
    // gives 1 above.
    if (termEnds) return -1;
    const uint8_t c = static_cast<uint8_t>(term[i]);
    if (c != key[i]) return c < key[i] ? -1 : 1;
  }
  // Longer terms are equal on 12 characters: "INTERNATIONAL" matches the key "INTERNATIONA". The
  // block scan has to tell such terms apart.
  return 0;
}

std::span<const uint8_t> KeyDirectory::key(size_t i) const {
  return std::span(bytes_).subspan(i * kDirectoryEntrySize, kKeyLength);
}

uint32_t KeyDirectory::offset(size_t i) const {
  BeReader r(std::span<const uint8_t>(bytes_).subspan(i * kDirectoryEntrySize + kKeyLength, 4));
  return r.u32();
}

int KeyDirectory::read(FileBytes& source, uint32_t offset, uint16_t entries) {
  bytes_.assign(size_t{entries} * kDirectoryEntrySize, 0);
  if (!source.read(offset, bytes_)) {
    // Clearing the bytes makes the entry count 0, so a lookup after a failed read finds no
    // directory to search.
    bytes_.clear();
    return ERR_READ;
  }
  if (!bytes_.empty() && key(entries - 1u)[0] != kEndKey) {
    bytes_.clear();
    return ERR_NODOC;
  }
  return 0;
}

KeyDirectory::Choice KeyDirectory::choose(std::string_view term) const {
  Choice choice;
  size_t hi = entries() - 1;
  // The term never sorts before the key of `choice.block`, unless that is block 0, and always
  // sorts before the key at `hi`, unless that is the end entry. With keys A, F, M and the end
  // entry, "G" moves the block to 1, then `hi` to 2, and stops at block 1. Key 0 is never
  // compared, so a match with it leaves `equalKey` false; no block comes before it anyway.
  while (choice.block + 1 < hi) {
    const size_t mid = (choice.block + hi) / 2;
    const int c = CompareKey(term, key(mid));
    if (c < 0) {
      hi = mid;
      continue;
    }
    choice.block = mid;
    if (c == 0) {
      choice.equalKey = true;
      break;
    }
  }
  return choice;
}

std::string KeywordIndex::keyText(size_t i) const {
  std::string text;
  if (i >= directoryEntries()) return text;
  for (uint8_t c : directory_.key(i)) {
    if (c == ' ' || c == 0) break;
    text += static_cast<char>(c);
  }
  return text;
}

int KeywordIndex::open(FileBytes& source, const IndexDescriptor& d) {
  source_ = &source;
  d_ = d;
  blocksRead_ = 0;
  return directory_.read(source, d.directoryOffset, d.directoryEntries);
}

int KeywordIndex::lookup(std::string_view term, std::optional<TermInfo>& found) {
  found.reset();
  if (directoryEntries() < 2) return 0;
  const KeyDirectory::Choice choice = directory_.choose(term);
  if (int error = findInBlock(choice.block, term, found)) return error;
  // Terms that share their first 12 characters with a block's key may end
  // the block before it. A term of exactly 12 characters sorts before every
  // longer one with the same key, so it is retried as well as the longer.
  if (!found && choice.equalKey && term.size() >= kKeyLength && choice.block > 0)
    return findInBlock(choice.block - 1, term, found);
  return 0;
}

int KeywordIndex::findInBlock(size_t i, std::string_view term, std::optional<TermInfo>& found) {
  const uint32_t begin = directory_.offset(i);
  const uint32_t end = directory_.offset(i + 1);
  if (end < begin || end - begin > kMaxBlockBytes) return ERR_READ;
  block_.resize(end - begin);
  if (!source_->read(uint64_t{d_.blockBase} + begin, block_)) return ERR_READ;
  ++blocksRead_;
  // The last block may hold fewer terms. A directory of 4 entries describes blocks 0 to 2, so
  // block 2 takes the separate count.
  const size_t count = i + 2 == directoryEntries() ? d_.termsInLastBlock : d_.termsPerBlock;
  size_t at = 0;
  for (size_t k = 0; k < count && at < block_.size(); ++k) {
    const void* nul = std::memchr(block_.data() + at, 0, block_.size() - at);
    if (!nul) break;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - block_.data()) - at;
    BeReader r(std::span<const uint8_t>(block_).subspan(at + length + 1));
    const uint16_t raw = r.u16();
    const uint32_t postingsOffset = r.u32();
    if (!r.ok()) break;
    // Comparing lengths first keeps a term from matching a longer one that merely begins with it.
    if (length == term.size() && std::memcmp(block_.data() + at, term.data(), length) == 0) {
      // The top bit is a flag and the other 15 are the count: 0x8005 is an acronym with 5 numbers.
      found = TermInfo{static_cast<uint16_t>(raw & ~kAcronymBit), (raw & kAcronymBit) != 0, postingsOffset};
      return 0;
    }
    // Skips the text, its NUL, the 2-byte count and the 4-byte offset, so an entry for "CAT" takes
    // 10 bytes.
    at += length + 7;
  }
  return 0;
}

int KeywordIndex::postings(const TermInfo& term, std::vector<uint16_t>& numbers) {
  std::vector<uint8_t> bytes(size_t{term.count} * 2);
  // Cleared before the read, so a failure leaves the caller an empty list rather than old numbers.
  numbers.clear();
  if (!source_->read(uint64_t{d_.postingsBase} + term.postingsOffset, bytes)) return ERR_READ;
  BeReader r(bytes);
  numbers.reserve(term.count);
  for (size_t k = 0; k < term.count; ++k) numbers.push_back(r.u16());
  return 0;
}

}  // namespace srch
