// The steps of the installation, each in its own module: the destination,
// the disk space, the copy, the icons and the font mapping.
#pragma once

#include <windows.h>

#include <string_view>

namespace inst {

// Destination (dlgdir): the dialog, or unattended the /D= directory; makes
// the destination and its subdirectories. True to go on.
bool ChooseDestination();
INT_PTR CALLBACK INSTALLDIRDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// True when the destination's drive holds the sizes of every apps line.
bool CheckForEnoughDiskSpace();

// Copy (dlgcopy).
INT_PTR CALLBACK FILECOPYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK INSERTDISKDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Icons (dlgicon): the dialog, or unattended the same steps without it.
bool AddIcons();
INT_PTR CALLBACK ICONCOPYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Font mapping (dlgfont).
INT_PTR CALLBACK FONTCOPYDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace inst
