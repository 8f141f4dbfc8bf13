// Moving between the pages of the open document.
#pragma once

#include <windows.h>

#include "src/instance.h"
#include "src/pages.h"

// The page layout of the instance's document (page count, parts, chapters).
pages::Layout PageLayoutOf(const InstanceState& state);
// Makes `page` the current page and shows it from its top left corner.
void PageGoTo(HWND main, int page);
// The page view's label callback: the label of `page` into `text`.
void PageLabel(int page, int percent, const RECT* area, char* text, int size);

INT_PTR CALLBACK QDPAGE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK QDCHAPT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Next (1026) or previous (1027) page found by the last document search.
int PageFoundStep(HWND main, int command);
void PageFoundMenu(HWND main);
