// Mark symbols in the left margin of the pages: put into each page picture
// as it is built, drawn when it is played, and changed by the clicks in the
// margin and by the Mark commands.
#include <algorithm>
#include <vector>

#include "cgmint/cgmapi.h"
#include "pagepict/pagepict.h"
#include "res/resource.h"
#include "src/markdlg.h"
#include "src/marks.h"
#include "src/markview.h"

namespace {

// The cell of a symbol is this many page units.
constexpr int kCellUnits = 12;
// Indexed by a mark's value minus marks::kSymbolValue, so the names must stay in the order of the
// kind numbers, and DrawSymbol's upper limit of 2 must follow the length of this table.
const char* const kBitmaps[] = {"ANMKBMAP", "BKMKBMAP", "QMRKBMAP"};

InstanceState* MainState() { return InstanceStateOf(Instance().mainWindow); }

// The floor of 1 keeps a cell from collapsing when the view is so small that 12 page units scale
// to 0.
int CellSize(const InstanceState& state) { return std::max(1, VW_TO_VIEW(state.pageView, kCellUnits)); }

PpRect ToRect(const marks::Box& b) {
  return {static_cast<int16_t>(b.left), static_cast<int16_t>(b.top), static_cast<int16_t>(b.right),
          static_cast<int16_t>(b.bottom)};
}

marks::Box ToBox(const PpRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Handed to PpAddMark with each symbol, so that playing a picture calls it with the stored value,
// cell and encoded data. It looks up no page or selection state: what it shows changes through
// PpSetMark.
void DrawSymbol(HDC dc, int16_t value, const PpRect* rect, int count, const uint8_t* data) {
  if (!rect || !data) return;
  const marks::SymbolData symbol = marks::DecodeSymbol({data, static_cast<size_t>(count)});
  const int kind = value - marks::kSymbolValue;
  if (kind < 0 || kind > 2) return;
  // An unselected question mark stays in the picture but is not drawn; MarkSymbolsAdd relies on
  // this to keep one in reserve on a page without a picked place.
  if (kind == marks::kQuestion && !symbol.selected) return;
  HBITMAP bitmap = LoadBitmapA(Instance().instance, kBitmaps[kind]);
  if (!bitmap) return;
  if (HDC memory = CreateCompatibleDC(dc)) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    // The symbol fills its cell, so that symbols in neighbouring cells
    // never cover each other and redrawing a cell takes the whole symbol.
    if (width == info.bmWidth && height == info.bmHeight) {
      BitBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, SRCCOPY);
    } else {
      // COLORONCOLOR drops surplus rows and columns instead of combining their colours. The device
      // context belongs to the caller, so its old mode is put back.
      const int mode = SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, rect->left, rect->top, width, height, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
      SetStretchBltMode(dc, mode);
    }
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back before DeleteDC and the DeleteObject below.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (kind != marks::kQuestion && symbol.selected) {
      const RECT area{rect->left, rect->top, rect->right, rect->bottom};
      InvertRect(dc, &area);
    }
  }
  DeleteObject(bitmap);
}

int AddSymbol(HGLOBAL picture, int kind, const marks::Box& cell, const marks::SymbolData& data) {
  const auto bytes = marks::EncodeSymbol(data);
  return PpAddMark(picture, static_cast<int16_t>(marks::kSymbolValue + kind), ToRect(cell), bytes.data(),
                   marks::kSymbolDataSize, DrawSymbol);
}

// The symbols of a page picture, in the picture's order.
std::vector<marks::Symbol> ReadSymbols(HGLOBAL picture) {
  std::vector<marks::Symbol> symbols;
  // The visitor learns no ordinal: each walk stops at the next symbol and
  // the following one starts after it.
  for (int next = 0;;) {
    marks::Symbol symbol;
    // A return of 0 from the visitor goes on to the next mark and 1 stops the walk; the result is
    // then the ordinal of the mark it stopped at, or negative when the marks ran out.
    const int found = PpEnumMarks(
        &symbol, picture, next,
        [](void* caller, const PpRect* rect, int16_t value, int length, const uint8_t* data, void*) -> int {
          if (value < marks::kSymbolValue || value > marks::kSymbolValue + 2) return 0;
          auto* s = static_cast<marks::Symbol*>(caller);
          // Both cells start equal, so WriteBack can tell later whether the symbol moved.
          s->cell = s->oldCell = ToBox(*rect);
          // The length counts the mark's header too; the data is what remains after
          // kPpMarkDataOffset, and never less than 0.
          const int count = std::max(0, length - static_cast<int>(kPpMarkDataOffset));
          s->data = marks::DecodeSymbol({data, static_cast<size_t>(count)});
          return 1;
        },
        nullptr);
    if (found < 0) break;
    symbol.ordinal = found;
    symbols.push_back(symbol);
    next = found + 1;
  }
  return symbols;
}

// Redraws a symbol's cell, grown by a pixel, with its background.
void InvalidateCell(const InstanceState& state, int page, const marks::Box& cell) {
  if (!state.pageView || cell.bottom <= cell.top) return;
  RECT area{cell.left - 1, cell.top - 1, cell.right + 1, cell.bottom + 1};
  if (VW_PAGE_TO_WINDOW(state.pageView, page, &area) == 0) InvalidateRect(state.mainWindow, &area, TRUE);
}

void InvalidateMarginStrip(const InstanceState& state) {
  RECT client{};
  GetClientRect(state.mainWindow, &client);
  client.right = CellSize(state) + 1;
  InvalidateRect(state.mainWindow, &client, TRUE);
}

// Writes the changed symbols back into the picture and redraws their old
// and new cells.
void WriteBack(const InstanceState& state, int page, HGLOBAL picture, std::vector<marks::Symbol>& symbols) {
  for (marks::Symbol& symbol : symbols) {
    if (!symbol.changed) continue;
    const auto bytes = marks::EncodeSymbol(symbol.data);
    PpSetMark(picture, symbol.ordinal, ToRect(symbol.cell), bytes.data(), marks::kSymbolDataSize);
    InvalidateCell(state, page, symbol.oldCell);
    if (!(symbol.cell == symbol.oldCell)) InvalidateCell(state, page, symbol.cell);
    symbol.changed = false;
    symbol.oldCell = symbol.cell;
  }
}

// Null for a page outside 1 to pageCount or an instance without a view. The build flag asks the
// view to make a picture it does not have yet.
HGLOBAL PictureOf(const InstanceState& state, int page, bool build) {
  if (!state.pageView || page < 1 || page > state.pageCount) return nullptr;
  return reinterpret_cast<HGLOBAL>(VW_QUERY_PAGE(state.pageView, page, build ? 1 : 0));
}

// Places are kept in page units in markList, markSelection and pendingMark, but in view units
// inside the picture; these two convert between them.
int ToPage(const InstanceState& state, int y) { return VW_TO_PAGE(state.pageView, y); }
int ToView(const InstanceState& state, int y) { return VW_TO_VIEW(state.pageView, y); }

}  // namespace

// Adds one symbol for each list entry on the page, then one question mark. The selection is taken
// from markSelection, so a picture built again comes up with the same place selected.
void MarkSymbolsAdd(int number, CgmApiContext*, HGLOBAL* picture) {
  InstanceState* state = MainState();
  if (!state || !state->pageView || !picture || !*picture || !MarksFileOf(*state)) return;
  const int s = CellSize(*state);
  const bool selectedPage = state->markSelection[0] == number && state->markSelection[1] >= 0;
  // The selected place goes through the same conversion as the entries, so the comparison below is
  // between equally rounded values.
  const int selectedY = selectedPage ? ToView(*state, state->markSelection[1]) : -1;
  for (const marks::Entry& entry : state->markList.entries) {
    if (entry.page != number) continue;
    const int y = ToView(*state, entry.y);
    const int kind = entry.bookmark() ? marks::kBookmarkKind : marks::kAnnotation;
    const int16_t selected = selectedPage && y == selectedY ? 1 : 0;
    AddSymbol(*picture, kind, marks::SymbolCell(y, s),
              {0, selected, static_cast<int16_t>(y), entry.flags, static_cast<int16_t>(kind), entry.slot});
  }
  if (state->pendingMark[0] >= 0 && state->pendingMark[1] == number) {
    const int y = ToView(*state, state->pendingMark[0]);
    AddSymbol(*picture, marks::kQuestion, marks::SymbolCell(y, s),
              {0, 1, static_cast<int16_t>(y), 0, marks::kQuestion, 0});
  } else {
    // No place is picked on this page: the question mark is added unselected in the unplaced cell,
    // where ReadSymbols still finds it for a later click.
    AddSymbol(*picture, marks::kQuestion, marks::UnplacedCell(s), {});
  }
}

// Asks for the picture without building it: one built later takes its selection from markSelection
// in MarkSymbolsAdd and has nothing to undo here.
void MarkDeselectPage(InstanceState& state, int page) {
  HGLOBAL picture = PictureOf(state, page, false);
  if (!picture) return;
  std::vector<marks::Symbol> symbols = ReadSymbols(picture);
  for (marks::Symbol& symbol : symbols) {
    if (!symbol.data.selected) continue;
    symbol.data.selected = 0;
    symbol.changed = true;
  }
  WriteBack(state, page, picture, symbols);
}

void MarkMarginClick(ViewHandle, int page, int, int y, int doubleClick, const RECT*, void*, intptr_t query,
                     int flag) {
  InstanceState* state = MainState();
  if (!state || flag != 1 || page < 1 || page > state->pageCount || !MarksFileOf(*state) ||
      AnnotationEditorIsOpen())
    return;
  auto picture = reinterpret_cast<HGLOBAL>(query);
  const int s = CellSize(*state);
  const int snapped = marks::SnapToCell(y, s);
  std::vector<marks::Symbol> symbols = ReadSymbols(picture);
  // MarginClick works on the vector and flags what it changed; the picture and the window follow
  // in WriteBack.
  const marks::ClickOutcome outcome = marks::MarginClick(symbols, {snapped, doubleClick != 0, s});
  WriteBack(*state, page, picture, symbols);
  if (outcome.placed && outcome.kind == marks::kQuestion) {
    // Needed for a picture that holds no question mark: one was reported as placed, but there was
    // no symbol to move.
    bool hasQuestion = false;
    for (const marks::Symbol& symbol : symbols) hasQuestion |= symbol.data.kind == marks::kQuestion;
    if (!hasQuestion) {
      AddSymbol(picture, marks::kQuestion, marks::SymbolCell(snapped, s),
                {0, 1, static_cast<int16_t>(snapped), 0, marks::kQuestion, 0});
      InvalidateCell(*state, page, marks::SymbolCell(snapped, s));
    }
  }
  // Must run while markSelection still names the previous page; it is overwritten further down.
  if (state->markSelection[0] != page && state->markSelection[0] > 0) {
    MarkDeselectPage(*state, state->markSelection[0]);
    InvalidateMarginStrip(*state);
  }
  // The picked place lives as long as its question mark is shown.
  if (outcome.kind == marks::kQuestion) {
    state->pendingMark[0] = static_cast<int16_t>(ToPage(*state, snapped));
    state->pendingMark[1] = static_cast<int16_t>(page);
  } else {
    // Only the first element is reset: a negative y alone means no pending place, as
    // MarkSymbolsAdd tests it.
    state->pendingMark[0] = -1;
  }
  state->markSelection[0] = static_cast<int16_t>(page);
  // With -1 the page is kept but no place, so a rebuilt picture selects no list entry. Otherwise
  // the place is stored in page units.
  state->markSelection[1] = static_cast<int16_t>(outcome.cleared ? -1 : ToPage(*state, snapped));
  state->markSelection[2] = static_cast<int16_t>(outcome.kind);
  MarkCommandsUpdate(state->mainWindow, outcome.kind);
  if (doubleClick && outcome.kind == marks::kBookmarkKind) MessageBeep(0);
  // The editor runs a loop of its own: it opens once the click is done.
  if (doubleClick && (outcome.kind == marks::kAnnotation || outcome.kind == marks::kQuestion))
    PostMessageA(state->mainWindow, WM_COMMAND, CMD_ANNOTATE, 0);
}

// Finds the symbol by its y in view units, converted just as MarkSymbolsAdd did when storing it,
// and passes over question marks. Returns the kind even if the symbol was selected before, or
// kNone without a match or a picture.
int MarkSelectSymbol(InstanceState& state, int page, int y) {
  HGLOBAL picture = PictureOf(state, page, true);
  if (!picture) return marks::kNone;
  const int target = ToView(state, y);
  std::vector<marks::Symbol> symbols = ReadSymbols(picture);
  int kind = marks::kNone;
  for (marks::Symbol& symbol : symbols) {
    if (symbol.data.kind == marks::kQuestion || symbol.data.y != target) continue;
    if (!symbol.data.selected) {
      symbol.data.selected = 1;
      symbol.changed = true;
    }
    kind = symbol.data.kind;
    break;
  }
  WriteBack(state, page, picture, symbols);
  return kind;
}

void MarkShowSaved(InstanceState& state, int y, int page, int kind) {
  // Deselecting comes first; on the same page it would otherwise clear the symbol selected below.
  if (state.markSelection[0] > 0) MarkDeselectPage(state, state.markSelection[0]);
  InvalidateMarginStrip(state);
  if (HGLOBAL picture = PictureOf(state, page, true)) {
    // A picture built after the mark reached the list holds its symbol
    // already.
    if (MarkSelectSymbol(state, page, y) == marks::kNone) {
      const int s = CellSize(state);
      const int at = marks::SnapToCell(ToView(state, y), s);
      AddSymbol(picture, kind, marks::SymbolCell(at, s),
                {1, 1, static_cast<int16_t>(at), 0, static_cast<int16_t>(kind), 0});
      InvalidateCell(state, page, marks::SymbolCell(at, s));
    }
  }
  state.pendingMark[0] = -1;
  state.markSelection[0] = static_cast<int16_t>(page);
  state.markSelection[1] = static_cast<int16_t>(y);
  state.markSelection[2] = static_cast<int16_t>(kind);
  MarkCommandsUpdate(state.mainWindow, kind);
}

void MarkRemoveSymbol(InstanceState& state, int page, int y) {
  HGLOBAL picture = PictureOf(state, page, true);
  if (!picture) return;
  for (const marks::Symbol& symbol : ReadSymbols(picture)) {
    if (symbol.data.kind == marks::kQuestion || ToPage(state, symbol.data.y) != y) continue;
    // The ordinals were read before the removal and may not match after it, so the walk ends with
    // the first hit.
    PpRemoveMark(picture, symbol.ordinal, kPpScreen, nullptr);
    InvalidateCell(state, page, symbol.cell);
    return;
  }
}
