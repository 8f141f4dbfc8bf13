// Keyboard and mouse input as a user makes it.
#pragma once

#include <windows.h>

#include <vector>

#include "tools/wintool/keyseq.h"

// Types the key strokes into the window, which must be enabled; each stroke
// is handled before the next one goes, so a stroke that opens a dialog
// sends the following ones to that dialog, as a user's typing would.
void TypeKeys(HWND window, const std::vector<KeyStroke>& strokes);

// Clicks the left mouse button at a point of the window's client area.
void ClickAt(HWND window, POINT client);

// A double click of the left (or right) button at a point of the client area.
void DoubleClickAt(HWND window, POINT client, bool right);

// Presses the left button at `from`, moves the pointer to `to` in steps and
// lets the button go there (client coordinates).
void DragAt(HWND window, POINT from, POINT to);
