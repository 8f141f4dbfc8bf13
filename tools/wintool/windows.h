// Finding the windows and controls a journey names, and waiting until the
// program has handled what the driver sent it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A failed step: the one line the driver prints on stderr before it exits.
struct StepFailure {
  std::string message;
};

// Visible top-level windows from the front to the back.
std::vector<HWND> TopLevelWindows();

// The window text as its own thread answers it (edit controls included).
std::string WindowText(HWND window);
std::string ClassName(HWND window);

// Finds a visible top-level window by its spec, waiting up to `seconds`:
//   CAPTION         the window with exactly this caption (the frontmost of
//                   several);
//   popup:CAPTION   the frontmost visible window that the CAPTION window
//                   owns, such as a dialog without a caption.
// Returns nullptr when none appears in time.
HWND FindWindowBySpec(const std::string& spec, double seconds);
// The same, but a missing window fails the step.
HWND RequireWindow(const std::string& spec, double seconds = 3);

// A control of the window, by its id (a number) or by its text without the
// mnemonic marks ("Open Vol" finds "Open &Vol"). Fails the step when there
// is none.
HWND RequireControl(HWND window, const std::string& control);

// Returns once the window's thread has handled every message the driver
// posted to it and every input it typed, and anything those caused at once
// (a dialog that opened is up). A window that went away meanwhile is not an
// error; a thread that stays busy for 20 seconds fails the step.
void Settle(HWND window);

// Brings the window to the front for keyboard or mouse input; fails the
// step when it is disabled (a modal dialog is in front of it) or does not
// come to the front.
void BringToFront(HWND window);

// Whether a top-level window is a message box: a dialog of static texts and
// push buttons only.
bool IsMessageBox(HWND window);
