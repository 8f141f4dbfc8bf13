// Input goes through SendInput, the way a keyboard and a mouse deliver it:
// the system routes it to the foreground window's focus, updates the key
// state (so accelerators see Ctrl held down, which no posted WM_KEYDOWN
// achieves), and a mouse click meets whatever window is at that point,
// capture and disabled owners included. Under Wine's virtual desktop the
// driver may make any window the foreground one, so this is reliable there
// as long as the window is brought to the front first.
#include "tools/wintool/input.h"

#include "tools/wintool/windows.h"

#include <initializer_list>

namespace {

bool IsExtendedKey(WORD key) {
  switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      return true;
    default:
      return false;
  }
}

INPUT KeyEvent(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(key) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

INPUT CharEvent(wchar_t c, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = c;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return input;
}

// A key with its modifiers pressed around it.
void AddPress(std::vector<INPUT>& events, WORD key, bool ctrl, bool shift, bool alt) {
  if (ctrl) events.push_back(KeyEvent(VK_CONTROL, false));
  if (shift) events.push_back(KeyEvent(VK_SHIFT, false));
  if (alt) events.push_back(KeyEvent(VK_MENU, false));
  events.push_back(KeyEvent(key, false));
  events.push_back(KeyEvent(key, true));
  if (alt) events.push_back(KeyEvent(VK_MENU, true));
  if (shift) events.push_back(KeyEvent(VK_SHIFT, true));
  if (ctrl) events.push_back(KeyEvent(VK_CONTROL, true));
}

// A character is typed with the key that makes it on the keyboard layout,
// Shift included, so the program sees WM_KEYDOWN with a real key code; one
// without a key comes as a Unicode character.
void AddCharacter(std::vector<INPUT>& events, char c) {
  SHORT scan = VkKeyScanA(c);
  if (scan == -1) {
    events.push_back(CharEvent(static_cast<unsigned char>(c), false));
    events.push_back(CharEvent(static_cast<unsigned char>(c), true));
    return;
  }
  AddPress(events, static_cast<WORD>(scan & 0xFF), scan & 0x200, scan & 0x100, scan & 0x400);
}

void Send(std::vector<INPUT>& events) {
  UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
  if (sent != events.size()) throw StepFailure{"the system took only part of the input"};
}

// Every window of a program's instance belongs to one thread, so waiting on
// the window typed into covers a dialog the stroke opened; a stroke that
// closed that window leaves the one now in front.
HWND SettleTarget(HWND typedInto) { return IsWindow(typedInto) ? typedInto : GetForegroundWindow(); }

// Whether the window's thread holds the mouse: a scroll bar tracks the
// button from its press to its release, repeating its step on a timer
// meanwhile. A press that is still being tracked when the next one comes
// eats it, so a click is over only once the mouse is free again.
bool Captured(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) && (info.hwndCapture || (info.flags & GUI_INMOVESIZE));
}

// Waits up to `ms` milliseconds for the capture state `wanted`.
bool WaitForCapture(DWORD thread, bool wanted, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (Captured(thread) == wanted) return true;
    Sleep(10);
  }
  return Captured(thread) == wanted;
}

}  // namespace

void TypeKeys(HWND window, const std::vector<KeyStroke>& strokes) {
  BringToFront(window);
  for (const KeyStroke& stroke : strokes) {
    for (int n = 0; n < stroke.repeat; ++n) {
      std::vector<INPUT> events;
      if (stroke.key) {
        AddPress(events, static_cast<WORD>(stroke.key), stroke.ctrl, stroke.shift, stroke.alt);
        Send(events);
        Settle(SettleTarget(window));
        continue;
      }
      for (char c : stroke.text) {
        events.clear();
        AddCharacter(events, c);
        Send(events);
        Settle(SettleTarget(window));
      }
    }
  }
}

namespace {

// A mouse event at a point of the screen, in the 65536ths of the screen
// that absolute positions take, rounded up so that they map back onto
// exactly this pixel.
INPUT MouseEvent(POINT screen, DWORD flags) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((screen.x * 65536LL + width - 1) / width);
  input.mi.dy = static_cast<LONG>((screen.y * 65536LL + height - 1) / height);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return input;
}

// Moves the pointer and waits until the system has it there: a busy
// machine may still hold the move when a press comes, which then lands
// where the pointer was before.
void MovePointer(HWND window, POINT client) {
  POINT screen = client;
  ClientToScreen(window, &screen);
  std::vector<INPUT> move{MouseEvent(screen, MOUSEEVENTF_MOVE)};
  Send(move);
  for (int waited = 0; waited < 2000; waited += 10) {
    POINT at{};
    if (GetCursorPos(&at) && at.x == screen.x && at.y == screen.y) break;
    Sleep(10);
  }
}

void Buttons(HWND window, POINT client, std::initializer_list<DWORD> flags) {
  POINT screen = client;
  ClientToScreen(window, &screen);
  std::vector<INPUT> events;
  for (DWORD f : flags) events.push_back(MouseEvent(screen, f));
  Send(events);
}

void WaitReleased(HWND window) {
  if (const DWORD thread = GetWindowThreadProcessId(window, nullptr)) WaitForCapture(thread, false, 5000);
  Settle(window);
}

}  // namespace

void ClickAt(HWND window, POINT client) {
  if (IsWindowEnabled(window)) BringToFront(window);
  MovePointer(window, client);
  Buttons(window, client, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
  WaitReleased(window);
}

void DoubleClickAt(HWND window, POINT client, bool right) {
  if (IsWindowEnabled(window)) BringToFront(window);
  MovePointer(window, client);
  // Each event carries its position, so that none lands where the pointer
  // was before.
  const DWORD down = MOUSEEVENTF_MOVE | (right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  const DWORD up = MOUSEEVENTF_MOVE | (right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  // Both clicks go in one batch, well inside the double-click time.
  Buttons(window, client, {down, up, down, up});
  WaitReleased(window);
}

void DragAt(HWND window, POINT from, POINT to) {
  if (IsWindowEnabled(window)) BringToFront(window);
  MovePointer(window, from);
  // The press and the release carry their position themselves, so that
  // neither can land where the pointer was a step before.
  Buttons(window, from, {MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN});
  // The pointer goes there in steps, as a hand moves it. The program counts
  // as busy while the button is held, so the steps are not waited for; its
  // input queue keeps them in order before the release.
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    const POINT at{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
    MovePointer(window, at);
  }
  Buttons(window, to, {MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP});
  WaitReleased(window);
}
