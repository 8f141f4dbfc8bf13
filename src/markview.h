// What a document window shows of its marks: the mark list in name order
// with the marks of the Mark menu, and the symbols in the left margin of a
// page picture with what a click there does to them. Portable: the Win32
// side reads and writes the records and the menu, this decides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/antfile.h"

namespace marks {

// The Mark menu: four commands, a separator, then the marks put on it.
constexpr int kFixedItems = 4;
constexpr int kMaxMenuItems = 30;
constexpr unsigned kCommandBase = 1280;  // a mark item's command is this + its position
constexpr uint8_t kBookmark = ant::kBookmark;
constexpr uint8_t kOnMenu = ant::kOnMenu;

// One mark of the open document: where it is, its flags and, for a mark on
// the Mark menu, its command number less 1279 (0 otherwise).
struct Entry {
  int16_t page = 0;
  int16_t y = 0;
  uint8_t flags = 0;
  uint8_t slot = 0;
  bool bookmark() const { return flags & kBookmark; }
};

struct MenuItem {
  std::string name;
  unsigned command = 0;
};

struct MarkList {
  std::vector<Entry> entries;   // in name order
  std::vector<MenuItem> items;  // the marks after the separator, in menu order
  bool onMenuSkipped = false;   // a mark flagged for the menu found it full
};

// The list and the menu items of a document from its mark records in file
// order. Marks beyond the thirty items a menu holds keep their flag but
// stay off the menu.
MarkList BuildList(std::vector<ant::MarkRecord> records);

// The mark a Mark menu command stands for.
std::optional<Entry> MenuCommandTarget(const MarkList& list, unsigned command);

// Selection kinds of the window: a saved annotation or bookmark symbol, or
// the question mark of a place picked and not saved yet.
enum Kind : int16_t { kNone = -1, kAnnotation = 0, kBookmarkKind = 1, kQuestion = 2 };

// Which of Annotate, Add Bookmark and Delete Bookmark a selection allows.
struct CommandStates {
  bool annotate = false, addBookmark = false, deleteBookmark = false;
};
CommandStates CommandsFor(int kind);

// A mark record of a page picture. Its value is 200 + kind; its data are
// these fields, 16-bit words and bytes in the host's order.
constexpr int16_t kSymbolValue = 200;
constexpr int kSymbolDataSize = 10;
struct SymbolData {
  int16_t added = 0;     // 1 for a symbol put in for a mark just saved
  int16_t selected = 0;  // drawn inverted; a question mark: shown
  int16_t y = -1;        // window units from the page's top; -1: not placed
  uint8_t flags = 0;
  int16_t kind = kQuestion;
  uint8_t slot = 0;
};
std::array<uint8_t, kSymbolDataSize> EncodeSymbol(const SymbolData& data);
// Data shorter than a symbol's read as a question mark that is not placed.
SymbolData DecodeSymbol(std::span<const uint8_t> bytes);

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// The cell of a symbol at window position y for cells of size s.
Box SymbolCell(int y, int s);
// The empty cell of a question mark that is not placed.
Box UnplacedCell(int s);
// A click's y on the grid of cells: never above the first cell, halfway
// between two cells going to the lower one.
int SnapToCell(int y, int s);

// One mark record of a page as the click handling sees it.
struct Symbol {
  int ordinal = 0;  // in the picture
  Box cell;
  SymbolData data;
  bool changed = false;  // to be written back; its old and new cells redrawn
  Box oldCell;
};

struct Click {
  int y = 0;            // snapped, window units from the page's top
  bool doubleClick = false;
  int cellSize = 12;
};

struct ClickOutcome {
  int kind = kNone;     // the kind noted by the click
  bool placed = false;  // the question mark was put at y (a new pending place)
  bool cleared = false; // a single click took the selection away from y
  bool found = false;   // a symbol was at y
};

// What a click in the margin does to the symbols of its page: it selects
// the symbol at y, or takes the selection away from it, or puts the
// question mark there; selected symbols elsewhere on the page lose their
// selection. A double click notes the kind of the symbol it is for.
ClickOutcome MarginClick(std::vector<Symbol>& symbols, const Click& click);

// The Marks in Document list: which marks it shows (the Show choice 102
// bookmarks, 103 annotations, anything else both), one line per mark.
constexpr uint16_t kShowBookmarks = 102, kShowAnnotations = 103, kShowBoth = 104;
uint16_t ValidShow(uint16_t show);
bool Shown(uint8_t flags, uint16_t show);
// "name            *bkmk pg.   12": the name padded to 16, a star for a
// mark on the Mark menu, the kind and the page.
constexpr size_t kStarColumn = 16;
std::string MarkLine(const ant::MarkRecord& record);
// The mark list entry of each line the list shows.
std::vector<size_t> ShownEntries(const MarkList& list, uint16_t show);

// The lines of the annotation import list: per document of the file a line
// "* " + its identity texts, then its annotations by name (bookmarks are
// left out); each with the mark it stands for (document -1 for a document
// line).
struct ImportLine {
  std::string text;
  int16_t document = -1, page = -1, y = -1;
};
struct ImportDocument {
  ant::DocRecord record;
  std::vector<ant::MarkRecord> marks;
};
std::vector<ImportLine> ImportLines(const std::vector<ImportDocument>& documents);

// The first place at or after `from` where `what` stands in `text`, letters
// A to Z matching either case; none for an empty `what`.
std::optional<size_t> FindText(std::string_view text, std::string_view what, size_t from);

// An annotation's text as an edit control shows it: every line break a CR LF.
std::string WithCrLf(std::string_view text);

// Where a printed annotation puts line `line` (from 0): each page holds the
// rows 2 to `linesPerPage`.
struct PrintPlace {
  int page = 0;  // from 0
  int row = 2;
};
PrintPlace PrintPlaceOf(int line, int linesPerPage);
int PrintPageCount(int lines, int linesPerPage);

}  // namespace marks
