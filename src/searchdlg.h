// The keyword search dialogs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

INT_PTR CALLBACK QDSEARCH(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Search > Document Search on the instance's document. Go To Page leaves
// the dialog on the chosen page with the found words inverted.
void DocumentSearchShow(HWND main);

// By Keyword of the document selection dialog, owned by it. Returns the
// document (its place in the library's list) that Open Doc chose, or -1.
int GlobalSearchShow(HWND owner);

// The page limits of a document search and the option of the limits
// dialog that chose them (0 absolute, 1 chapters, 2 table of contents,
// 3 appendix, 4 preface, 5 index, 6 glossary).
struct PageLimits {
  uint16_t lower = 1;
  uint16_t upper = 1;
  uint8_t listMode = 0;
};

INT_PTR CALLBACK QDSLIMIT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Set Limits of the Document Search dialog `owner` for the document of
// `main`, starting from `current`. Nothing after Cancel.
std::optional<PageLimits> AskSearchLimits(HWND owner, HWND main, const PageLimits& current);
