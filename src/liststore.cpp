/*
 * Works on item offsets that carry their selected and hidden flags in the same word, and on item
 * texts shaped by control characters. An index counts all items, a position only the visible ones,
 * and ItemTable converts between them by walking from the start. Its changes go straight into the
 * caller's span. ItemTable judges hidden by its mask, while NextShown and PreviousShown test bit
 * 31 alone.
 */
#include "src/liststore.h"

#include <algorithm>

namespace lst {

void ItemTable::select(int index, bool on) {
  uint32_t& v = offsets_[static_cast<size_t>(index)];
  v = on ? (v | kSelected) : (v & ~kSelected);
}

// Hidden items are cleared too, so none comes back selected when it is shown again.
void ItemTable::selectOnly(int index) {
  for (int k = 0; k < count_; ++k) select(k, k == index);
}

int ItemTable::visibleCount() const {
  int n = 0;
  for (int k = 0; k < count_; ++k) n += hidden(k) ? 0 : 1;
  return n;
}

// With item 1 of four hidden, position 1 gives index 2.
int ItemTable::indexAt(int position) const {
  if (position < 0) return -1;
  for (int k = 0; k < count_; ++k) {
    if (hidden(k)) continue;
    if (position-- == 0) return k;
  }
  return -1;
}

int ItemTable::positionOf(int index) const {
  if (index < 0 || index >= count_ || hidden(index)) return -1;
  int position = 0;
  for (int k = 0; k < index; ++k) position += hidden(k) ? 0 : 1;
  return position;
}

int ItemTable::firstSelected() const {
  int position = 0;
  for (int k = 0; k < count_; ++k) {
    if (hidden(k)) continue;
    if (selected(k)) return position;
    ++position;
  }
  return -1;
}

int ItemTable::lastSelected() const {
  int position = 0, last = -1;
  for (int k = 0; k < count_; ++k) {
    if (hidden(k)) continue;
    if (selected(k)) last = position;
    ++position;
  }
  return last;
}

int ItemTable::selectedCount() const {
  int n = 0;
  for (int k = 0; k < count_; ++k) n += (!hidden(k) && selected(k)) ? 1 : 0;
  return n;
}

int NextShown(std::span<const uint32_t> offsets, int count, int index) {
  // Starting from -1 finds the first shown item; the k >= 0 test covers an even lower start.
  for (int k = index + 1; k < count && static_cast<size_t>(k) < offsets.size(); ++k) {
    if (k >= 0 && !(offsets[static_cast<size_t>(k)] & kHidden)) return k;
  }
  return -1;
}

int PreviousShown(std::span<const uint32_t> offsets, int count, int index) {
  if (index > count) index = count;
  for (int k = index - 1; k >= 0; --k) {
    if (static_cast<size_t>(k) < offsets.size() && !(offsets[static_cast<size_t>(k)] & kHidden)) return k;
  }
  return -1;
}

// With 10 rows, 8 items give 0, 9 give 1 and 20 give 12.
int ScrollMaximum(int visibleCount, int rowsPerPage) {
  if (visibleCount < rowsPerPage - 2) return 0;
  int maximum = visibleCount - rowsPerPage + 2;
  return maximum < 0 ? 0 : maximum;
}

std::vector<TextRun> LayoutItem(std::string_view text, const ControlChars& chars, int linesPerItem) {
  std::vector<TextRun> runs;
  std::string collected;
  int column = 0, line = 0;
  auto flush = [&] {
    if (!collected.empty()) runs.push_back({column, line, collected});
    collected.clear();
  };
  for (char c : text) {
    // The tests run in this order, so a character given two roles acts in the earlier one. Stop
    // loses the text collected since the last flush, while end still flushes it.
    if (c == chars.stop) return runs;
    if (c == chars.restart) {
      collected.clear();
      column = 0;
    } else if (c == chars.lineBreak) {
      flush();
      // On the last line a further break stays there and goes back to column 0.
      if (line + 1 < linesPerItem) ++line;
      column = 0;
    } else if (c == chars.column) {
      flush();
      if (column < 5) ++column;
    } else if (c == chars.end) {
      flush();
      return runs;
    } else {
      collected += c;
    }
  }
  flush();
  return runs;
}

std::string DocumentItem(std::string_view number, std::string_view column, std::string_view title, size_t maxItem) {
  std::string item = std::string(number) + '\t' + std::string(column) + '\r' + std::string(title);
  maxItem = std::max<size_t>(maxItem, 2);
  // Two bytes are kept for the zero and the pad: with `maxItem` 10, nine characters are cut to
  // eight, and the item ends up 10 bytes long.
  if (item.size() + 2 > maxItem) item.resize(maxItem - 2);
  item += '\0';
  if (item.size() % 2) item += '\0';
  return item;
}

}  // namespace lst
