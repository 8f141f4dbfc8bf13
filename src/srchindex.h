// The keyword index of a library or a document: a directory of 12-character
// keys kept in memory, blocks of terms read on demand, and postings lists of
// 16-bit numbers. Every read is checked against the size of the file before
// it is made. Portable.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/filebytes.h"

namespace srch {

// A file opened for reading; its size is taken once, when it is opened.
class FileSource final : public FileBytes {
 public:
  FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() override;
  bool open(const std::string& path);
  uint64_t size() override { return size_; }
  bool read(uint64_t offset, std::span<uint8_t> out) override;

 private:
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
};

// The index values a master index or document file header carries.
struct IndexDescriptor {
  uint16_t termsPerBlock = 0;
  uint16_t termsInLastBlock = 0;
  uint16_t directoryEntries = 0;  // the end entry included
  uint32_t directoryOffset = 0;
  uint32_t blockBase = 0;
  uint32_t postingsBase = 0;
};

constexpr size_t kKeyLength = 12;
constexpr size_t kDirectoryEntrySize = 16;
constexpr uint8_t kEndKey = 0x7F;
constexpr uint16_t kAcronymBit = 0x8000;
// A block is read into one buffer of at most this size.
constexpr uint32_t kMaxBlockBytes = 0xFFFF;

struct TermInfo {
  uint16_t count = 0;  // the acronym bit cleared
  bool acronym = false;
  uint32_t postingsOffset = 0;
};

// Compares an upper-case term with a 12-byte key: at most 12 characters,
// the key's space padding ends the key and sorts below any character of a
// longer term. Negative, zero or positive.
int CompareKey(std::string_view term, std::span<const uint8_t> key);

// The directory of a keyword index or an acronym dictionary: 16-byte
// entries of a 12-byte key (the first term of a block) and the block's
// offset, ended by an entry keyed 0x7F.
class KeyDirectory {
 public:
  // Reads `entries` entries at `offset`. Returns 0, or 417 when they lie
  // outside the file, 402 when the last is not the end entry.
  int read(FileBytes& source, uint32_t offset, uint16_t entries);
  size_t entries() const { return bytes_.size() / kDirectoryEntrySize; }
  std::span<const uint8_t> key(size_t i) const;
  uint32_t offset(size_t i) const;

  struct Choice {
    size_t block = 0;
    // The term equals the block's key on its 12 characters; a term of 12
    // characters or more may then end the block before.
    bool equalKey = false;
  };
  // The block whose key range holds the term (binary search, the end entry
  // excluded). Only for a directory of two entries or more.
  Choice choose(std::string_view upperTerm) const;

 private:
  std::vector<uint8_t> bytes_;
};

class KeywordIndex {
 public:
  // Reads the directory. Returns 0, or the error id: 417 when the directory
  // lies outside the file, 402 when it has no end entry.
  int open(FileBytes& source, const IndexDescriptor& d);
  // Reads the index from `source` from now on, keeping the directory: the
  // viewer reads the directory when it opens a library or document and
  // searches later through whichever handle the file has then.
  void bind(FileBytes& source) { source_ = &source; }

  // Looks the term up: the directory's binary search chooses a block, and a
  // term of 12 characters or more that equals that block's key is looked for
  // in the block before as well. `found` is empty when the term is not in
  // the index. Returns 0, or the error id of a failed read (417).
  int lookup(std::string_view upperTerm, std::optional<TermInfo>& found);

  // The term's numbers as stored. Returns 0, or 417 when they lie outside
  // the file.
  int postings(const TermInfo& term, std::vector<uint16_t>& numbers);

  size_t directoryEntries() const { return directory_.entries(); }
  // The key of directory entry i without its padding.
  std::string keyText(size_t i) const;
  // How many blocks were read since the index was opened.
  uint64_t blocksRead() const { return blocksRead_; }

 private:
  int findInBlock(size_t block, std::string_view term, std::optional<TermInfo>& found);

  FileBytes* source_ = nullptr;
  IndexDescriptor d_;
  KeyDirectory directory_;
  std::vector<uint8_t> block_;
  uint64_t blocksRead_ = 0;
};

}  // namespace srch
