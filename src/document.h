// Opening a document of the current library in an instance's window.
#pragma once

#include <windows.h>

// Opens document `index` (0-based) of the current library in `main`, using
// the library's master index file. Returns 1 once the document file has
// been read, 0 after reporting why not. Tests may plug in another opener
// with SetDocumentOpener (null restores the real one).
int DocumentOpen(HWND main, int index, HFILE master);
int DocumentOpenDefault(HWND main, int index, HFILE master);

using DocumentOpenFn = int (*)(HWND main, int index, HFILE master);
void SetDocumentOpener(DocumentOpenFn opener);

// The document selection dialog and the document lists.
INT_PTR CALLBACK QDNEWDOC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Rebuilds the dialog's document list; 1 when a library with documents is open.
int DocumentListRefresh(HWND dialog);
// Shows the dialog modally (the Open command's document box).
void DocumentSelectionShow(HWND owner);
// Sets Next Doc and Previous Doc of the main window's menu.
void NextDocumentMenu(HWND main);
// Opens the next (258) or previous (259) document of the active list.
void NextDocument(HWND main, int command);
