#include "tools/wintool/windows.h"

#include <cstdlib>

#include "tools/wintool/describe.h"
#include "tools/wintool/probeclient.h"

namespace {

constexpr UINT kSettleTimeoutMs = 20000;

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtol(text.c_str(), &end, 10);
  return *end == '\0';
}

std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM parameter) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

HWND FindNow(const std::string& spec) {
  const bool popup = spec.rfind("popup:", 0) == 0;
  const std::string caption = popup ? spec.substr(6) : spec;
  std::vector<HWND> windows = TopLevelWindows();
  HWND match = nullptr;
  for (HWND window : windows) {
    if (WindowText(window) == caption) {
      match = window;
      break;
    }
  }
  if (!popup || !match) return match;
  for (HWND window : windows) {
    if (GetWindow(window, GW_OWNER) == match) return window;
  }
  return nullptr;
}

}  // namespace

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// WM_GETTEXT goes to the window's own thread: GetWindowText of another
// process's window returns the text the system keeps, which an edit control
// does not update as the user types.
std::string WindowText(HWND window) {
  char text[4096] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000,
                           &copied))
    return {};
  return std::string(text, copied < sizeof text ? copied : sizeof text - 1);
}

std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

HWND FindWindowBySpec(const std::string& spec, double seconds) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  for (;;) {
    if (HWND window = FindNow(spec)) return window;
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) return nullptr;
    Sleep(50);
  }
}

HWND RequireWindow(const std::string& spec, double seconds) {
  HWND window = FindWindowBySpec(spec, seconds);
  if (!window) throw StepFailure{"no window \"" + spec + "\""};
  return window;
}

HWND RequireControl(HWND window, const std::string& control) {
  const bool byId = IsNumber(control);
  const int id = byId ? std::atoi(control.c_str()) : 0;
  for (HWND child : Children(window)) {
    if (byId ? static_cast<short>(GetDlgCtrlID(child)) == id : WithoutMnemonics(WindowText(child)) == control)
      return child;
  }
  throw StepFailure{"no control \"" + control + "\" in \"" + WindowText(window) + "\""};
}

// The program has handled what the driver posted or typed once its thread,
// asked from inside (a message sent to it is handled before posted messages
// and input, in its main loop or in any modal loop), finds neither waiting
// in its queue. A dialog that a step opened is then up, since the modal
// loop that shows it is the one answering.
void Settle(HWND window) {
  const DWORD deadline = GetTickCount() + kSettleTimeoutMs;
  while (IsWindow(window)) {
    try {
      if (AskProbe(window, kProbeIdle) == "idle") return;
    } catch (const StepFailure&) {
      if (!IsWindow(window)) return;
      throw;
    }
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0)
      throw StepFailure{"the program is still busy after " + std::to_string(kSettleTimeoutMs / 1000) + " seconds"};
    Sleep(10);
  }
}

void BringToFront(HWND window) {
  if (!IsWindowEnabled(window)) {
    throw StepFailure{"window \"" + WindowText(window) + "\" is disabled (a dialog is in front of it)"};
  }
  if (GetForegroundWindow() == window) return;
  SetForegroundWindow(window);
  for (int i = 0; i < 100 && GetForegroundWindow() != window; ++i) Sleep(20);
  if (GetForegroundWindow() != window) {
    throw StepFailure{"window \"" + WindowText(window) + "\" does not come to the front"};
  }
}

bool IsMessageBox(HWND window) {
  if (ClassName(window) != "#32770") return false;
  bool button = false;
  for (HWND child : Children(window)) {
    std::string name = ClassName(child);
    if (name == "Button") {
      button = true;
    } else if (name != "Static") {
      return false;
    }
  }
  return button;
}
