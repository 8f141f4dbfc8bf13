// The application shell: start-up of an instance, its main window and
// command dispatch, the About box, and the release of what instances hold.
#pragma once

#include <windows.h>

#include "src/instance.h"

// Start-up of one instance on the calling thread, up to the message loop.
// Returns the main window, or null after reporting why start-up failed.
// `first` is true for the instance that registers the window classes and
// allocates the table of open libraries. A `hidden` instance (printing from
// the command line) keeps its main window hidden and shows no About box.
HWND InstanceStart(HINSTANCE instance, int showCommand, bool hidden = false);
// The message loop with the accelerator table; returns the quit code.
int InstanceMessageLoop();
// Start-up and message loop: the whole life of an instance.
int InstanceMain(HINSTANCE instance, int showCommand);
// Handles one message as the loop does: accelerators first, then dispatch.
void InstanceDispatch(MSG& message);
// Frees the per-instance resources that outlive the main window.
void InstanceEnd();

// Releases what the instance holds for its document. Returns 1.
int InstanceRelease(HWND window);
// In the last instance, releases every open library; always decrements the
// instance count. Returns 1, or 0 when a list file could not be deleted.
int LibrariesRelease(HWND window);

// The number of running instances, kept in the main window class's data.
int InstanceCount(HWND window);
void SetInstanceCount(HWND window, int count);

LRESULT CALLBACK QDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The About box, modal, owned by `owner`.
void AboutShow(HWND owner);
INT_PTR CALLBACK QDABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK NAT_QDLOGOPROC(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// False for a command that is not built yet; its item stays grayed.
bool CommandReady(UINT id);

// Menu states. An item of a command that is not ready stays grayed.
void MenuItemSet(HWND window, UINT command, bool enabled);
bool MenuItemEnabled(HWND window, UINT command);
// The menu of a window that has no document.
void MenuSetNoDocument(HWND window);
// The menu after a document has been opened in `state`.
void MenuSetDocumentOpen(HWND window, const InstanceState& state, bool hasAnnotations);

// The document selection dialog, shown by File > Open while the open-box
// flag is held. Replaceable so that the selection dialog and tests can
// plug in; by default nothing is shown.
using DocumentBoxFn = void (*)(HWND owner);
void SetDocumentBox(DocumentBoxFn show);

// The free global memory the start-up check sees; replaceable for tests.
using FreeMemoryFn = unsigned long long (*)();
void SetFreeMemoryProbe(FreeMemoryFn probe);

// Module path and directory of the program, set by start-up.
void ProgramPathSet(const char* modulePath);
