// Which documents the document list shows: the filter of the three list
// modes over the library's list store, and the target of Next Doc and
// Previous Doc. Portable; the dialog and the commands work through it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace doclist {

// One element of a hit list: a document number (1-based) and the number of
// keyword steps it satisfies. In memory an element is three bytes: the
// number in host order, then the level; a number of 0 ends the list.
struct Hit {
  uint16_t number;
  uint8_t level;
};

std::vector<Hit> ReadHits(std::span<const uint8_t> block);
void WriteHits(std::span<const Hit> hits, std::vector<uint8_t>& block);

// Document numbers of the function and type limits: a count, then the
// numbers (1-based, ascending).
std::vector<uint16_t> ReadLimited(std::span<const uint8_t> block);

struct Filter {
  const std::vector<Hit>* source = nullptr;  // null: every document
  uint8_t level = 0;
  const std::vector<uint16_t>* limited = nullptr;
  // Bit d (most significant bit first in each byte) set for document
  // position d that carries a bookmark; null when the set is not available.
  std::span<const uint8_t> bookmarks{};
  bool bookmarkedOnly = false;
};

// Sets the hidden bit (bit 31) of every item offset in `offsets[0..count)`
// by the filter. Returns the number of items shown.
int ApplyFilter(std::span<uint32_t> offsets, int count, const Filter& filter);

// The document (0-based index) that Next Doc (`forward`) or Previous Doc
// opens, or nothing when there is none to move to.
struct NextRequest {
  int current = 0;  // the open document's index
  int count = 0;    // documents in the library
  bool forward = true;
  bool bookmarkedOnly = false;
  std::span<const uint32_t> offsets{};  // the list store, for the bookmark filter
  const std::vector<Hit>* source = nullptr;  // the list mode's result list
  uint8_t level = 0;
};
std::optional<int> NextTarget(const NextRequest& request);

}  // namespace doclist
