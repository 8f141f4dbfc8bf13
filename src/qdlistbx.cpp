// The "qdlistbox" control. Items live in a list store: an index block of
// item offsets with selected and hidden bits, and a text buffer that holds
// every item (in memory) or a window of 20 items of a temporary list file.
// Not handled: the horizontal scroll bar (no list of the viewer asks for
// one) and the per-line font sizes, which are only kept.
#include "src/listbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "res/resource.h"
#include "src/liststore.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/winutil.h"

namespace {

constexpr const char* kModule = "src\\qdlistbx";
constexpr const char* kClass = "qdlistbox";
constexpr int kScrollBarId = 1;
constexpr UINT_PTR kDragTimer = 1;
constexpr uint8_t kMultiSelectBit = 0x40;
constexpr int kWindowItems = 20;
constexpr uint32_t kListDataOffset = 16;

// The state of one control, reachable through the window's extra bytes from OnCreate to OnDestroy.
// Two ways of counting items meet here: an index counts every item of the store, a position only
// those not hidden. `top` and the header's currentItem are positions.
struct ListControl {
  RECT client{};
  HWND scrollBar = nullptr;
  HWND parent = nullptr;
  uint8_t style = 0;
  WNDPROC scrollProc = nullptr;
  char marker = 0;
  lst::ControlChars chars;
  // Decides whether the control frees the two blocks on destruction and on reset, or merely
  // forgets them.
  bool ownsStore = true;
  int fontHeight = 16;
  int itemHeight = 18;
  int rowsPerPage = 1;
  int linesPerItem = 1;
  int columns[6] = {200, 200, 200, 200, 200, 200};
  int lineFont[2] = {13, 13};
  // Handed to each Store, where it takes part in deciding which items count as hidden.
  uint32_t hiddenMask = 0;
  HGLOBAL index = nullptr;
  HGLOBAL buffer = nullptr;
  int top = 0;
  bool focused = false;
  POINT dragPoint{};
};

ListControl* ControlOf(HWND window) { return reinterpret_cast<ListControl*>(GetWindowLongPtrA(window, 0)); }

// A locked view of a store's index block: its header and its offsets, as
// many as the block really holds.
class Store {
public:
  Store(HGLOBAL index, uint32_t hiddenMask) : lock_(index), mask_(hiddenMask) {
    if (!lock_) return;
    size_t bytes = GlobalSize(index);
    // The length comes from the block's size, not from the header's count, so entries behind the
    // last item can be reached: Append needs offsets[count], the end of the last item, and the
    // places after it.
    size_t entries = bytes > sizeof(ListIndexHeader) ? (bytes - sizeof(ListIndexHeader)) / 4 : 0;
    offsets_ = std::span<uint32_t>(reinterpret_cast<uint32_t*>(lock_.get() + 1), entries);
  }
  explicit operator bool() const { return static_cast<bool>(lock_); }
  ListIndexHeader& header() { return *lock_; }
  // Takes the count as it stands at the call, so ask for a new table after changing the header's
  // count.
  lst::ItemTable items() { return lst::ItemTable(offsets_, lock_ ? lock_->count : 0, mask_); }
  std::span<uint32_t> offsets() { return offsets_; }

private:
  GlobalLockPtr<ListIndexHeader> lock_;
  std::span<uint32_t> offsets_;
  uint32_t mask_;
};

// Builds an empty in-memory store. offsets[0] is where the first item will start, and the end mark
// follows it; with count 0, Append finds its start at offsets[0].
HGLOBAL NewIndexBlock() {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ListIndexHeader) + 8);
  GlobalLockPtr<ListIndexHeader> index(block);
  if (!index) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  // HFILE_ERROR marks a store whose buffer holds every item; ItemText and Delete branch on it.
  index->listFile = HFILE_ERROR;
  for (ListWindowEntry& entry : index->window) entry.item = -1;
  auto* offsets = reinterpret_cast<uint32_t*>(index.get() + 1);
  offsets[0] = 0;
  offsets[1] = lst::kEndMark;
  return block;
}

// Text from `offset` in a buffer, up to its zero byte or the buffer's end.
std::string TextAt(HGLOBAL buffer, size_t offset) {
  GlobalLockPtr<char> text(buffer);
  if (!text) return {};
  size_t size = GlobalSize(buffer);
  if (offset >= size) return {};
  // Reading stops after kListItemMax bytes even if no zero byte comes, so the result has an upper
  // limit whatever the buffer holds.
  size_t end = std::min(size, offset + kListItemMax);
  size_t length = 0;
  while (offset + length < end && text.get()[offset + length] != '\0') ++length;
  return std::string(text.get() + offset, length);
}

// Reads the window of items from `item` on out of the list file.
bool RefillWindow(ListIndexHeader& header, std::span<uint32_t> offsets, int item, HGLOBAL buffer) {
  // OF_REOPEN finds the file through the OFSTRUCT kept in the header, so the file need not stay
  // open between two refills.
  HFILE file = OpenFile(header.listReopen.szPathName, &header.listReopen, OF_READ | OF_REOPEN | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) {
    ReportError(ERR_OPEN, __LINE__, kModule);
    return false;
  }
  const uint32_t start = lst::OffsetOf(offsets[static_cast<size_t>(item)]);
  // Offsets count from the first item, and the items begin 16 bytes into the file: an item at
  // offset 100 is read from position 116.
  LONG position = static_cast<LONG>(start + kListDataOffset);
  if (_llseek(file, position, FILE_BEGIN) != position) {
    _lclose(file);
    ReportError(ERR_SEEK, __LINE__, kModule);
    return false;
  }
  GlobalLockPtr<char> text(buffer);
  // Bounded by both the block's real size and the header's size taken as unsigned 16 bits, so one
  // refill reads at most 65535 bytes and never runs past the block.
  UINT capacity = static_cast<UINT>(std::min<size_t>(GlobalSize(buffer), static_cast<uint16_t>(header.bufferSize)));
  UINT read = text ? _lread(file, text.get(), capacity) : 0;
  _lclose(file);
  // A read of nothing counts as a failure too, since `item` itself should have been there.
  if (read == 0 || read == static_cast<UINT>(HFILE_ERROR)) {
    ReportError(ERR_READ, __LINE__, kModule);
    return false;
  }
  // Only items that lie wholly inside what was read enter the window.
  int n = 0;
  for (int k = item; k < header.count && n < kWindowItems; ++k, ++n) {
    uint32_t end = offsets[static_cast<size_t>(k) + 1];
    // An item ends where the next one starts. With start 100 and 50 bytes read, an item ending at
    // 140 fits (40), but one ending at 160 (60) ends the window.
    if (end == lst::kEndMark || lst::OffsetOf(end) - start > read) break;
    // Window offsets are relative to the buffer, so the first entry is at 0, which is where
    // ItemText reads after a refill.
    header.window[n] = {static_cast<int16_t>(k), static_cast<int32_t>(lst::OffsetOf(offsets[static_cast<size_t>(k)]) - start)};
  }
  // Unused entries get -1, at which ItemText's search stops; leftovers of an earlier window would
  // point into text that has been overwritten.
  for (int i = n; i < kWindowItems; ++i) header.window[i] = {-1, 0};
  // False when not even the wanted item fitted into the buffer; this case reports no error.
  return n > 0;
}

// Takes an index, not a position. An in-memory store is read directly; for a list file the window
// is searched first and, on a miss, refilled to start at `item`, which overwrites the buffer and
// is why the text is returned as a copy. An empty result can mean a bad index, a failed read or an
// empty item, so callers that must tell them apart ask HasItem first.
std::string ItemText(HGLOBAL indexBlock, HGLOBAL buffer, int item) {
  Store store(indexBlock, 0);
  if (!store || item < 0 || item >= store.header().count ||
      static_cast<size_t>(item) + 1 >= store.offsets().size())
    return {};
  ListIndexHeader& header = store.header();
  if (header.listFile == HFILE_ERROR) return TextAt(buffer, store.items().offset(item));
  for (const ListWindowEntry& entry : header.window) {
    if (entry.item == -1) break;
    if (entry.item == item) return TextAt(buffer, static_cast<size_t>(entry.offset));
  }
  if (!RefillWindow(header, store.offsets(), item, buffer)) return {};
  return TextAt(buffer, 0);
}

// Has the form of a standard list box notification: control id in the low word, code in the high
// word, window in lParam. It is sent, so the parent has handled it before this returns.
void Notify(HWND window, ListControl& c, int code) {
  SendMessageA(c.parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code), reinterpret_cast<LPARAM>(window));
}

// The highest allowed `top`; 0 when there is no store, which lets ScrollTo and UpdateScrollBar
// work without one.
int ScrollMax(ListControl& c) {
  Store store(c.index, c.hiddenMask);
  return store ? lst::ScrollMaximum(store.items().visibleCount(), c.rowsPerPage) : 0;
}

void UpdateScrollBar(ListControl& c) {
  if (!c.scrollBar) return;
  int maximum = ScrollMax(c);
  // Fewer items or a taller page may have left `top` beyond the new maximum, so it is pulled back
  // before the thumb is set.
  c.top = std::clamp(c.top, 0, maximum);
  SetScrollRange(c.scrollBar, SB_CTL, 0, maximum, FALSE);
  SetScrollPos(c.scrollBar, SB_CTL, c.top, TRUE);
}

// Derives all row measures from the system font, the one Paint selects. c.client must be up to
// date before the call, and the call is needed after a change of size, lines per item or store.
void Relayout(HWND window, ListControl& c) {
  WindowDC dc(window);
  HGDIOBJ old = SelectObject(dc.get(), GetStockObject(SYSTEM_FONT));
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc.get(), &metrics);
  SelectObject(dc.get(), old);
  c.fontHeight = metrics.tmHeight + metrics.tmExternalLeading;
  // The two extra pixels leave one above the text, as Paint draws at top + 1, and one below.
  c.itemHeight = c.linesPerItem * c.fontHeight + 2;
  // A client height of 200 with rows of 18 gives 11 full rows. The minimum of 1 keeps the page
  // keys moving in a very low window.
  c.rowsPerPage = std::max(1, static_cast<int>((c.client.bottom - c.client.top) / c.itemHeight));
  UpdateScrollBar(c);
}

// Leaves out the strip under the scroll bar, so scrolling and painting do not touch it.
RECT ItemsRect(const ListControl& c) {
  RECT r = c.client;
  if (c.scrollBar) r.right -= GetSystemMetrics(SM_CXVSCROLL);
  return r;
}

// Every scroll goes through here. Callers may pass any number, as it is clamped, and an unchanged
// top returns without redrawing.
void ScrollTo(HWND window, ListControl& c, int top) {
  top = std::clamp(top, 0, ScrollMax(c));
  if (top == c.top) return;
  RECT items = ItemsRect(c);
  // A jump of a whole page or more moves nothing that stays visible.
  const int dy = (c.top - top) * c.itemHeight;
  if (std::abs(dy) < items.bottom - items.top)
    ScrollWindow(window, 0, dy, &items, &items);
  else
    InvalidateRect(window, &items, FALSE);
  // Must be set before the window is updated below, because Paint places the rows by c.top.
  c.top = top;
  // The items are drawn at once; the scroll bar's thumb follows when the
  // thread is idle, so that paging through a long list never waits for the
  // scroll bar to redraw after every page.
  if (c.scrollBar) {
    SetScrollPos(c.scrollBar, SB_CTL, c.top, FALSE);
    InvalidateRect(c.scrollBar, nullptr, FALSE);
  }
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
}

// Scrolls as little as possible. With top 0 and 11 rows, position 15 becomes the last row at top
// 5, while position 8 moves nothing.
void ScrollIntoView(HWND window, ListControl& c, int position) {
  if (position < c.top)
    ScrollTo(window, c, position);
  else if (position >= c.top + c.rowsPerPage)
    ScrollTo(window, c, position - c.rowsPerPage + 1);
}

// The current item is kept in the store's header, not in the control, so it stays with the store
// when that is attached elsewhere. It is kept in 16 bits.
void SetCurrent(ListControl& c, int position) {
  if (GlobalLockPtr<ListIndexHeader> header(c.index); header) header->currentItem = static_cast<int16_t>(position);
}

int Current(ListControl& c) {
  GlobalLockPtr<ListIndexHeader> header(c.index);
  return header ? header->currentItem : -1;
}

// Makes the item at `position` the only selection and the current item.
void SelectOnlyPosition(HWND window, ListControl& c, int position) {
  {
    Store store(c.index, c.hiddenMask);
    if (!store) return;
    lst::ItemTable items = store.items();
    // Callers speak in positions while the selected bits belong to indexes, hence the conversion.
    items.selectOnly(items.indexAt(position));
  }
  SetCurrent(c, position);
  InvalidateRect(window, nullptr, FALSE);
}

// Rounds down for negative y too: with rows of 18, y = -1 and y = -18 both give top - 1, and y =
// -19 gives top - 2. Plain division would put y = -1 on the first row.
int PositionAt(ListControl& c, int y) { return c.top + (y < 0 ? -1 - (-y - 1) / c.itemHeight : y / c.itemHeight); }

void Paint(HWND window, ListControl& c) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT area = ItemsRect(c);
  // Items are drawn transparently and selections inverted, so whatever the
  // area held before must go first: an invalidation without erasing (a
  // selection that moves, a scroll, the focus leaving) would otherwise draw
  // the new items over the old ones and invert an inverted item back.
  RECT clear;
  if (IntersectRect(&clear, &area, &paint.rcPaint)) FillRect(dc, &clear, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  int current = Current(c);
  // The rows are collected first under one lock; their texts are fetched later through ItemText,
  // which locks the blocks itself and may refill the window.
  std::vector<std::pair<int, int>> rows;  // position, index
  {
    Store store(c.index, c.hiddenMask);
    if (store) {
      lst::ItemTable items = store.items();
      int k = items.indexAt(c.top);
      // Goes on as long as a row's upper edge is above the bottom, so a partly visible last row is
      // included: a height of 100 with rows of 18 gives six rows, the last starting at 90.
      for (int position = c.top; k >= 0 && (position - c.top) * c.itemHeight < area.bottom; ++position) {
        rows.emplace_back(position, k);
        // Steps over hidden items, so the index may jump while the position grows by one.
        do ++k;
        while (k < items.count() && items.hidden(k));
        if (k >= items.count()) break;
      }
    }
  }
  for (auto [position, index] : rows) {
    RECT item{area.left, (position - c.top) * c.itemHeight, area.right, (position - c.top + 1) * c.itemHeight};
    RECT unused;
    // Rows outside the update area are left before their text is fetched, which for a list file
    // can save a read from disk.
    if (!IntersectRect(&unused, &item, &paint.rcPaint)) continue;
    std::string text = ItemText(c.index, c.buffer, index);
    // A marker of 0 means none; otherwise the text moves right to make room for it.
    int x0 = c.marker ? 20 : 5;
    if (c.marker) TextOutA(dc, item.left + 5, item.top + 1, &c.marker, 1);
    for (const lst::TextRun& run : lst::LayoutItem(text, c.chars, c.linesPerItem)) {
      int x = x0;
      // A run starts where the columns before it end: with the default widths and no marker,
      // column 2 begins at 5 + 200 + 200 = 405.
      for (int col = 0; col < run.column; ++col) x += c.columns[col];
      TextOutA(dc, item.left + x, item.top + 1 + run.line * c.fontHeight, run.text.data(),
               static_cast<int>(run.text.size()));
    }
    bool selected = false;
    {
      Store store(c.index, c.hiddenMask);
      selected = store && store.items().selected(index);
    }
    // Inverting comes after the text so that background and letters change together; the focus
    // frame goes on top of the result.
    if (selected) InvertRect(dc, &item);
    // The frame compares positions, the selection above was looked up by index; with hidden items
    // the two numbers differ.
    if (c.focused && position == current) DrawFocusRect(dc, &item);
  }
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

// Sets up the state in the order the steps depend on: the client area places the scroll bar, and
// Relayout at the end reads area, scroll bar and store.
void OnCreate(HWND window, const CREATESTRUCTA& create) {
  auto* c = new ListControl;
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(c));
  GetClientRect(window, &c->client);
  c->parent = create.hwndParent;
  int width = GetSystemMetrics(SM_CXVSCROLL);
  c->scrollBar = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, c->client.right - width, 0, width,
                                 c->client.bottom, window, reinterpret_cast<HMENU>(kScrollBarId), create.hInstance,
                                 nullptr);
  if (c->scrollBar) {
    // The old procedure is kept because CLB_SCRPROC passes on to it what it does not handle, and
    // OnDestroy puts it back.
    c->scrollProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(c->scrollBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CLB_SCRPROC)));
  }
  c->index = NewIndexBlock();
  // Starts with a small block, not none, because Append grows the buffer with GlobalReAlloc, which
  // needs an existing handle.
  c->buffer = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  if (!c->index || !c->buffer) ReportError(ERR_NOMEM, __LINE__, kModule);
  Relayout(window, *c);
}

// A store that is not owned stays allocated for its owner. The handles are cleared in both cases,
// so the control no longer reaches the blocks.
void FreeOwnedStore(ListControl& c) {
  if (c.ownsStore) {
    GlobalFreeClear(c.index);
    GlobalFreeClear(c.buffer);
  }
  c.index = nullptr;
  c.buffer = nullptr;
}

void OnDestroy(HWND window) {
  ListControl* c = ControlOf(window);
  if (!c) return;
  KillTimer(window, kDragTimer);
  FreeOwnedStore(*c);
  if (c->scrollBar && c->scrollProc)
    SetWindowLongPtrA(c->scrollBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c->scrollProc));
  // Child windows are destroyed after their parent's WM_DESTROY, so messages still arrive. With
  // the pointer cleared they go to the default procedure and never to the deleted state.
  SetWindowLongPtrA(window, 0, 0);
  delete c;
}

// Adds `text` as the last item and returns its index, or -1 on failure. For example, a store
// holding "abc" has the offsets 0, 4, end mark; adding "ab" starts at 4 and leaves 0, 4, 8, end
// mark.
LRESULT Append(HWND window, ListControl& c, const char* text) {
  if (!c.index || !c.buffer) return -1;
  size_t length = std::strlen(text) + 1;
  // The length includes the zero byte and is rounded up to even: "ab" takes 3 bytes and is stored
  // in 4, "abc" takes exactly 4.
  length += length % 2;
  int count;
  uint32_t start;
  {
    // The inner scope matters: the lock must be released before the reallocation below, which may
    // have to move the block.
    Store store(c.index, c.hiddenMask);
    if (!store) return ReportError(ERR_LOCK, __LINE__, kModule), -1;
    count = store.header().count;
    start = lst::OffsetOf(store.offsets()[static_cast<size_t>(count)]);
    start += start % 2;
  }
  const size_t end = start + length;
  HGLOBAL buffer = GlobalReAlloc(c.buffer, end + (end % 2), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!buffer) return ReportError(ERR_NOMEM, __LINE__, kModule), -1;
  // Stored at once, since the old handle may no longer be valid. Should the index fail to grow
  // next, the count is unchanged and the added bytes are just an unused tail.
  c.buffer = buffer;
  HGLOBAL index =
      GlobalReAlloc(c.index, sizeof(ListIndexHeader) + 4 * (static_cast<size_t>(count) + 3), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!index) return ReportError(ERR_NOMEM, __LINE__, kModule), -1;
  c.index = index;
  {
    GlobalLockPtr<char> data(c.buffer);
    Store store(c.index, c.hiddenMask);
    if (!data || !store) return ReportError(ERR_LOCK, __LINE__, kModule), -1;
    // Clearing the whole slot supplies both the terminating zero and the padding byte, so only the
    // letters are copied.
    std::memset(data.get() + start, 0, length);
    std::memcpy(data.get() + start, text, std::strlen(text));
    auto offsets = store.offsets();
    // Written again because the start may have been rounded up; it also leaves the new item
    // neither selected nor hidden.
    offsets[static_cast<size_t>(count)] = start;
    offsets[static_cast<size_t>(count) + 1] = static_cast<uint32_t>(end);
    offsets[static_cast<size_t>(count) + 2] = lst::kEndMark;
    store.header().count = static_cast<int16_t>(count + 1);
    store.header().visibleCount = static_cast<int16_t>(store.header().visibleCount + 1);
  }
  UpdateScrollBar(c);
  InvalidateRect(window, nullptr, FALSE);
  return count;
}

// Removes the item with this index from an in-memory store and returns the number of visible
// items. A list file or an index out of range changes nothing and returns the present number.
LRESULT Delete(HWND window, ListControl& c, int item) {
  int visible = 0;
  {
    GlobalLockPtr<char> data(c.buffer);
    Store store(c.index, c.hiddenMask);
    if (!data || !store) return ReportError(ERR_LOCK, __LINE__, kModule), -1;
    ListIndexHeader& header = store.header();
    auto offsets = store.offsets();
    if (header.listFile != HFILE_ERROR || item < 0 || item >= header.count) return header.visibleCount;
    const size_t count = static_cast<size_t>(header.count);
    const uint32_t from = lst::OffsetOf(offsets[static_cast<size_t>(item)]);
    const uint32_t to = lst::OffsetOf(offsets[static_cast<size_t>(item) + 1]);
    const uint32_t length = to - from;
    const uint32_t total = lst::OffsetOf(offsets[count]);
    // Closes the gap in the text. With offsets 0, 4, 8, 12 and item 1 removed, bytes 8 to 11 move
    // to 4 and the offsets become 0, 4, 8, end mark.
    std::memmove(data.get() + from, data.get() + to, total - to);
    // Must be asked before the offsets shift, since afterwards this index belongs to the following
    // item.
    bool wasHidden = store.items().hidden(item);
    for (size_t j = static_cast<size_t>(item); j < count; ++j) {
      uint32_t next = offsets[j + 1];
      // The selected and hidden bits move along with their item. The entry behind the last item is
      // only an end offset and gets none.
      uint32_t flags = j + 1 < count ? (next & (lst::kSelected | lst::kHidden)) : 0;
      offsets[j] = (lst::OffsetOf(next) - length) | flags;
    }
    offsets[count] = lst::kEndMark;
    header.count = static_cast<int16_t>(count - 1);
    if (!wasHidden) header.visibleCount = static_cast<int16_t>(header.visibleCount - 1);
    visible = header.visibleCount;
  }
  UpdateScrollBar(c);
  InvalidateRect(window, nullptr, TRUE);
  return visible;
}

// Turns a key into a target position, makes that item the only selection, scrolls it into view and
// notifies the parent. The store's lock ends before that, as the later steps lock it themselves.
void MoveByKey(HWND window, ListControl& c, WPARAM key) {
  int visible, last, current;
  {
    Store store(c.index, c.hiddenMask);
    if (!store) return;
    lst::ItemTable items = store.items();
    visible = items.visibleCount();
    last = items.lastSelected();
    current = store.header().currentItem;
  }
  // Also protects the clamps below, whose upper bound would be -1 for an empty list.
  if (visible == 0) return;
  // With multiple selection, Down goes on from the last selected item rather than the current one:
  // after 2 to 4 were selected, 5 alone is.
  if ((c.style & kMultiSelectBit) && key == VK_DOWN) {
    int next = std::min(last + 1, visible - 1);
    SelectOnlyPosition(window, c, next);
    ScrollIntoView(window, c, next);
    Notify(window, c, LBN_SELCHANGE);
    return;
  }
  int target;
  switch (key) {
    case VK_UP: target = current - 1; break;
    case VK_DOWN: target = current + 1; break;
    case VK_PRIOR: target = current - c.rowsPerPage; break;
    case VK_NEXT: target = current + c.rowsPerPage; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = visible - 1; break;
    case VK_SPACE: target = current; break;
    // Other keys leave the selection alone and send no notification.
    default: return;
  }
  // Paging past an end stops at the end: from position 3 with 11 rows per page, Page Up gives -8
  // and so 0.
  target = std::clamp(target, 0, visible - 1);
  SelectOnlyPosition(window, c, target);
  ScrollIntoView(window, c, target);
  Notify(window, c, LBN_SELCHANGE);
}

// Changes the selection at the button press; the parent is told only at WM_LBUTTONUP. A click
// below the last item finds no index and changes nothing.
void ClickAt(HWND window, ListControl& c, int y, WPARAM keys) {
  int position = PositionAt(c, y);
  Store store(c.index, c.hiddenMask);
  if (!store) return;
  lst::ItemTable items = store.items();
  int index = items.indexAt(position);
  if (index < 0) return;
  if (!(c.style & kMultiSelectBit) || !(keys & (MK_SHIFT | MK_CONTROL))) {
    items.selectOnly(index);
  } else if (keys & MK_SHIFT) {
    // Shift toggles the one item and leaves the others as they are.
    items.select(index, !items.selected(index));
  } else {
    // Read before the range is filled, because filling it selects this item in any case.
    bool wasSelected = items.selected(index);
    int first = items.firstSelected(), lastSel = items.lastSelected();
    // Control stretches the selection to the clicked item: with 2 to 4 selected, a click on 7
    // selects 2 to 7, gaps included. A click on 3, selected already, fills 2 to 4 and then clears
    // 3.
    int from = first < 0 ? position : std::min(first, position);
    int to = lastSel < 0 ? position : std::max(lastSel, position);
    for (int p = from; p <= to; ++p) items.select(items.indexAt(p), true);
    if (wasSelected) items.select(index, false);
  }
  store.header().currentItem = static_cast<int16_t>(position);
  InvalidateRect(window, nullptr, FALSE);
}

// Dragging: the item under the pointer joins (multiple) or becomes (single)
// the selection; above or below the list, it scrolls a line per step.
void DragStep(HWND window, ListControl& c) {
  // Runs for each mouse move and for each timer tick, always with the point stored last.
  RECT area = ItemsRect(c);
  int y = c.dragPoint.y;
  bool outside = y < 0 || y >= area.bottom;
  if (outside) {
    ScrollTo(window, c, c.top + (y < 0 ? -1 : 1));
    // Moves y to the nearest edge, so that after the scroll the row that came into view there is
    // the one selected.
    y = y < 0 ? 0 : area.bottom - 1;
    // A mouse held still outside sends no further moves, so the timer repeats the step every 50 ms
    // until the pointer returns or the button is released.
    SetTimer(window, kDragTimer, 50, nullptr);
  } else {
    KillTimer(window, kDragTimer);
  }
  int position = PositionAt(c, y);
  Store store(c.index, c.hiddenMask);
  if (!store) return;
  lst::ItemTable items = store.items();
  int index = items.indexAt(position);
  if (index < 0) return;
  // With multiple selection a drag only adds; moving back does not take items out again.
  if (c.style & kMultiSelectBit)
    items.select(index, true);
  else
    items.selectOnly(index);
  store.header().currentItem = static_cast<int16_t>(position);
  InvalidateRect(window, nullptr, FALSE);
}

// Passes plain targets on and leaves the limits to ScrollTo.
void OnVScroll(HWND window, ListControl& c, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: ScrollTo(window, c, c.top - 1); break;
    case SB_LINEDOWN: ScrollTo(window, c, c.top + 1); break;
    case SB_PAGEUP: ScrollTo(window, c, c.top - c.rowsPerPage); break;
    case SB_PAGEDOWN: ScrollTo(window, c, c.top + c.rowsPerPage); break;
    case SB_THUMBPOSITION:
    // The thumb's place arrives as a signed 16-bit number, so dragging reaches position 32767 at
    // most.
    case SB_THUMBTRACK: ScrollTo(window, c, static_cast<short>(HIWORD(wParam))); break;
    case SB_TOP: ScrollTo(window, c, 0); break;
    case SB_BOTTOM: ScrollTo(window, c, ScrollMax(c)); break;
    default: break;
  }
}

// Gaining the focus puts the current item on the first selected one, or on position 0 if there is
// none, so the frame drawn by Paint starts there.
void OnSetFocus(HWND window, ListControl& c) {
  c.focused = true;
  {
    Store store(c.index, c.hiddenMask);
    if (store) {
      int first = store.items().firstSelected();
      store.header().currentItem = static_cast<int16_t>(first < 0 ? 0 : first);
    }
  }
  InvalidateRect(window, nullptr, FALSE);
}

void OnKillFocus(HWND window, ListControl& c, HWND gaining) {
  // The control's own scroll bar may not keep the focus: it is taken back at once so that the keys
  // still work on the list, and `focused` stays set.
  if (gaining && gaining == c.scrollBar) {
    SetFocus(window);
    return;
  }
  c.focused = false;
  InvalidateRect(window, nullptr, FALSE);
}

// Checks an index against all items, hidden ones included.
bool HasItem(ListControl& c, int item) {
  Store store(c.index, c.hiddenMask);
  return store && item >= 0 && item < store.header().count;
}

// Locks the store for one call of `f` and answers 0 when there is none; cases where 0 would
// mislead must check beforehand.
template <class F>
LRESULT WithStore(ListControl& c, F f) {
  Store store(c.index, c.hiddenMask);
  if (!store) return 0;
  return f(store);
}

// The selection messages and LB_GETITEMDATA take positions, while LB_DELETESTRING, LB_GETTEXT and
// LB_GETTEXTLEN take store indexes. The two agree only as long as no item is hidden.
LRESULT HandleListMessage(HWND window, ListControl& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_INSERTSTRING:
      // Insertion works only at the end, which is asked for with -1.
      if (static_cast<int>(wParam) != -1) return -1;
      return Append(window, c, reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
      return Delete(window, c, static_cast<int>(wParam));
    case LB_RESETCONTENT:
      if (c.ownsStore) {
        ListBoxEmptyStore(window);
      } else {
        // A store owned elsewhere is only let go, not emptied; until another is attached, Append
        // returns -1.
        c.index = c.buffer = nullptr;
      }
      c.top = 0;
      UpdateScrollBar(c);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case LB_SETSEL:
      WithStore(c, [&](Store& s) {
        lst::ItemTable items = s.items();
        int index = items.indexAt(static_cast<int>(lParam));
        if (index >= 0) items.select(index, true);
        return 0;
      });
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case LB_SETCURSEL:
      SelectOnlyPosition(window, c, static_cast<int>(wParam));
      ScrollIntoView(window, c, static_cast<int>(wParam));
      return 0;
    case LB_GETSEL:
      return WithStore(c, [&](Store& s) -> LRESULT {
        lst::ItemTable items = s.items();
        int index = items.indexAt(static_cast<int>(wParam));
        return index >= 0 && items.selected(index);
      });
    case LB_GETCURSEL:
      // Without a store the answer must be -1, as the 0 of WithStore would name the first item.
      return c.index ? WithStore(c, [](Store& s) -> LRESULT { return s.items().firstSelected(); }) : -1;
    case LB_GETTEXTLEN:
      // Callers size their LB_GETTEXT buffer from this answer, so it is the
      // length that LB_GETTEXT copies, never more than kListItemMax.
      if (!HasItem(c, static_cast<int>(wParam))) return LB_ERR;
      return static_cast<LRESULT>(ItemText(c.index, c.buffer, static_cast<int>(wParam)).size());
    case LB_GETTEXT: {
      if (!HasItem(c, static_cast<int>(wParam))) return LB_ERR;
      std::string text = ItemText(c.index, c.buffer, static_cast<int>(wParam));
      // Copies the terminating zero as well, so the caller's buffer needs one byte more than
      // LB_GETTEXTLEN returns.
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return 0;
    }
    case LB_GETCOUNT:
      // Hidden items are left out, so the answer is also the number of valid positions.
      return WithStore(c, [](Store& s) -> LRESULT { return s.items().visibleCount(); });
    case LB_GETITEMDATA:
      // The value an item carries is its index in the store: with it, a
      // tool that reads the list by position finds the texts of LB_GETTEXT.
      return WithStore(c, [&](Store& s) -> LRESULT {
        const int index = s.items().indexAt(static_cast<int>(wParam));
        return index >= 0 ? index : LB_ERR;
      });
    default:
      return 0;
  }
}

}  // namespace

bool ListBoxRegister(HINSTANCE instance) {
  WNDCLASSA wc{};
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive and LBN_DBLCLK would never be sent.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = CLB_WNDPROC;
  // Room for the pointer to ListControl that ControlOf reads.
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kClass;
  // A class that is registered already counts as success, so repeated calls do no harm.
  return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT CALLBACK CLB_WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    OnCreate(window, *reinterpret_cast<CREATESTRUCTA*>(lParam));
    return 0;
  }
  if (message == WM_DESTROY) {
    OnDestroy(window);
    return 0;
  }
  ListControl* c = ControlOf(window);
  // Covers messages that arrive before WM_CREATE or after WM_DESTROY, when there is no state.
  if (!c) return DefWindowProcA(window, message, wParam, lParam);
  // LB_GETITEMDATA lies outside the number range of the other list messages and is tested
  // separately.
  if ((message >= LB_ADDSTRING && message <= LB_FINDSTRING) || message == LB_GETITEMDATA)
    return HandleListMessage(window, *c, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      Paint(window, *c);
      return 0;
    case WM_SIZE:
      // Refreshed first, since both the scroll bar's place and Relayout depend on it.
      GetClientRect(window, &c->client);
      if (c->scrollBar) {
        int width = GetSystemMetrics(SM_CXVSCROLL);
        MoveWindow(c->scrollBar, c->client.right - width, 0, width, c->client.bottom, TRUE);
      }
      Relayout(window, *c);
      return 0;
    case WM_GETDLGCODE:
      // Inside a dialog the arrow keys would otherwise move the focus to another control instead
      // of reaching MoveByKey.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      MoveByKey(window, *c, wParam);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      // The capture brings moves and the button's release here even from outside the window; the
      // drag code also takes it as the sign that a drag is under way.
      SetCapture(window);
      ClickAt(window, *c, static_cast<short>(HIWORD(lParam)), wParam);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == window) {
        // The casts to short keep the sign: a pointer above the window has a negative y, which
        // DragStep tests for.
        c->dragPoint = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        DragStep(window, *c);
      }
      return 0;
    case WM_TIMER:
      // A tick still queued after the button's release is dropped by the capture test.
      if (wParam == kDragTimer && GetCapture() == window) DragStep(window, *c);
      return 0;
    case WM_LBUTTONUP:
      KillTimer(window, kDragTimer);
      if (GetCapture() == window) ReleaseCapture();
      // Sent once after click and drag are finished, so the parent sees the final selection.
      Notify(window, *c, LBN_SELCHANGE);
      return 0;
    case WM_LBUTTONDBLCLK:
      Notify(window, *c, LBN_DBLCLK);
      return 0;
    case WM_VSCROLL:
      OnVScroll(window, *c, wParam);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(window, *c);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(window, *c, reinterpret_cast<HWND>(wParam));
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Stands in front of the scroll bar's own procedure and gives key presses to the list, so keys
// move the selection even if the scroll bar receives them.
LRESULT CALLBACK CLB_SCRPROC(HWND scrollBar, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetParent(scrollBar);
  ListControl* c = ControlOf(list);
  if (message == WM_KEYDOWN && list) return SendMessageA(list, message, wParam, lParam);
  if (!c || !c->scrollProc) return DefWindowProcA(scrollBar, message, wParam, lParam);
  return CallWindowProcA(c->scrollProc, scrollBar, message, wParam, lParam);
}

// Shows another store from its top. The previous handles are replaced, not freed, so an owned
// store has to be released first; who frees the new one is decided by ListBoxSetOwnsStore.
void ListBoxAttachStore(HWND window, HGLOBAL index, HGLOBAL buffer) {
  ListControl* c = ControlOf(window);
  if (!c) return;
  c->index = index;
  c->buffer = buffer;
  c->top = 0;
  Relayout(window, *c);
  InvalidateRect(window, nullptr, TRUE);
}

// Replaces an owned store by a new empty one and returns 0, or -1 if memory runs out. A store that
// is not owned is left untouched, also with 0. Scroll position and redrawing are left to the
// caller, as LB_RESETCONTENT does it.
int ListBoxEmptyStore(HWND window) {
  ListControl* c = ControlOf(window);
  if (!c || !c->ownsStore) return 0;
  GlobalFreeClear(c->index);
  GlobalFreeClear(c->buffer);
  c->index = NewIndexBlock();
  c->buffer = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
  if (!c->index || !c->buffer) return ReportError(ERR_NOMEM, __LINE__, kModule), -1;
  return 0;
}

// Frees the blocks whether or not the control owns them, so no one else may still be using them.
// The control then has no store until one is attached or created.
void ListBoxReleaseStore(HWND window) {
  ListControl* c = ControlOf(window);
  if (!c) return;
  GlobalFreeClear(c->index);
  GlobalFreeClear(c->buffer);
  c->top = 0;
  UpdateScrollBar(*c);
}

bool ListBoxStoreIsFree(HWND window) {
  ListControl* c = ControlOf(window);
  return c && c->ownsStore;
}

void ListBoxSetMarker(HWND window, char marker) {
  if (ListControl* c = ControlOf(window)) c->marker = marker;
}

void ListBoxSetLines(HWND window, int lines) {
  if (ListControl* c = ControlOf(window)) {
    // At least one line, so that a row always has room for text.
    c->linesPerItem = std::max(1, lines);
    Relayout(window, *c);
  }
}

void ListBoxSetOwnsStore(HWND window, bool owns) {
  if (ListControl* c = ControlOf(window)) c->ownsStore = owns;
}

void ListBoxSetMultiSelect(HWND window) {
  // Contains kMultiSelectBit (0x40), the one bit of `style` that the code here tests.
  if (ListControl* c = ControlOf(window)) c->style = 0x4C;
}

void ListBoxSetLineFont(HWND window, int size, int line) {
  if (ListControl* c = ControlOf(window); c && line >= 0 && line < 2) c->lineFont[line] = size;
}

void ListBoxSetControlChars(HWND window, const lst::ControlChars& chars) {
  if (ListControl* c = ControlOf(window)) {
    c->chars = chars;
    InvalidateRect(window, nullptr, TRUE);
  }
}

void ListBoxSetColumnWidth(HWND window, int width) {
  if (ListControl* c = ControlOf(window)) {
    for (int& column : c->columns) column = width;
    InvalidateRect(window, nullptr, TRUE);
  }
}

void ListBoxSetHiddenMask(HWND window, uint32_t mask) {
  if (ListControl* c = ControlOf(window)) {
    c->hiddenMask = mask;
    // The mask changes how many items count as visible, so the scroll range is computed anew and
    // `top` brought back into it.
    UpdateScrollBar(*c);
  }
}

namespace {
// Common frame of the count and position questions: locks the store, runs `f` on its table and
// returns -1 if the window has no state or no store.
template <class F>
int Query(HWND window, F f) {
  ListControl* c = ControlOf(window);
  if (!c) return -1;
  Store store(c->index, c->hiddenMask);
  if (!store) return -1;
  lst::ItemTable items = store.items();
  return f(items);
}
}  // namespace

int ListBoxVisibleCount(HWND window) { return Query(window, [](lst::ItemTable& t) { return t.visibleCount(); }); }
int ListBoxSelectedCount(HWND window) { return Query(window, [](lst::ItemTable& t) { return t.selectedCount(); }); }
int ListBoxFirstSelected(HWND window) { return Query(window, [](lst::ItemTable& t) { return t.firstSelected(); }); }
int ListBoxLastSelected(HWND window) { return Query(window, [](lst::ItemTable& t) { return t.lastSelected(); }); }
int ListBoxFirstSelectedIndex(HWND window) {
  // firstSelected gives a position, so it is converted for callers that want the store's index.
  return Query(window, [](lst::ItemTable& t) { return t.indexAt(t.firstSelected()); });
}
int ListBoxPositionOf(HWND window, int index) {
  return Query(window, [index](lst::ItemTable& t) { return t.positionOf(index); });
}
int ListBoxTopPosition(HWND window) {
  ListControl* c = ControlOf(window);
  return c ? c->top : -1;
}

// Works on an index block without a window, and so uses kHidden itself rather than a control's
// mask. -2 reports a block that could not be locked.
int ListBoxNextShown(HGLOBAL index, int item) {
  Store store(index, lst::kHidden);
  if (!store) return ReportError(ERR_NOMEM, __LINE__, kModule), -2;
  return lst::NextShown(store.offsets(), store.header().count, item);
}

int ListBoxPreviousShown(HGLOBAL index, int item) {
  Store store(index, lst::kHidden);
  if (!store) return ReportError(ERR_NOMEM, __LINE__, kModule), -2;
  return lst::PreviousShown(store.offsets(), store.header().count, item);
}

std::string ListBoxItemText(int item, HGLOBAL index, HGLOBAL buffer) { return ItemText(index, buffer, item); }

bool ListBoxIsControl(HWND window) {
  // Longer class names are cut to 15 characters, which still cannot equal the nine of this class.
  char name[16] = {};
  return GetClassNameA(window, name, sizeof name) > 0 && lstrcmpiA(name, kClass) == 0;
}

std::string ListBoxGetText(HWND window, int item) {
  ListControl* c = ControlOf(window);
  // The class is checked before `c` is used, because the extra bytes of another kind of window
  // could hold anything.
  return c && ListBoxIsControl(window) ? ItemText(c->index, c->buffer, item) : std::string();
}
