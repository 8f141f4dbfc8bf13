// Error reporting by string-table id, and the nesting busy cursor.
#pragma once

#include <windows.h>

#include <string>

// Shows the text of `errorId` with the caller's source position (line 0:
// none) in a system-modal box captioned with the product name. Returns 0.
int ReportError(int errorId, int line, const char* sourcePath);
// Shows `text` in the same kind of box. Returns 1.
int ShowErrorText(const char* text);
// Reports error 413 when `value` is -1. Returns 0.
int CheckFileResult(long value);

void BusyBegin();
void BusyEnd();
void BusyReset();
int BusyNesting();

// Every message box of the viewer goes through here, so that tests can read
// what a user would see instead of blocking on it.
using MessageBoxHook = int (*)(HWND owner, const char* text, const char* caption, UINT flags);
int QdMessageBox(HWND owner, const char* text, const char* caption, UINT flags);
void SetMessageBoxHook(MessageBoxHook hook);

// Loads a string-table text; returns "" for a missing one.
std::string LoadText(int id, int maxLength = 255);
