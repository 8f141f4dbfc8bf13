// Services shared by the dialogs and menus of every part of the viewer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "src/fieldflt.h"

// Applies the character and value rules to a dialog's edit field after a
// notification from it; returns the length of the text read. `chapterPages`
// is the page count of the chosen chapter for the chapter-page rule.
int EditFieldFilter(HWND dialog, int field, CharRule chars, ValueRule values, int minimum, int maximum,
                    int bufferSize, int chapterPages = 0);
// Enables or disables a control; a missing control is error 401.
void DialogItemEnable(HWND dialog, int control, bool enable);
void DialogButtonCheck(HWND dialog, int control, UINT state);
// Enables or grays the item of `command` in the pop-up at `position` of `menu`.
void MenuItemEnable(bool enable, UINT command, int position, HMENU menu);

// One-line list-box helpers.
// The text of a list item, standard or "qdlistbox", read within the length
// the list reports for it; empty when there is no such item.
std::string ListGetText(HWND list, int item);
void ListReplace(HWND list, int item, const char* text);
int ListAppend(HWND list, const char* text);
void ListEmpty(HWND list);
int ListCount(HWND list);
int ListCurrent(HWND list);
bool ListIsSelected(HWND list, int item);
void ListSelect(HWND list, int item);
void ListSelectMultiple(HWND list, int item, bool on);
void RedrawOff(HWND window);
void RedrawOn(HWND window);

// The file-open dialog.
struct FileOpenResult {
  int16_t chosen = 0;
  char path[128] = {};
};
void FileOpenPrepare(const char* directory);
// Modal over `owner`, which stays disabled while the dialog is up.
int FileOpenDialog(HWND owner, FileOpenResult& result);
INT_PTR CALLBACK QDOPENDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// How the file-open dialog finds the size of the file it opened: true with
// the size, false when the system cannot tell. Tests may plug in another
// query (null restores the real one).
using FileSizeQuery = bool (*)(HFILE file, int64_t& size);
void FileOpenSetSizeQuery(FileSizeQuery query);
