// The acronym dictionary of the master index and the acronym table of a
// document file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/mklib/bytes.h"

struct AcronymDef {
  std::string acronym;               // upper case, one term
  std::string spelling;              // the spelled-out form
  char kind = 'T';                   // 'T': highlighted by its words; other letters by word positions
  std::vector<uint16_t> documents;   // documents in which the spelling occurs
};

struct AcronymDictionary {
  uint16_t entriesPerBlock = 0;
  uint16_t entriesInLastBlock = 0;
  uint16_t directoryEntries = 0;
  uint32_t directoryOffset = 0;
  uint32_t blockBase = 0;     // value A
  uint32_t postingsBase = 0;  // value B
};

constexpr size_t kMaxSpelling = 511;

// Appends directory, blocks and document postings of `acronyms` (sorted by
// acronym, unique). An acronym's number is its position in that order.
std::optional<AcronymDictionary> WriteAcronymDictionary(ByteWriter& out, std::span<const AcronymDef> acronyms,
                                                        uint16_t preferredPerBlock, std::string& error);

struct AcronymEntry {
  char kind = 0;
  std::string acronym;
  std::string spelling;
  uint16_t count = 0;
  uint32_t postingsOffset = 0;
  uint16_t number = 0;
};

// Every entry of the dictionary in order; nothing when any read is out of
// bounds or a block length is outside 1 to 32766.
std::optional<std::vector<AcronymEntry>> ReadAcronymDictionary(std::span<const uint8_t> file,
                                                              const AcronymDictionary& d);

// Looks an acronym up as the viewer does (directory search, the block, one
// block back for a long acronym).
std::optional<AcronymEntry> LookupAcronym(std::span<const uint8_t> file, const AcronymDictionary& d,
                                          const std::string& upperAcronym);

struct DocAcronymEntry {
  uint16_t number = 0;
  std::vector<uint16_t> pages;
};

struct DocAcronymTable {
  uint32_t offset = 0;        // value A
  uint32_t size = 0;          // value C
  uint32_t postingsBase = 0;  // value B
};

// At most this many entries keep the table size within the 16 bits the
// viewer reads.
constexpr size_t kMaxDocAcronyms = 0xFFFF / 8;

// Appends the 8-byte entries and then their page postings.
DocAcronymTable WriteDocAcronymTable(ByteWriter& out, std::span<const DocAcronymEntry> entries);

// Reads the table with its page lists; nothing on any out-of-bounds read.
std::optional<std::vector<DocAcronymEntry>> ReadDocAcronymTable(std::span<const uint8_t> file,
                                                                const DocAcronymTable& t);
