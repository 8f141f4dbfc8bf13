// The item offsets of a document list store and the walk through an item's
// text that the list control draws. Portable: the list control's window code
// works through these on the locked blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lst {

constexpr uint32_t kSelected = 0x00000001;
constexpr uint32_t kHidden = 0x80000000;
constexpr uint32_t kEndMark = 0xFFFFFFFF;

// The offset part of an item's offset value.
constexpr uint32_t OffsetOf(uint32_t value) { return value & ~(kSelected | kHidden); }

// `offsets` holds count + 1 values (item k runs from offsets[k] to
// offsets[k + 1]); an item is hidden when its value has a bit of `mask`.
class ItemTable {
public:
  ItemTable(std::span<uint32_t> offsets, int count, uint32_t hiddenMask)
      : offsets_(offsets), count_(count < 0 ? 0 : count), mask_(hiddenMask) {
    if (static_cast<size_t>(count_) + 1 > offsets_.size()) count_ = offsets_.empty() ? 0 : int(offsets_.size()) - 1;
  }
  int count() const { return count_; }
  bool hidden(int index) const { return (offsets_[static_cast<size_t>(index)] & mask_) != 0; }
  bool selected(int index) const { return (offsets_[static_cast<size_t>(index)] & kSelected) != 0; }
  void select(int index, bool on);
  void selectOnly(int index);  // -1 clears every selection
  uint32_t offset(int index) const { return OffsetOf(offsets_[static_cast<size_t>(index)]); }

  int visibleCount() const;
  // Index of the item at a position among the visible ones, -1 when none.
  int indexAt(int position) const;
  // Position of a visible item, -1 when it is hidden or does not exist.
  int positionOf(int index) const;
  int firstSelected() const;  // position, -1 when none
  int lastSelected() const;   // position, -1 when none
  int selectedCount() const;

private:
  std::span<uint32_t> offsets_;
  int count_;
  uint32_t mask_;
};

// The next or previous index after or before `index` whose bit 31 is clear,
// -1 when there is none.
int NextShown(std::span<const uint32_t> offsets, int count, int index);
int PreviousShown(std::span<const uint32_t> offsets, int count, int index);

// The highest scroll position: visible - rows + 2, or 0 for short lists.
int ScrollMaximum(int visibleCount, int rowsPerPage);

struct ControlChars {
  char column = '\t';
  char lineBreak = '\r';
  char end = '\0';
  char restart = '\a';
  char stop = '\x06';
};

// A piece of an item's text and where it is drawn: its column (0-5) and
// its line within the item.
struct TextRun {
  int column;
  int line;
  std::string text;
};

// Walks an item's text by its control characters: column separators move
// to the next column, line breaks to the next line (while lines remain),
// restart throws away what was collected, stop ends the item without
// drawing the rest.
std::vector<TextRun> LayoutItem(std::string_view text, const ControlChars& chars, int linesPerItem);

// A document's item in the list file: number, TAB, number column, CR,
// title, a zero byte, and a pad byte when that leaves it at an odd length.
// Items longer than `maxItem` bytes (at least 2) are cut to fit.
std::string DocumentItem(std::string_view number, std::string_view column, std::string_view title, size_t maxItem);

}  // namespace lst
