// The About box: a full-size logo that closes on any key or click.
#include <algorithm>

#include "res/resource.h"
#include "src/instance.h"
#include "src/qderror.h"
#include "src/shell.h"
#include "src/logo.h"
#include "src/winutil.h"

namespace {
constexpr const char* kOldProcProperty = "QdOldProc";
constexpr UINT kTakeCapture = WM_APP + 1;
}  // namespace

// Paints a bitmap resource unscaled at the control's top left corner; a
// bitmap larger than the control is clipped by it.
void LogoPaint(HWND control, const char* bitmapName) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(control, &paint);
  GdiObject<HBITMAP> bitmap(LoadBitmapA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr),
                                        bitmapName));
  if (bitmap) {
    MemoryDC memory(dc);
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    BITMAP info{};
    GetObjectA(bitmap.get(), sizeof info, &info);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory.get(), 0, 0, SRCCOPY);
    SelectObject(memory.get(), old);
  } else {
    QdMessageBox(control, "Can't get the bitmap", "", MB_OK);
  }
  EndPaint(control, &paint);
}

LRESULT LogoCallPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The dialog gives its first control, the logo, the focus, so the keys
    // that close the box arrive here: ask for all of them, and hand them
    // to the box.
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return SendMessageA(GetParent(control), message, wParam, lParam);
    default:
      break;
  }
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(control, kOldProcProperty));
  if (message == WM_NCDESTROY) RemovePropA(control, kOldProcProperty);
  if (!previous) return DefWindowProcA(control, message, wParam, lParam);
  return CallWindowProcA(previous, control, message, wParam, lParam);
}

// The templates' sizes in dialog units matched the logos with the system
// font of their day; with today's dialog fonts a logo would be cut off, so
// its control takes the logo's own size, the controls below it move down
// and the box grows to hold it.
void LogoFit(HWND dialog, HWND control, const char* bitmapName) {
  GdiObject<HBITMAP> bitmap(LoadBitmapA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr),
                                        bitmapName));
  BITMAP info{};
  if (!bitmap || !control || !GetObjectA(bitmap.get(), sizeof info, &info)) return;
  RECT logo;
  GetWindowRect(control, &logo);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&logo), 2);
  const int grow = info.bmHeight - (logo.bottom - logo.top);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    if (child != control && r.top >= logo.bottom)
      SetWindowPos(child, nullptr, r.left, r.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT client;
  GetClientRect(dialog, &client);
  RECT frame{0, 0, std::max<LONG>(client.right, logo.left + info.bmWidth), client.bottom + grow};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(control, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Installs a logo painter on a static control of a dialog, keeping the
// control's own procedure for every other message.
void LogoInstall(HWND control, WNDPROC painter) {
  if (!control) return;
  LONG_PTR previous = SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(painter));
  SetPropA(control, kOldProcProperty, reinterpret_cast<HANDLE>(previous));
}

bool LogoBoxInput(HWND dialog, UINT message, WPARAM wParam, bool onRelease) {
  switch (message) {
    case WM_GETDLGCODE:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, DLGC_WANTALLKEYS);
      return true;
    case WM_ACTIVATE:
      // Only the active window can hold the capture, and the capture taken
      // while the box is being created does not survive its showing and
      // activation. It is taken again once the box's loop has settled, or
      // a click on another window would not reach the box.
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(dialog, kTakeCapture, 0, 0);
      return false;
    case kTakeCapture:
      SetCapture(dialog);
      return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      if (!onRelease) return false;
      [[fallthrough]];
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      ReleaseCapture();
      EndDialog(dialog, 1);
      return true;
    default:
      return false;
  }
}

LRESULT CALLBACK NAT_QDLOGOPROC(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    LogoPaint(control, "QDLOGO");
    return 0;
  }
  return LogoCallPrevious(control, message, wParam, lParam);
}

INT_PTR CALLBACK QDABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      LogoInstall(GetDlgItem(dialog, IDC_ABOUT_LOGO), NAT_QDLOGOPROC);
      LogoFit(dialog, GetDlgItem(dialog, IDC_ABOUT_LOGO), "QDLOGO");
      SetCapture(dialog);
      return TRUE;
    default:
      return LogoBoxInput(dialog, message, wParam, false);
  }
}

void AboutShow(HWND owner) {
  DialogBoxParamA(Instance().instance ? Instance().instance : GetModuleHandleA(nullptr), "ABOUTBOX", owner,
                  QDABOUT, 0);
}
