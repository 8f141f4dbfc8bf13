/*
 * Converts between packed byte blocks and lists of document numbers, then uses such lists to
 * decide what is shown. ApplyFilter records its decision as hidden bits in the offsets, and
 * NextTarget's bookmark branch reads those bits back, so the filter has to run before it. Document
 * numbers are 1-based while positions are 0-based, hence the steps of one between them.
 */
#include "src/doclists.h"

#include <algorithm>
#include <cstring>

#include "src/liststore.h"

namespace doclist {

std::vector<Hit> ReadHits(std::span<const uint8_t> block) {
  std::vector<Hit> hits;
  for (size_t at = 0; at + 3 <= block.size(); at += 3) {
    // Elements are three bytes apart, so a number can sit at an odd address and is copied out
    // rather than read through a pointer.
    uint16_t number;
    std::memcpy(&number, block.data() + at, 2);
    if (number == 0) break;
    hits.push_back({number, block[at + 2]});
  }
  return hits;
}

void WriteHits(std::span<const Hit> hits, std::vector<uint8_t>& block) {
  block.clear();
  for (const Hit& hit : hits) {
    uint8_t bytes[3];
    std::memcpy(bytes, &hit.number, 2);
    bytes[2] = hit.level;
    block.insert(block.end(), bytes, bytes + 3);
  }
  // ReadHits stops at this zero element; a hit numbered 0 earlier in the list would cut it off
  // there.
  block.insert(block.end(), {0, 0, 0});
}

std::vector<uint16_t> ReadLimited(std::span<const uint8_t> block) {
  std::vector<uint16_t> numbers;
  if (block.size() < 2) return numbers;
  uint16_t count;
  std::memcpy(&count, block.data(), 2);
  // The block's size wins over a count that is too large: a count of 5 in a 6-byte block gives two
  // numbers.
  for (size_t i = 0; i < count && 2 + 2 * i + 2 <= block.size(); ++i) {
    uint16_t number;
    std::memcpy(&number, block.data() + 2 + 2 * i, 2);
    numbers.push_back(number);
  }
  return numbers;
}

namespace {

bool HasBookmark(std::span<const uint8_t> bits, int position) {
  size_t byte = static_cast<size_t>(position) / 8;
  // Position 10 is byte 1, shifted right by 5. Positions past the end of the bits count as not
  // bookmarked.
  return byte < bits.size() && (bits[byte] >> (7 - position % 8)) & 1;
}

}  // namespace

int ApplyFilter(std::span<uint32_t> offsets, int count, const Filter& filter) {
  count = std::min<int>(count, static_cast<int>(offsets.size()));
  std::vector<bool> show(static_cast<size_t>(count), filter.source == nullptr);
  if (filter.source) {
    std::vector<uint16_t> matching;
    for (const Hit& hit : *filter.source)
      if (hit.level == filter.level) matching.push_back(hit.number);
    // An empty limit list limits nothing here. set_intersection needs both inputs ascending, which
    // hits need not be, so a copy is sorted first.
    if (filter.level == 0 && filter.limited && !filter.limited->empty()) {
      std::vector<uint16_t> sortedSource = matching;
      std::sort(sortedSource.begin(), sortedSource.end());
      matching.clear();
      std::set_intersection(sortedSource.begin(), sortedSource.end(), filter.limited->begin(),
                            filter.limited->end(), std::back_inserter(matching));
    }
    for (uint16_t number : matching)
      if (number >= 1 && number <= count) show[number - 1u] = true;
  }
  if (filter.bookmarkedOnly && !filter.bookmarks.empty()) {
    for (int k = 0; k < count; ++k)
      if (!HasBookmark(filter.bookmarks, k)) show[static_cast<size_t>(k)] = false;
  }
  int shown = 0;
  for (int k = 0; k < count; ++k) {
    uint32_t& v = offsets[static_cast<size_t>(k)];
    // The bit is cleared as well as set, so a new filter can follow an old one; the other offset
    // bits stay.
    v = show[static_cast<size_t>(k)] ? (v & ~lst::kHidden) : (v | lst::kHidden);
    shown += show[static_cast<size_t>(k)] ? 1 : 0;
  }
  return shown;
}

std::optional<int> NextTarget(const NextRequest& r) {
  if (r.bookmarkedOnly) {
    int k = r.forward ? lst::NextShown(r.offsets, r.count, r.current) : lst::PreviousShown(r.offsets, r.count, r.current);
    // With no shown neighbour this branch answers the current document, where the others answer
    // nothing.
    return k < 0 ? r.current : k;
  }
  if (!r.source) {
    int k = r.current + (r.forward ? 1 : -1);
    if (k < 0 || k >= r.count) return std::nullopt;
    return k;
  }
  const uint16_t current = static_cast<uint16_t>(r.current + 1);
  std::optional<int> previous, next, last;
  bool seen = false;
  // Neighbours follow list order, not numeric order: with hits 4, 9, 2 and document 9 open,
  // previous is index 3 and next is index 1.
  for (const Hit& hit : *r.source) {
    if (hit.level != r.level) continue;
    if (hit.number == current) {
      seen = true;
      continue;
    }
    if (!seen) previous = hit.number - 1;
    if (seen && !next) next = hit.number - 1;
    last = hit.number - 1;
  }
  // An open document outside the list leads to the list's last hit in either direction.
  if (!seen) return last;
  return r.forward ? next : previous;
}

}  // namespace doclist
