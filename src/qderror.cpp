// Error boxes by string-table id and the nesting busy cursor.
#include "src/qderror.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "res/resource.h"
#include "src/errtext.h"
#include "src/instance.h"

namespace {

std::atomic<MessageBoxHook> g_messageBoxHook{nullptr};

// The busy cursor belongs to the instance: each has its own nesting.
struct BusyState {
  int16_t nesting = 0;
  HCURSOR hourglass = nullptr;
  HCURSOR restore = nullptr;
};
thread_local BusyState t_busy;

int ShowBox(const std::string& text) {
  std::string caption = LoadText(IDS_CAPTION, static_cast<int>(kErrorCaptionMax));
  QdMessageBox(MessageBoxOwner(), text.c_str(), caption.c_str(), MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
  return 0;
}

// Places a message box centred over its owner, inside the work area of the
// owner's monitor, rather than wherever the system puts it.
struct CentreRequest {
  HWND owner = nullptr;
  HHOOK hook = nullptr;
};
thread_local CentreRequest* t_centre = nullptr;

void CentreOver(HWND box, HWND owner) {
  RECT boxRect, ownerRect;
  if (!GetWindowRect(box, &boxRect) || !GetWindowRect(GetAncestor(owner, GA_ROOT), &ownerRect)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const LONG width = boxRect.right - boxRect.left, height = boxRect.bottom - boxRect.top;
  LONG x = ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2;
  LONG y = ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2;
  x = std::max(work.left, std::min(x, work.right - width));
  y = std::max(work.top, std::min(y, work.bottom - height));
  SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The system places a message box while it handles WM_INITDIALOG; moving
// it once that message returns is the first moment that sticks. (A move on
// activation does not: Wine activates a system-modal box while creating it,
// before it places the box at the centre of the screen.)
LRESULT CALLBACK CentreHook(int code, WPARAM wParam, LPARAM lParam) {
  CentreRequest* request = t_centre;
  HHOOK hook = request ? request->hook : nullptr;
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && request && request->hook && call->message == WM_INITDIALOG) {
    char name[8] = {};
    if (GetClassNameA(call->hwnd, name, sizeof name) && std::strcmp(name, "#32770") == 0 &&
        GetWindow(call->hwnd, GW_OWNER)) {
      CentreOver(call->hwnd, request->owner);
      UnhookWindowsHookEx(request->hook);
      request->hook = nullptr;
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

HWND MessageBoxOwner() {
  HWND main = Instance().mainWindow;
  // The active window of this thread is the dialog the user is working in
  // (or the main window). A disabled one is waiting for a modal window of
  // its own; its last active pop-up is that window.
  HWND active = GetActiveWindow();
  if (active && IsWindowEnabled(active)) return active;
  HWND base = active ? active : main;
  if (base) {
    HWND popup = GetLastActivePopup(base);
    if (popup && IsWindowVisible(popup) && IsWindowEnabled(popup)) return popup;
  }
  return main;
}

std::string LoadText(int id, int maxLength) {
  char buffer[512] = {};
  if (maxLength > static_cast<int>(sizeof buffer) - 1) maxLength = sizeof buffer - 1;
  int n = LoadStringA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr),
                      static_cast<UINT>(id), buffer, maxLength + 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

int QdMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
  if (MessageBoxHook hook = g_messageBoxHook.load()) return hook(owner, text, caption, flags);
  CentreRequest request{owner, nullptr};
  CentreRequest* outer = std::exchange(t_centre, &request);
  if (owner) request.hook = SetWindowsHookExA(WH_CALLWNDPROCRET, CentreHook, nullptr, GetCurrentThreadId());
  int answer = MessageBoxA(owner, text, caption, flags);
  if (request.hook) UnhookWindowsHookEx(request.hook);
  t_centre = outer;
  return answer;
}

void SetMessageBoxHook(MessageBoxHook hook) { g_messageBoxHook.store(hook); }

int ReportError(int errorId, int line, const char* sourcePath) {
  std::string message = LoadText(errorId, static_cast<int>(kErrorMessageMax));
  ShowBox(ComposeErrorText(message, line, sourcePath ? sourcePath : ""));
  return 0;
}

int ShowErrorText(const char* text) {
  ShowBox(CutText(text ? text : "", kErrorTextMax));
  return 1;
}

int CheckFileResult(long value) {
  if (value == -1) ReportError(ERR_FILE, __LINE__, "src\\qderror");
  return 0;
}

void BusyBegin() {
  if (t_busy.nesting == 0) {
    if (!t_busy.hourglass) t_busy.hourglass = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR previous = SetCursor(t_busy.hourglass);
    if (previous != t_busy.hourglass) t_busy.restore = previous;
  }
  ++t_busy.nesting;
}

void BusyEnd() {
  if (--t_busy.nesting < 0) t_busy.nesting = 0;
  if (t_busy.nesting == 0) SetCursor(t_busy.restore ? t_busy.restore : LoadCursor(nullptr, IDC_ARROW));
}

void BusyReset() { t_busy.nesting = 0; }

int BusyNesting() { return t_busy.nesting; }
