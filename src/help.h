// The help dialog with its ten topics, and the document information box.
#pragma once

#include <windows.h>

// Sets the help topic (1 to 10) and shows the help dialog modally, owned by
// `owner`. Returns 1.
int HelpShow(HWND owner, int topic);
INT_PTR CALLBACK QDHELP(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void InfoShow(HWND owner);
INT_PTR CALLBACK NAT_DOCINFO(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK NAT_ORRLLOGOPROC(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// "930415" -> "93/04/15": the six characters in their stored order.
void FormatCreationDate(const char date[6], char out[9]);
