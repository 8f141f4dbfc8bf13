/*
 * Keeps a list as one packed block: a size word, entries that each hold the offset of the next,
 * and an end entry whose next word is 0. The offsets in starts_ are derived from the block, so
 * code that rewrites the block has to refresh them too. Bytes from outside are checked along the
 * whole chain before they are indexed, because the readers follow the stored counts and offsets
 * unchecked. Appending writes over the end entry, while removing rebuilds the block and renumbers
 * the levels.
 */
#include "src/kwlist.h"

#include <algorithm>

#include "res/resource.h"

namespace kw {

KeywordList::KeywordList() : bytes_(kEmptySize, 0) { put16(0, kEmptySize); }

uint16_t KeywordList::get16(size_t at) const {
  return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

void KeywordList::put16(size_t at, uint16_t value) {
  bytes_[at] = static_cast<uint8_t>(value);
  bytes_[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Needs a chain already known to be valid: the walk has no bounds check and stops only at a next
// word of 0.
void KeywordList::index() {
  starts_.clear();
  for (size_t at = 2; get16(at) != 0; at = get16(at)) starts_.push_back(at);
}

std::optional<KeywordList> KeywordList::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < kEmptySize) return std::nullopt;
  KeywordList list;
  list.bytes_.assign(bytes.begin(), bytes.end());
  const size_t size = list.get16(0);
  if (size != bytes.size()) return std::nullopt;
  // Every entry must lie after the one before it, hold its positions and a
  // terminated text, and leave room for the end entry.
  size_t at = 2;
  while (true) {
    if (at + kEndEntrySize > size) return std::nullopt;
    const size_t next = list.get16(at);
    if (next == 0) break;
    const size_t textAt = at + 8 + 4 * size_t{list.get16(at + 2)};
    // A next offset that rises strictly makes the loop finish, and the room kept for the end entry
    // keeps the next round's reads inside the block.
    if (next <= at || next > size - kEndEntrySize || textAt >= next) return std::nullopt;
    bool terminated = false;
    for (size_t k = textAt; k < next && !terminated; ++k) terminated = list.bytes_[k] == 0;
    if (!terminated) return std::nullopt;
    at = next;
  }
  // The end entry must be the last 8 bytes, since append() puts a new entry at exactly that place.
  if (at + kEndEntrySize != size) return std::nullopt;
  list.index();
  return list;
}

Entry KeywordList::entry(size_t i) const {
  Entry e;
  if (i >= starts_.size()) return e;
  const size_t at = starts_[i];
  const size_t count = get16(at + 2);
  e.kind = bytes_[at + 4];
  e.level = bytes_[at + 5];
  e.acronym = get16(at + 6);
  for (size_t k = 0; k < count; ++k) e.positions.push_back({get16(at + 8 + 4 * k), get16(at + 10 + 4 * k)});
  for (size_t k = at + 8 + 4 * count; bytes_[k] != 0; ++k) e.text += static_cast<char>(bytes_[k]);
  return e;
}

int KeywordList::level(size_t i) const { return i < starts_.size() ? bytes_[starts_[i] + 5] : -1; }

int KeywordList::append(std::string_view text, uint8_t previousLevel, uint8_t kind, uint16_t acronym,
                        const StopWords& stopWords) {
  text = text.substr(0, text.find('\0'));
  std::vector<WordPosition> positions;
  if (kind != kAcronymLine) {
    std::optional<std::vector<WordPosition>> words = WordPositions(text, stopWords);
    if (!words) return ERR_LIMITS;
    positions = std::move(*words);
    // Only an acronym line without positions keeps the caller's number; the other kinds store 0.
    acronym = 0;
  }
  const bool step = kind == kPlainEntry || kind == kStopWordEntry;
  // One step above 255 would wrap to 0 in the level byte.
  if (step && previousLevel == 0xFF) return ERR_LIMITS;
  // One position and the text "cats" take 8 + 4 + 4 + 1 = 17 bytes, padded to 18. Entries start at
  // 2, so even lengths keep them at even offsets.
  size_t length = 8 + 4 * positions.size() + text.size() + 1;
  length += length % 2;
  const size_t at = bytes_.size() - kEndEntrySize;
  // The last refusal comes before the first write, which is what leaves a refused list unchanged.
  if (at + length + kEndEntrySize > 0xFFFF) return ERR_NOMEM;

  bytes_.resize(at + length + kEndEntrySize, 0);
  put16(at, static_cast<uint16_t>(at + length));
  put16(at + 2, static_cast<uint16_t>(positions.size()));
  bytes_[at + 4] = kind;
  bytes_[at + 5] = static_cast<uint8_t>(step ? previousLevel + 1 : previousLevel);
  put16(at + 6, acronym);
  for (size_t k = 0; k < positions.size(); ++k) {
    put16(at + 8 + 4 * k, positions[k].offset);
    put16(at + 10 + 4 * k, positions[k].length);
  }
  size_t textAt = at + 8 + 4 * positions.size();
  for (char c : text) bytes_[textAt++] = static_cast<uint8_t>(LowerAscii(c));
  // The end entry: a next-entry word of 0, after the text's NUL and pad.
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(textAt), bytes_.end(), 0);
  put16(0, static_cast<uint16_t>(bytes_.size()));
  starts_.push_back(at);
  return 0;
}

// Kinds 0, 3, 1, 4 in a row get the levels 1, unchanged, 2, 2, and the result is 2.
int KeywordList::renumberLevels() {
  int counter = 0;
  for (size_t at : starts_) {
    const uint8_t kind = bytes_[at + 4];
    if (kind == kPlainEntry || kind == kStopWordEntry) ++counter;
    if (kind != kAcronymLine) bytes_[at + 5] = static_cast<uint8_t>(counter);
  }
  return counter;
}

void KeywordList::remove(size_t first, size_t last) {
  std::vector<bool> selected(starts_.size(), false);
  for (size_t i = first; i <= last && i < selected.size(); ++i) selected[i] = true;
  removeSelected(selected);
}

void KeywordList::removeSelected(const std::vector<bool>& selected) {
  // Rebuilt from the kept entries: every next-entry offset moves down by
  // the length of what was removed before it.
  std::vector<uint8_t> kept(2, 0);
  for (size_t i = 0; i < starts_.size(); ++i) {
    if (i < selected.size() && selected[i]) continue;
    const size_t at = starts_[i];
    // The length includes the pad byte. With entries at 2 and 18 and the end at 36, removing the
    // first puts the second at 2 with next 20. Word positions count from their own entry's start,
    // so they survive the move.
    const size_t length = get16(at) - at;
    const size_t to = kept.size();
    kept.insert(kept.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at + length));
    kept[to] = static_cast<uint8_t>(to + length);
    kept[to + 1] = static_cast<uint8_t>((to + length) >> 8);
  }
  kept.resize(kept.size() + kEndEntrySize, 0);
  bytes_ = std::move(kept);
  put16(0, static_cast<uint16_t>(bytes_.size()));
  index();
  renumberLevels();
}

}  // namespace kw
