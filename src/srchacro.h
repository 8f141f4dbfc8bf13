// The acronym dictionary of a library's master index and the acronym table
// of a document file: with Expand Acronyms checked, a search term that the
// keyword index marks as an acronym also finds the places where its
// spelled-out form occurs. Every read is checked against the file. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/filebytes.h"
#include "src/srchindex.h"

namespace srch {

struct AcronymDescriptor {
  uint16_t entriesPerBlock = 0;
  uint16_t entriesInLastBlock = 0;
  uint16_t directoryEntries = 0;  // the end entry included
  uint32_t directoryOffset = 0;
  uint32_t blockBase = 0;     // value A
  uint32_t postingsBase = 0;  // value B: document numbers
};

// A spelling longer than this is a damaged dictionary.
constexpr size_t kMaxSpelling = 511;
// A block longer than this is a damaged dictionary.
constexpr uint32_t kMaxAcronymBlock = 32766;

struct Acronym {
  uint16_t number = 0;  // from 0 in dictionary order
  bool withWords = false;  // kind letter "T": its line is matched word by word
  std::string spelling;
  uint16_t documents = 0;  // how many documents the spelling occurs in
  uint32_t postingsOffset = 0;
};

class AcronymDictionary {
 public:
  // Reads the directory. Returns 0, or the error id (417, 402).
  int open(FileBytes& master, const AcronymDescriptor& d);
  // Reads from `master` from now on, keeping the directory.
  void bind(FileBytes& master) { source_ = &master; }
  bool isOpen() const { return directory_.entries() >= 2; }

  // Looks an upper-case acronym up. Returns 0 with `found` empty when the
  // dictionary does not have it, or the error id: 400 for a block whose
  // length is not 1 to 32766, 401 for a spelling of 512 characters or
  // more, 417 for a failed read.
  int lookup(std::string_view upperAcronym, std::optional<Acronym>& found);

  // The documents in which the spelling occurs, as stored. 0 or 417.
  int documents(const Acronym& acronym, std::vector<uint16_t>& numbers);

 private:
  int findInBlock(size_t block, std::string_view acronym, std::optional<Acronym>& found);

  FileBytes* source_ = nullptr;
  AcronymDescriptor d_;
  KeyDirectory directory_;
  std::vector<uint8_t> block_;
};

// The pages of document file `file` on which acronym `number`'s spelling
// occurs, from the table of `tableSize` bytes (its low 16 bits) at
// `tableOffset` and the page lists at `postingsBase`. Empty when the table
// has no such entry. 0, or 417 when the table or the list lies outside the
// file.
int DocumentAcronymPages(FileBytes& file, uint32_t tableOffset, uint32_t tableSize, uint32_t postingsBase,
                         uint16_t number, std::vector<uint16_t>& pages);

}  // namespace srch
