// The DDE conversation with Program Manager, in raw DDE messages through a
// hidden window of class "ddeClass".
#pragma once

#include <windows.h>

#include <string_view>

namespace inst {

// Registers the conversation window's class and creates the window; false
// when the system refuses either.
bool ddeInit(HINSTANCE instance);

LRESULT CALLBACK DDEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The server that answers for (application, topic), or null. Broadcasts
// WM_DDE_INITIATE; the last server to acknowledge is kept.
HWND ddeInitiate(const char* application, const char* topic);

// Posts the command to the server and waits for its acknowledgement; true
// when the server accepted it. A server that does not answer within a few
// seconds is taken as having refused, so that the installer never hangs on
// it.
bool ddeExec(HWND server, std::string_view command);

// Program Manager. ProgmanManageGroup opens the conversation on first use
// (writing the window size into progman.ini, starting Program Manager when
// nobody answers) and creates the group; false without a server.
bool ProgmanManageGroup(std::string_view group);
bool ProgmanAddItem(std::string_view item, std::string_view path);
// Ends the conversation with "[exitprogman(1)]" when one was opened.
void ProgManClose();
// Writes progman.ini [Settings] Window for the screen.
void SetProgmanSize();

}  // namespace inst
