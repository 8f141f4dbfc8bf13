// The search by number and the function and type limits of the global
// search: their dialogs, and the limits as the library record keeps them.
#pragma once

#include <windows.h>

#include "src/funclim.h"

// By Number of the document selection dialog: the search by number, owned
// by that dialog. When it changed the number search, the dialog shows the
// Last Number Search list again.
void NumberSearchOpen(HWND selectionDialog);
INT_PTR CALLBACK NFN_DLGDOCNUM(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Set Limits of the global search: the limits dialog on `library`, owned
// by `owner`. True when the limits changed, so that the global search must
// run again under them.
bool GlobalLimitsShow(HWND owner, HGLOBAL library);
INT_PTR CALLBACK NFN_DLGDOCFUNCTIONS(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The limits a library keeps; none when its record cannot be locked.
funclim::Limits LibraryLimits(HGLOBAL library);
// Replaces the library's limits and gives its global search the limited
// documents. False after reporting a block that cannot be made (404, 407);
// the library then keeps its limits as they were.
bool LibraryLimitsSet(HGLOBAL library, const funclim::Limits& limits);
