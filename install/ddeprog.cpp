#include "install/ddeprog.h"

#include <dde.h>

#include <string>

#include "install/pmplan.h"

namespace inst {
namespace {

// How long a command may wait for its acknowledgement.
constexpr DWORD kAckTimeoutMs = 10000;

struct Conversation {
  HWND window = nullptr;   // ours
  HWND server = nullptr;   // the server of the open conversation
  HWND progman = nullptr;  // Program Manager's window while disabled by us
  bool initiating = false;
  bool opened = false;    // a conversation was started in this step
  bool answered = false;  // an acknowledgement or data arrived
  bool ack = false;       // its fAck bit
};

Conversation& Conv() {
  static Conversation conv;
  return conv;
}

void OnAck(HWND from, LPARAM lParam) {
  Conversation& c = Conv();
  if (c.initiating) {
    // A second server answering the broadcast is told goodbye: only the
    // last one is kept.
    if (c.server && c.server != from)
      PostMessageA(c.server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(c.window), 0);
    c.server = from;
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
    return;
  }
  UINT_PTR status = 0;
  UINT_PTR data = 0;
  if (UnpackDDElParam(WM_DDE_ACK, lParam, &status, &data)) FreeDDElParam(WM_DDE_ACK, lParam);
  if (from != c.server) return;
  c.answered = true;
  c.ack = (status & 0x8000) != 0;
}

// Waits for the server's answer, handling only DDE messages meanwhile.
bool ddeWait() {
  Conversation& c = Conv();
  const DWORD start = GetTickCount();
  while (!c.answered && c.server) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    const DWORD waited = GetTickCount() - start;
    if (waited >= kAckTimeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kAckTimeoutMs - waited, QS_POSTMESSAGE | QS_SENDMESSAGE);
  }
  return c.answered && c.ack;
}

// The window Program Manager shows, when the server is part of it. Wine's
// server is a hidden window of the shell; restoring it would show it, so a
// window that is not visible is left alone.
HWND VisibleProgman(HWND server) {
  HWND root = GetAncestor(server, GA_ROOT);
  return root && IsWindowVisible(root) ? root : nullptr;
}

bool OpenConversation() {
  Conversation& c = Conv();
  if (c.server) return true;
  if (c.opened) return false;  // nobody answered before; do not start it twice
  c.opened = true;
  SetProgmanSize();
  c.server = ddeInitiate("PROGMAN", "PROGMAN");
  if (!c.server && WinExec("PROGMAN", SW_SHOWNORMAL) > 31) {
    // Program Manager needs a moment to create its window; a few tries
    // give it that without waiting long when it never answers.
    for (int i = 0; i < 10 && !c.server; ++i) {
      c.server = ddeInitiate("PROGMAN", "PROGMAN");
      if (!c.server) Sleep(300);
    }
  }
  if (!c.server) return false;
  if ((c.progman = VisibleProgman(c.server))) {
    BringWindowToTop(c.progman);
    ShowWindow(c.progman, SW_RESTORE);
    EnableWindow(c.progman, FALSE);
  }
  return true;
}

}  // namespace

bool ddeInit(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DDEWNDPROC;
  wc.hInstance = instance;
  wc.lpszClassName = "ddeClass";
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  Conv().window = CreateWindowA("ddeClass", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  return Conv().window != nullptr;
}

LRESULT CALLBACK DDEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Conversation& c = Conv();
  HWND from = reinterpret_cast<HWND>(wParam);
  switch (message) {
    case WM_DDE_TERMINATE:
      PostMessageA(from, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
      if (from == c.server) c.server = nullptr;
      return 0;
    case WM_DDE_ACK:
      OnAck(from, lParam);
      return 0;
    case WM_DDE_DATA: {
      // Not asked for; the server's answer all the same.
      UINT_PTR data = 0;
      UINT_PTR item = 0;
      if (UnpackDDElParam(WM_DDE_DATA, lParam, &data, &item)) {
        FreeDDElParam(WM_DDE_DATA, lParam);
        if (data) GlobalFree(reinterpret_cast<HGLOBAL>(data));
        if (item) GlobalDeleteAtom(static_cast<ATOM>(item));
      }
      if (from == c.server) {
        c.answered = true;
        c.ack = true;
      }
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

HWND ddeInitiate(const char* application, const char* topic) {
  Conversation& c = Conv();
  const ATOM app = GlobalAddAtomA(application);
  const ATOM top = GlobalAddAtomA(topic);
  c.server = nullptr;
  c.initiating = true;
  // A window that does not answer its messages must not stop the
  // installation; it is skipped after a short wait.
  SendMessageTimeoutA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(c.window),
                      MAKELPARAM(app, top), SMTO_ABORTIFHUNG, 2000, nullptr);
  c.initiating = false;
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(top);
  return c.server;
}

bool ddeExec(HWND server, std::string_view command) {
  if (!server) return false;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
  if (!block) return false;
  char* text = static_cast<char*>(GlobalLock(block));
  command.copy(text, command.size());
  text[command.size()] = '\0';
  GlobalUnlock(block);
  Conversation& c = Conv();
  c.answered = false;
  c.ack = false;
  if (!PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(c.window),
                    reinterpret_cast<LPARAM>(block))) {
    GlobalFree(block);
    return false;
  }
  const bool ok = ddeWait();
  // A server that never answered may still read the block; it is left to
  // it rather than freed under it.
  if (c.answered) GlobalFree(block);
  return ok;
}

bool ProgmanManageGroup(std::string_view group) {
  if (!OpenConversation()) return false;
  return ddeExec(Conv().server, CreateGroupCommand(group));
}

bool ProgmanAddItem(std::string_view item, std::string_view path) {
  return Conv().server && ddeExec(Conv().server, AddItemCommand(path, item));
}

void ProgManClose() {
  Conversation& c = Conv();
  if (c.progman) EnableWindow(c.progman, TRUE);
  if (c.server) {
    ddeExec(c.server, kExitProgmanCommand);
    if (c.server) PostMessageA(c.server, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(c.window), 0);
  }
  c.server = nullptr;
  c.progman = nullptr;
  c.opened = false;
}

void SetProgmanSize() {
  HDC screen = GetDC(nullptr);
  const std::string value =
      ProgmanWindowValue(GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES));
  ReleaseDC(nullptr, screen);
  WritePrivateProfileStringA("Settings", "Window", value.c_str(), "progman.ini");
}

}  // namespace inst
