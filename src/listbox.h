// The viewer's own list control "qdlistbox": a list box whose items live in
// a document list store (in memory or in a temporary file), with selected
// and hidden bits, multi-line items in columns and its own scroll bar.
#pragma once

#include <windows.h>

#include <string>

#include "src/liststore.h"

// Longest item text the control hands out. LB_GETTEXTLEN answers the
// length of each item, so an LB_GETTEXT buffer of that length plus one
// is enough.
constexpr size_t kListItemMax = 3280;

// Registers the window class (first instance). Returns false on failure.
bool ListBoxRegister(HINSTANCE instance);

LRESULT CALLBACK CLB_WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CLB_SCRPROC(HWND scrollBar, UINT message, WPARAM wParam, LPARAM lParam);

void ListBoxAttachStore(HWND window, HGLOBAL index, HGLOBAL buffer);
int ListBoxEmptyStore(HWND window);
void ListBoxReleaseStore(HWND window);
bool ListBoxStoreIsFree(HWND window);
void ListBoxSetMarker(HWND window, char marker);
void ListBoxSetLines(HWND window, int lines);
void ListBoxSetOwnsStore(HWND window, bool owns);
void ListBoxSetMultiSelect(HWND window);
void ListBoxSetLineFont(HWND window, int size, int line);
// The characters that shape an item's text: a list can show one column
// of two-line items by making the line break restart or stop the item.
void ListBoxSetControlChars(HWND window, const lst::ControlChars& chars);
void ListBoxSetColumnWidth(HWND window, int width);
void ListBoxSetHiddenMask(HWND window, uint32_t mask);
int ListBoxVisibleCount(HWND window);
int ListBoxSelectedCount(HWND window);
int ListBoxFirstSelected(HWND window);
int ListBoxLastSelected(HWND window);
int ListBoxFirstSelectedIndex(HWND window);
int ListBoxPositionOf(HWND window, int index);
int ListBoxTopPosition(HWND window);
// Index of the next / previous item not hidden by bit 31, -1 when none,
// -2 after reporting 404 when the block cannot be locked.
int ListBoxNextShown(HGLOBAL index, int item);
int ListBoxPreviousShown(HGLOBAL index, int item);
// The text of item `item` with its control characters; empty when the
// list file cannot be read (reported).
std::string ListBoxItemText(int item, HGLOBAL index, HGLOBAL buffer);
// True when `window` is a "qdlistbox" control.
bool ListBoxIsControl(HWND window);
// The text of item `item` (an index) of the control, read without an
// intermediate buffer; empty when there is no such item.
std::string ListBoxGetText(HWND window, int item);
