// The keyword list of a search: the entries added to it, in the order of
// adding, each with its kind, its step and the positions of its words. The
// bytes have the layout the viewer keeps in its shared block (machine byte
// order), so the Win32 side copies them as they are. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/kwparse.h"

namespace kw {

enum EntryKind : uint8_t {
  kPlainEntry = 0,
  kStopWordEntry = 1,  // a stop word was dropped from it
  kAcronymLine = 3,    // an acronym's expansion, without positions
  kAcronymLineWithPositions = 4,
};

struct Entry {
  uint8_t kind = 0;
  uint8_t level = 0;
  uint16_t acronym = 0;
  std::vector<WordPosition> positions;
  std::string text;  // lower case
};

class KeywordList {
 public:
  static constexpr size_t kEmptySize = 10;
  static constexpr size_t kEndEntrySize = 8;

  KeywordList();

  // A list from a block's bytes; nothing when an offset or size in it is
  // out of order or runs past the block.
  static std::optional<KeywordList> FromBytes(std::span<const uint8_t> bytes);

  std::span<const uint8_t> bytes() const { return bytes_; }
  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  Entry entry(size_t i) const;
  // The level of entry i, -1 when there is no such entry.
  int level(size_t i) const;

  // Appends `text` (lower-cased) as an entry of `kind` one step above
  // `previousLevel` (acronym lines share `previousLevel`). Returns 0, or the
  // error id when the words have more positions than an entry records (408)
  // or the list would pass the 64 KB its size word counts (404); the list
  // is then as it was.
  int append(std::string_view text, uint8_t previousLevel, uint8_t kind, uint16_t acronym,
             const StopWords& stopWords);

  // Gives every entry except acronym lines without positions the number of
  // plain and stop-word entries up to it; returns that number for the last.
  int renumberLevels();

  // Removes entries first..last (inclusive) and renumbers.
  void remove(size_t first, size_t last);
  // Removes the entries whose flag is set and renumbers.
  void removeSelected(const std::vector<bool>& selected);

 private:
  uint16_t get16(size_t at) const;
  void put16(size_t at, uint16_t value);
  void index();  // fills starts_ from the next-entry words

  std::vector<uint8_t> bytes_;
  std::vector<size_t> starts_;
};

}  // namespace kw
