#include "src/markview.h"

#include <algorithm>
#include <cstring>

#include "src/markeng.h"

namespace marks {

namespace {

std::string NameOf(const ant::MarkRecord& record) {
  const auto* chars = reinterpret_cast<const char*>(record.name.data());
  return std::string(chars, strnlen(chars, record.name.size()));
}

void Put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
int16_t Get16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace

MarkList BuildList(std::vector<ant::MarkRecord> records) {
  ant::SortByName(records);
  MarkList list;
  // The popup's items: the four commands, then a separator before the
  // first mark.
  int items = kFixedItems;
  for (const ant::MarkRecord& record : records) {
    Entry entry{static_cast<int16_t>(record.page), static_cast<int16_t>(record.y), record.flags, 0};
    if (record.onMenu()) {
      if (items == kFixedItems) ++items;
      if (items < kMaxMenuItems) {
        list.items.push_back({NameOf(record), kCommandBase + static_cast<unsigned>(items)});
        ++items;
        entry.slot = static_cast<uint8_t>(items);
      } else {
        list.onMenuSkipped = true;
      }
    }
    list.entries.push_back(entry);
  }
  return list;
}

std::optional<Entry> MenuCommandTarget(const MarkList& list, unsigned command) {
  if (command <= kCommandBase + kFixedItems) return std::nullopt;
  const unsigned slot = command - kCommandBase + 1;
  for (const Entry& entry : list.entries)
    if ((entry.flags & kOnMenu) && entry.slot == slot) return entry;
  return std::nullopt;
}

CommandStates CommandsFor(int kind) {
  return {.annotate = kind == kAnnotation || kind == kQuestion,
          .addBookmark = kind == kQuestion,
          .deleteBookmark = kind == kBookmarkKind};
}

std::array<uint8_t, kSymbolDataSize> EncodeSymbol(const SymbolData& data) {
  std::array<uint8_t, kSymbolDataSize> bytes{};
  Put16(&bytes[0], data.added);
  Put16(&bytes[2], data.selected);
  Put16(&bytes[4], data.y);
  bytes[6] = data.flags;
  Put16(&bytes[7], data.kind);
  bytes[9] = data.slot;
  return bytes;
}

SymbolData DecodeSymbol(std::span<const uint8_t> bytes) {
  if (bytes.size() < kSymbolDataSize) return {};
  return {Get16(&bytes[0]), Get16(&bytes[2]), Get16(&bytes[4]), bytes[6], Get16(&bytes[7]), bytes[9]};
}

Box SymbolCell(int y, int s) { return {0, y - s / 2, s, y + s - s / 2}; }

Box UnplacedCell(int s) { return {0, 0, s, 0}; }

int SnapToCell(int y, int s) {
  if (s <= 1) return std::max(y, 1);
  y = std::max(y, s);
  y += y % (s / 2);
  return y - y % s;
}

ClickOutcome MarginClick(std::vector<Symbol>& symbols, const Click& click) {
  ClickOutcome outcome;
  auto select = [](Symbol& symbol, bool on) {
    if ((symbol.data.selected != 0) == on) return;
    symbol.data.selected = on ? 1 : 0;
    symbol.changed = true;
  };
  for (Symbol& symbol : symbols) {
    if (symbol.data.y == click.y && symbol.data.y >= 0) {
      outcome.found = true;
      if (symbol.data.selected) {
        if (click.doubleClick) {
          outcome.kind = symbol.data.kind;
        } else {
          select(symbol, false);
          outcome.cleared = true;
        }
      } else {
        select(symbol, true);
        outcome.kind = symbol.data.kind;
        outcome.placed = symbol.data.kind == kQuestion;
      }
    } else if (symbol.data.selected) {
      select(symbol, false);
    }
  }
  if (!outcome.found) {
    outcome.kind = kQuestion;
    outcome.placed = true;
    for (Symbol& symbol : symbols) {
      if (symbol.data.kind != kQuestion) continue;
      symbol.cell = SymbolCell(click.y, click.cellSize);
      symbol.data.y = static_cast<int16_t>(click.y);
      symbol.data.selected = 1;
      symbol.changed = true;
      break;
    }
  }
  return outcome;
}

}  // namespace marks
