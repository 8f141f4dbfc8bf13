// Logo pictures on static controls of the About and information boxes.
#pragma once

#include <windows.h>

// Installs a logo painter on a static control, keeping the control's own
// procedure for every other message.
void LogoInstall(HWND control, WNDPROC painter);
// Paints a bitmap resource at the control's top left corner, unscaled; "Can't
// get the bitmap" when it cannot be loaded.
void LogoPaint(HWND control, const char* bitmapName);
// Gives a logo's control the bitmap's size, moving the controls below it
// and growing the dialog to match.
void LogoFit(HWND dialog, HWND control, const char* bitmapName);
// The input handling of a box that closes on any key, command or click
// (with `onRelease`, also on a button release): asks for every key and
// ends the dialog with 1. Returns true when it handled the message.
bool LogoBoxInput(HWND dialog, UINT message, WPARAM wParam, bool onRelease);

// Hands a message to the control's own procedure; keys go to the box.
LRESULT LogoCallPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
