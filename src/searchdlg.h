// The keyword search dialogs.
#pragma once

#include <windows.h>

INT_PTR CALLBACK QDSEARCH(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Search > Document Search on the instance's document. Go To Page leaves
// the dialog on the chosen page with the found words inverted.
void DocumentSearchShow(HWND main);

// By Keyword of the document selection dialog, owned by it. Returns the
// document (its place in the library's list) that Open Doc chose, or -1.
int GlobalSearchShow(HWND owner);
