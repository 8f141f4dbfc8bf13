// Showing a page that the document search found, with the found words
// inverted.
#pragma once

#include <windows.h>

#include "pagepict/ppplay.h"

// Makes `page` the current page, scrolls so that its highest match lies 50
// pixels below the top of the window and has the words of the document
// search's keyword list inverted from then on.
void ShowFoundPage(HWND main, int page);

// The interpreter's text hook that ShowFoundPage installs: the stretches of
// text element `element` of page `page` that the calling instance's
// document search finds at its current step. Returns 0, or 407 when the
// page's word positions cannot be locked.
int FoundWordsHook(HDC dc, int element, int page, const char* chars, int count, const RECT* rect,
                   const int* advances, PpHighlight* highlights, int* highlightCount);
