// The qdlistbox control over in-memory and file-backed stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "src/dlgutil.h"
#include "src/listbox.h"
#include "src/liststore.h"
#include "src/shared.h"
#include "src/winutil.h"
#include "tests/src/harness.h"

namespace {

// Notification codes in the order the parent received them. It is a global because the window
// procedure has no access to the fixture.
std::vector<int> g_notifications;

// Stores the high word of wParam, where a control puts its notification code, and then leaves each
// message to the default handling.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_notifications.push_back(HIWORD(wParam));
  return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test a new control under a visible parent that records its notifications. Messages go
// through SendMessage, so their effect can be checked on the very next line.
class ListBox : public testing::Test {
protected:
  void SetUp() override {
    // The control's window class must be registered before a window of that class can be created
    // below.
    ASSERT_TRUE(ListBoxRegister(GetModuleHandleA(nullptr)));
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ListBoxTestParent";
    // Later tests in the same process find this class already registered. The call then fails
    // without harm to them, which is why its result is not asserted.
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "ListBoxTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    list_ = CreateWindowExA(0, "qdlistbox", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent_,
                            reinterpret_cast<HMENU>(12), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(list_, nullptr);
    // Cleared last, so anything sent while the windows were being created is not counted.
    g_notifications.clear();
  }
  void TearDown() override {
    // Destroying the parent destroys the list and its scroll bar with it.
    DestroyWindow(parent_);
    PumpPending();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(list_, message, wParam, lParam); }
  std::string Text(int index) {
    char buffer[kListItemMax];
    Send(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // The control's client pixels as they are on the screen now.
  std::vector<uint32_t> Pixels() {
    RECT client;
    GetClientRect(list_, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    // A negative height asks for rows from the top down, so the first pixel is the upper left one.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(list_);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch; the bits can be read directly only after it has
    // been flushed.
    GdiFlush();
    auto* p = static_cast<uint32_t*>(bits);
    // Rows of 32-bit pixels need no padding, so width times height covers the whole image. It is
    // copied out here because the bits go away with the bitmap.
    std::vector<uint32_t> pixels(p, p + client.right * client.bottom);
    // The bitmap has to be taken out of the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(list_, screen);
    // The top byte of a 32-bit pixel carries no colour. Clearing it keeps comparisons to the
    // colours and makes black equal 0.
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  }
  // The pixels after the control has been erased and painted afresh.
  std::vector<uint32_t> RepaintedPixels() {
    // TRUE has the background erased as well, and UpdateWindow paints at once instead of waiting
    // for the message loop.
    InvalidateRect(list_, nullptr, TRUE);
    UpdateWindow(list_);
    return Pixels();
  }
  int ScrollRangeMax() {
    // The scroll bar is a child control with id 1, so its range is asked for with SB_CTL.
    HWND bar = GetDlgItem(list_, 1);
    int low = 0, high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    return high;
  }

  HWND parent_ = nullptr;
  HWND list_ = nullptr;
};

// A file-backed store of `n` items "Item k", written as the library opener
// writes its list files; the caller owns the blocks.
struct FileStore {
  HGLOBAL index = nullptr;
  HGLOBAL buffer = nullptr;
  std::string path;
  // Builds the file, then the index that describes it, then the offset table behind the index
  // header. The items of the file start after a 16-byte header, and offsets count from there.
  FileStore(int n) {
    path = TempDirectory() + "LIST.TMP";
    std::string data(16, '\0');
    std::vector<uint32_t> offsets{0};
    for (int k = 0; k < n; ++k) {
      std::string item = "Item " + std::to_string(k);
      item += '\0';
      // Items start at even offsets. "Item 5" with its NUL is 7 bytes and gets a second NUL; "Item
      // 10" with its NUL is 8 and stays as it is.
      if (item.size() % 2) item += '\0';
      data += item;
      offsets.push_back(static_cast<uint32_t>(data.size() - 16));
    }
    uint32_t length = static_cast<uint32_t>(data.size() - 16);
    data[0] = 16;
    std::memcpy(&data[4], &length, 4);
    WriteBytes(path, data.data(), data.size());
    // The table needs n + 2 numbers: one start for each item, the end of the last item and the end
    // mark.
    index = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ListIndexHeader) + 4 * (static_cast<size_t>(n) + 2));
    // Room for 20 items of 16 bytes. The longest item used here, "Item 4999" with its NUL, takes
    // 10.
    buffer = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20 * 16);
    GlobalLockPtr<ListIndexHeader> header(index);
    header->count = static_cast<int16_t>(n);
    header->visibleCount = static_cast<int16_t>(n);
    header->currentItem = -1;
    header->listFile = 7;
    header->bufferSize = 20 * 16;
    OFSTRUCT of{};
    // OF_EXIST opens the file and closes it again, which fills the structure with the path used to
    // open it later.
    OpenFile(path.c_str(), &of, OF_EXIST);
    header->listReopen = of;
    // Zero would name item 0 as already loaded, so -1 marks an entry of the window as holding no
    // item.
    for (auto& entry : header->window) entry.item = -1;
    auto* table = reinterpret_cast<uint32_t*>(header.get() + 1);
    for (size_t k = 0; k < offsets.size(); ++k) table[k] = offsets[k];
    table[offsets.size()] = lst::kEndMark;
  }
  // The blocks and the file go away here, before TearDown destroys the control. A test therefore
  // has to detach the store from the control before it leaves scope.
  ~FileStore() {
    GlobalFree(index);
    GlobalFree(buffer);
    DeleteFileA(path.c_str());
  }
  // Hides everything and then clears the flag on the chosen items. visibleCount is left as it was,
  // so a right count must come from the flags.
  void hideAllBut(std::initializer_list<int> shown) {
    GlobalLockPtr<ListIndexHeader> header(index);
    auto* table = reinterpret_cast<uint32_t*>(header.get() + 1);
    for (int k = 0; k < header->count; ++k) table[k] |= lst::kHidden;
    for (int k : shown) table[k] &= ~lst::kHidden;
  }
};

TEST_F(ListBox, EmptyListHasNoSelectionAndNoItems) {
  EXPECT_EQ(Send(LB_GETCURSEL), -1);
  EXPECT_EQ(Send(LB_GETCOUNT), 0);
  EXPECT_EQ(ScrollRangeMax(), 0);
  // Painting with no items must work too.
  UpdateWindow(list_);
}

TEST_F(ListBox, AppendKeepsItemsEvenAndDeleteShiftsTheRest) {
  // Of the three texts, "even" is the one that needs a padding byte: with its NUL it has 5 bytes,
  // the others 4 and 6. Reading the text back shows that the padding is not part of it.
  EXPECT_EQ(Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("odd")), 0);
  EXPECT_EQ(Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("even")), 1);
  EXPECT_EQ(Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("third")), 2);
  EXPECT_EQ(Send(LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("nowhere")), -1) << "only appending is supported";
  EXPECT_EQ(Send(LB_GETCOUNT), 3);
  EXPECT_EQ(Text(0), "odd");
  EXPECT_EQ(Text(1), "even");
  EXPECT_EQ(Text(2), "third");

  // For LB_SETSEL the first number turns the selection on and the second is the item.
  Send(LB_SETSEL, 1, 2);
  // The answer is the number of items left, not the index deleted.
  EXPECT_EQ(Send(LB_DELETESTRING, 0), 2);
  EXPECT_EQ(Text(0), "even");
  EXPECT_EQ(Text(1), "third");
  EXPECT_TRUE(Send(LB_GETSEL, 1)) << "the selection moves with its item";
  EXPECT_FALSE(Send(LB_GETSEL, 0));
  Send(LB_RESETCONTENT);
  EXPECT_EQ(Send(LB_GETCOUNT), 0);
}

TEST_F(ListBox, FileBackedStoreReadsTwentyItemsPerAccess) {
  FileStore store(100);
  // The store belongs to the test, which frees it itself, so the control is told not to before it
  // is attached.
  ListBoxSetOwnsStore(list_, false);
  ListBoxAttachStore(list_, store.index, store.buffer);
  EXPECT_EQ(Send(LB_GETCOUNT), 100);
  // Reading one item that is not in the window loads it and the 19 after it, here 25 to 44.
  EXPECT_EQ(Text(25), "Item 25");
  {
    GlobalLockPtr<ListIndexHeader> header(store.index);
    EXPECT_EQ(header->window[0].item, 25);
    EXPECT_EQ(header->window[19].item, 44);
  }
  // With the file gone, item 44 can come only from the window loaded above.
  DeleteFileA(store.path.c_str());
  EXPECT_EQ(Text(44), "Item 44") << "items of the window come from memory";
  Send(LB_SETCURSEL, 30);
  EXPECT_EQ(Send(LB_GETCURSEL), 30);
  ListBoxAttachStore(list_, nullptr, nullptr);
}

// LB_GETTEXTLEN is what callers size their LB_GETTEXT buffer by, so it must
// answer each item's true length, in memory and from a list file alike.
TEST_F(ListBox, TextLengthIsWhatGetTextCopies) {
  const std::string longItem(3000, 'w');
  Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("short"));
  Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(longItem.c_str()));
  EXPECT_EQ(Send(LB_GETTEXTLEN, 0), 5);
  EXPECT_EQ(Send(LB_GETTEXTLEN, 1), 3000);
  // Two items were added, so index 2 is the first one past the end.
  EXPECT_EQ(Send(LB_GETTEXTLEN, 2), LB_ERR);
  EXPECT_EQ(ListGetText(list_, 1), longItem);
  EXPECT_EQ(ListGetText(list_, 2), "");

  FileStore store(30);
  ListBoxSetOwnsStore(list_, false);
  ListBoxAttachStore(list_, store.index, store.buffer);
  // "Item 25" is stored in 8 bytes and has 7 characters; the length leaves the closing NUL out.
  EXPECT_EQ(Send(LB_GETTEXTLEN, 25), 7);
  EXPECT_EQ(ListGetText(list_, 25), "Item 25");
  ListBoxAttachStore(list_, nullptr, nullptr);
}

TEST_F(ListBox, HiddenItemsLeaveOnlyTheShownOnes) {
  FileStore store(5000);
  // Positions count shown items and indexes count all of them, so item 2500 is at position 1 and
  // item 4999 at position 2.
  store.hideAllBut({7, 2500, 4999});
  ListBoxSetOwnsStore(list_, false);
  // The mask is set before the store is attached, so the hidden flags count from the start.
  ListBoxSetHiddenMask(list_, lst::kHidden);
  ListBoxAttachStore(list_, store.index, store.buffer);
  EXPECT_EQ(Send(LB_GETCOUNT), 3);
  EXPECT_EQ(ScrollRangeMax(), 0);
  EXPECT_EQ(ListBoxPositionOf(list_, 2500), 1);
  EXPECT_EQ(ListBoxNextShown(store.index, 7), 2500);
  EXPECT_EQ(ListBoxPreviousShown(store.index, 7), -1);
  // A tool reading the list by position learns each shown item's index.
  EXPECT_EQ(Send(LB_GETITEMDATA, 1), 2500);
  EXPECT_EQ(Send(LB_GETITEMDATA, 2), 4999);
  EXPECT_EQ(Send(LB_GETITEMDATA, 3), LB_ERR);
  UpdateWindow(list_);
  ListBoxAttachStore(list_, nullptr, nullptr);
}

TEST_F(ListBox, KeysMoveTheSingleSelectionWithinTheVisibleItems) {
  for (int k = 0; k < 40; ++k) {
    std::string text = "Line " + std::to_string(k);
    Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  }
  SetFocus(list_);
  // The selection starts on item 0, so two steps down end on item 2.
  Send(WM_KEYDOWN, VK_DOWN);
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);
  Send(WM_KEYDOWN, VK_END);
  EXPECT_EQ(Send(LB_GETCURSEL), 39);
  Send(WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ(Send(LB_GETCURSEL), 39) << "Page Down on the last page stops at the last item";
  EXPECT_GT(ListBoxTopPosition(list_), 0) << "the last item was scrolled into view";
  Send(WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(Send(LB_GETCURSEL), 0);
  EXPECT_EQ(ListBoxTopPosition(list_), 0);
  EXPECT_EQ(ListBoxSelectedCount(list_), 1);
  // The list holds whatever reached the parent since SetUp, and five keys were sent.
  EXPECT_EQ(g_notifications.size(), 5u) << "every key that moves the selection notifies";
}

// What the control shows after each key or focus change is what a full
// repaint on an erased background shows.
TEST_F(ListBox, PaintingAfterKeysAndFocusLeavesNoOldPixels) {
  // Each item takes two lines, with the carriage return in its text parting them.
  ListBoxSetLines(list_, 2);
  for (int k = 0; k < 40; ++k) {
    std::string text = "Document " + std::to_string(k) + "\rTitle of document " + std::to_string(k);
    Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Placed at 220, below the 200 pixels of the list, so it can take the focus without covering any
  // pixel that is compared.
  HWND other = CreateWindowExA(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE, 0, 220, 80, 24, parent_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(parent_);
  SetFocus(list_);
  UpdateWindow(list_);
  struct Step {
    const char* name;
    WPARAM key;  // 0: the focus moves to another control
  };
  const Step steps[] = {{"End", VK_END}, {"Up", VK_UP}, {"Home", VK_HOME}, {"Down", VK_DOWN}, {"focus lost", 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.key)
      Send(WM_KEYDOWN, step.key);
    else
      SetFocus(other);
    UpdateWindow(list_);
    // These pixels must be taken before the full repaint, which would wipe out whatever the
    // control had left behind.
    std::vector<uint32_t> shown = Pixels();
    // Compared as one truth value, so a failure does not print the pixels of two images.
    EXPECT_TRUE(shown == RepaintedPixels());
  }
  // The selected item is still shown inverted, its text and all.
  std::vector<uint32_t> shown = Pixels();
  EXPECT_GT(std::count(shown.begin(), shown.end(), 0u), 1000) << "the selected item is dark";
}

TEST_F(ListBox, MultipleSelectionByShiftAndControlClicks) {
  for (int k = 0; k < 10; ++k) Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x"));
  ListBoxSetMultiSelect(list_);
  auto click = [&](int position, WPARAM keys) {
    // Items are one line of the system font high, plus two pixels.
    TEXTMETRICA tm;
    HDC dc = GetDC(list_);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetricsA(dc, &tm);
    ReleaseDC(list_, dc);
    // With a font 16 pixels high and no leading, an item takes 18 pixels, and a click on position
    // 2 lands at 2 * 18 + 9 = 45, the middle of that item.
    int height = tm.tmHeight + tm.tmExternalLeading + 2;
    LPARAM at = MAKELPARAM(10, position * height + height / 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    Send(WM_LBUTTONUP, keys, at);
  };
  // The selection goes from item 2 alone to 2 and 5, back to 2, then to 2 through 6, and to 4
  // alone. Down then moves it to 5.
  click(2, 0);
  click(5, MK_SHIFT);
  EXPECT_EQ(ListBoxSelectedCount(list_), 2);
  click(5, MK_SHIFT);
  EXPECT_EQ(ListBoxSelectedCount(list_), 1) << "shift-click toggles";
  click(6, MK_CONTROL);
  EXPECT_EQ(ListBoxFirstSelected(list_), 2);
  EXPECT_EQ(ListBoxLastSelected(list_), 6);
  EXPECT_EQ(ListBoxSelectedCount(list_), 5) << "control-click selects the range";
  click(4, 0);
  EXPECT_EQ(ListBoxSelectedCount(list_), 1) << "a plain click selects only that item";
  Send(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(Send(LB_GETCURSEL), 5);
  EXPECT_EQ(ListBoxSelectedCount(list_), 1);
}

}  // namespace
