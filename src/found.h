// Showing a page that the document search found, with the found words
// inverted.
#pragma once

#include <windows.h>

// Makes `page` the current page and the found page, scrolls so that its
// highest match lies 50 pixels below the top of the window and has the
// words of the document search's keyword list inverted on it.
void ShowFoundPage(HWND main, int page);
