// Descriptions of windows and menus, one line per thing, as the driver
// prints them. They are made inside the program's thread (by the probe),
// where every message to a control is an ordinary call.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// A text in double quotes, with quotes, tabs and line ends escaped so that
// each description stays on one line.
std::string Quote(const std::string& text);

// Reads a text that Quote wrote at the start of `quoted`; returns the text,
// or nothing when `quoted` does not start with one.
std::optional<std::string> Unquote(std::string_view quoted);

// The window's own line, then one line per child window:
//   window "CAPTION" class=#32770 enabled client=570x380
//   id=101 class=Edit text="Z:\demo\CDMASTER.QDI" enabled rect=12,26,224,24
//   id=19 class=Button text="&Bookmarked Docs Only" enabled unchecked rect=...
//   id=2 class=ScrollBar text="" enabled pos=0 range=0-540 page=1 rect=...
// and under a list control one line per item:
//     item=0 text="QD-1000 ..." selected
std::string DescribeWindow(HWND window);

// One line per item of the window's menu bar, popups included:
//   enabled popup File
//   enabled 257 File/Open...
//   grayed 258 File/Next Doc in List
//   enabled,checked 787 Page/Normal
//   enabled 200 System/About...
// Item texts lose their mnemonic marks and the key text after a tab. The
// window's system menu comes last, its paths starting with kSystemMenu.
std::string DescribeMenu(HWND window);
constexpr const char* kSystemMenu = "System";

// The text of a list item, read with a buffer the reported length sizes.
std::string ListItemText(HWND list, int item);

// Text without '&' mnemonic marks ("&&" stays one '&').
std::string WithoutMnemonics(const std::string& text);

// Whether the class is one of the list controls whose items are described.
bool IsListClass(const std::string& className);
