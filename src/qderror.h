// Error reporting by string-table id, and the nesting busy cursor.
#pragma once

#include <windows.h>

#include <string>

// Shows the text of `errorId` with the caller's source position (line 0:
// none) in a system-modal box captioned with the product name, owned by
// MessageBoxOwner(). Returns 0.
int ReportError(int errorId, int line, const char* sourcePath);
// Shows `text` in the same kind of box. Returns 1.
int ShowErrorText(const char* text);
// Reports error 413 when `value` is -1. Returns 0.
int CheckFileResult(long value);

void BusyBegin();
void BusyEnd();
void BusyReset();
int BusyNesting();

// The window a message box belongs to: the dialog of this instance that the
// user is working in, or the main window when no dialog is up. Owned by it,
// the box keeps that dialog in front and the windows below it disabled.
HWND MessageBoxOwner();

// Every message box of the viewer goes through here, so that tests can read
// what a user would see instead of blocking on it. A box with an owner is
// shown centred over it.
using MessageBoxHook = int (*)(HWND owner, const char* text, const char* caption, UINT flags);
int QdMessageBox(HWND owner, const char* text, const char* caption, UINT flags);
void SetMessageBoxHook(MessageBoxHook hook);

// Loads a string-table text; returns "" for a missing one.
std::string LoadText(int id, int maxLength = 255);
