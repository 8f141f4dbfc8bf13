#include "src/markview.h"

#include <algorithm>
#include <cstdio>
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

uint16_t ValidShow(uint16_t show) {
  return show == kShowBookmarks || show == kShowAnnotations ? show : kShowBoth;
}

bool Shown(uint8_t flags, uint16_t show) {
  show = ValidShow(show);
  const bool bookmark = flags & kBookmark;
  return show == kShowBoth || (show == kShowBookmarks) == bookmark;
}

std::string MarkLine(const ant::MarkRecord& record) {
  std::string line = NameOf(record);
  line.resize(kStarColumn, ' ');
  char tail[24];
  std::snprintf(tail, sizeof tail, "%c%s pg.%5u", record.onMenu() ? '*' : ' ', record.bookmark() ? "bkmk" : "anno",
                unsigned{record.page});
  return line + tail;
}

std::vector<size_t> ShownEntries(const MarkList& list, uint16_t show) {
  std::vector<size_t> shown;
  for (size_t k = 0; k < list.entries.size(); ++k)
    if (Shown(list.entries[k].flags, show)) shown.push_back(k);
  return shown;
}

std::vector<ImportLine> ImportLines(const std::vector<ImportDocument>& documents) {
  std::vector<ImportLine> lines;
  auto field = [](const auto& bytes) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    return std::string(chars, strnlen(chars, bytes.size()));
  };
  for (const ImportDocument& document : documents) {
    if (static_cast<int16_t>(document.record.document) <= 0) continue;
    lines.push_back({"* " + field(document.record.identity1) + "\t" + field(document.record.identity2)});
    std::vector<ant::MarkRecord> marks = document.marks;
    ant::SortByName(marks);
    for (const ant::MarkRecord& mark : marks) {
      if (mark.bookmark()) continue;
      std::string name = NameOf(mark);
      name.resize(std::max<size_t>(name.size(), 14), ' ');
      char tail[16];
      std::snprintf(tail, sizeof tail, "anno pg.%5u", unsigned{mark.page});
      lines.push_back({"  " + name + tail, static_cast<int16_t>(document.record.document),
                       static_cast<int16_t>(mark.page), static_cast<int16_t>(mark.y)});
    }
  }
  return lines;
}

std::optional<size_t> FindText(std::string_view text, std::string_view what, size_t from) {
  if (what.empty() || what.size() > text.size()) return std::nullopt;
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t at = from; at + what.size() <= text.size(); ++at) {
    size_t k = 0;
    while (k < what.size() && fold(text[at + k]) == fold(what[k])) ++k;
    if (k == what.size()) return at;
  }
  return std::nullopt;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) out += '\r';
    out += text[k];
  }
  return out;
}

PrintPlace PrintPlaceOf(int line, int linesPerPage) {
  const int perPage = std::max(1, linesPerPage - 1);
  return {line / perPage, 2 + line % perPage};
}

int PrintPageCount(int lines, int linesPerPage) {
  const int perPage = std::max(1, linesPerPage - 1);
  return lines <= 0 ? 0 : (lines + perPage - 1) / perPage;
}

}  // namespace marks
