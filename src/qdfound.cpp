#include "src/found.h"

#include "src/navigate.h"

void ShowFoundPage(HWND main, int page) { PageGoTo(main, page); }
