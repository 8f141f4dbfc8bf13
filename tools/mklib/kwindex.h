// Keyword indexes: a directory of 12-character keys, blocks of terms and
// postings lists of 16-bit numbers, all big-endian. The master index holds
// one with document numbers, every document file one with page numbers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mklib/bytes.h"

constexpr size_t kKeyLength = 12;
constexpr size_t kDirectoryEntrySize = 16;
constexpr uint8_t kEndKey = 0x7F;
constexpr size_t kMaxBlockBytes = 32766;
constexpr uint16_t kAcronymBit = 0x8000;
constexpr size_t kMaxPostings = 0x7FFF;

struct IndexTerm {
  std::string term;                // upper case
  std::vector<uint16_t> postings;  // ascending, at most kMaxPostings
  bool acronym = false;            // the term has an entry in the acronym dictionary
};

// Where an index lies in its file; the headers carry these values.
struct IndexDescriptor {
  uint16_t termsPerBlock = 0;
  uint16_t termsInLastBlock = 0;
  uint16_t directoryEntries = 0;  // the end entry included
  uint32_t directoryOffset = 0;
  uint32_t blockBase = 0;
  uint32_t postingsBase = 0;
};

// Header offsets of a descriptor's six values, in IndexDescriptor order;
// the master index and the document file place them differently.
using DescriptorFields = std::array<size_t, 6>;
void PatchDescriptor(ByteWriter& header, const DescriptorFields& at, const IndexDescriptor& d);
IndexDescriptor ReadDescriptor(ByteReader& header, const DescriptorFields& at);

// The number of terms per block for `keys` (sorted, unique) whose entries
// take `entrySizes` bytes, starting from `preferred`. The readers look up a
// term in the block whose key it matches on 12 characters and, for a longer
// term, in the block before; a size is taken only when every term can be found
// that way and no block exceeds kMaxBlockBytes. Returns 0 when none fits.
uint16_t ChooseTermsPerBlock(std::span<const std::string> keys, std::span<const size_t> entrySizes,
                             uint16_t preferred);

// The 16-byte directory entries of blocks starting with `firstKeys` at the
// given offsets, then the end entry with `endOffset`.
void WriteDirectory(ByteWriter& out, std::span<const std::string> firstKeys, std::span<const uint32_t> offsets,
                    uint32_t endOffset);

// Appends a directory, the blocks and the postings of entries with these
// keys (sorted, unique): `entry` writes entry i into the block bytes and its
// numbers into the postings bytes. Both keyword indexes and the acronym
// dictionary are laid out this way. Nothing, with a message naming `what`,
// when no block size fits.
using EntryWriter = std::function<void(size_t i, ByteWriter& block, ByteWriter& postings)>;
std::optional<IndexDescriptor> WriteBlocked(ByteWriter& out, std::span<const std::string> keys,
                                            std::span<const size_t> entrySizes, uint16_t preferred,
                                            const EntryWriter& entry, const std::string& what, std::string& error);

// Appends directory, blocks and postings of `terms` (sorted, unique) to
// `out`; returns nothing, with a message, when no block size fits.
std::optional<IndexDescriptor> WriteKeywordIndex(ByteWriter& out, std::span<const IndexTerm> terms,
                                                 uint16_t preferredTermsPerBlock, std::string& error);

// The viewer's key comparison: at most 12 characters, the key's space
// padding ends it and sorts below any character of a longer term.
int CompareKey(std::string_view upperTerm, std::span<const uint8_t> key12);

struct DirectoryEntry {
  std::string key;  // without padding; "\x7F" for the end entry
  uint32_t offset;
};

struct TermEntry {
  std::string term;
  uint16_t count = 0;  // bit 15 cleared
  bool acronym = false;
  uint32_t postingsOffset = 0;
};

// Reads an index from the bytes of its file; every read is bounded, and a
// damaged index yields ok() false rather than a crash.
class KeywordIndexReader {
 public:
  KeywordIndexReader(std::span<const uint8_t> file, const IndexDescriptor& d);

  bool ok() const { return ok_; }
  const std::vector<DirectoryEntry>& directory() const { return directory_; }
  // The terms of block i (0 <= i < directory entries - 1).
  std::vector<TermEntry> block(size_t i);
  // Looks the term up as the viewer does; `blocksRead` receives the blocks
  // searched in order.
  std::optional<TermEntry> lookup(std::string_view upperTerm, std::vector<size_t>* blocksRead = nullptr);
  std::vector<uint16_t> postings(const TermEntry& entry);

 private:
  std::optional<TermEntry> findInBlock(size_t i, std::string_view term);
  std::span<const uint8_t> file_;
  IndexDescriptor d_;
  std::vector<DirectoryEntry> directory_;
  bool ok_ = true;
};

// The block the readers search for a term: the binary search over the
// directory's keys (the end entry excluded), and whether the term equals that
// block's key on 12 characters.
struct BlockChoice {
  size_t block = 0;
  bool equalKey = false;
};
BlockChoice ChooseBlock(ByteReader& in, uint32_t directoryOffset, size_t directoryEntries, std::string_view upperTerm);

// Every term of an index with its postings, in order; nothing, with a
// message, when any part of it lies outside the file.
std::optional<std::vector<IndexTerm>> ReadAllTerms(std::span<const uint8_t> file, const IndexDescriptor& d,
                                                   std::string& error);

// Reads the 16-byte directory entries, failing on any bound.
std::vector<DirectoryEntry> ReadDirectory(ByteReader& in, uint32_t offset, uint16_t entries);
