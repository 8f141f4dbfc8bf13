// Keyboard and mouse input as a user makes it.
#pragma once

#include <windows.h>

#include <vector>

#include "tools/wintool/keyseq.h"

// Types the key strokes into the window, which must be enabled; each stroke
// is handled before the next one goes, so a stroke that opens a dialog
// sends the following ones to that dialog, as a user's typing would.
void TypeKeys(HWND window, const std::vector<KeyStroke>& strokes);

// Clicks the left mouse button `clicks` times (2: a double click) at a
// point of the window's client area.
void ClickAt(HWND window, POINT client, int clicks = 1);
