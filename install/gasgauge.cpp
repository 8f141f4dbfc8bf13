/*
 * Implements a progress-bar window class whose state lives in a heap object that the window's
 * extra bytes point to. WM_CREATE allocates it, WM_SIZE and WM_COMMAND change it, WM_PAINT and
 * WM_PRINTCLIENT draw it through the same Paint, and WM_NCDESTROY frees it. The class has to be
 * registered before a gauge window is created. GaugeCommand is the sender's side, turning a call
 * into WM_COMMAND and forcing the repaint.
 */
#include "install/gasgauge.h"

#include <string>

#include "install/gaugestate.h"

namespace inst {
namespace {

struct Gauge {
  GaugeState state;
  int width = 0;
  int height = 0;
};

// Null before WM_CREATE has stored the pointer, because the system zeroes the extra bytes, and
// null again after WM_NCDESTROY; that is why the handlers test it.
Gauge* GaugeOf(HWND window) { return reinterpret_cast<Gauge*>(GetWindowLongPtrA(window, 0)); }

void FillWithPen(HDC dc, const RECT& r, COLORREF fill, COLORREF pen) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN line = CreatePen(PS_SOLID, 1, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, line);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  // The old objects go back first, since a pen or brush must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(line);
  DeleteObject(brush);
}

// The percentage is drawn black-on-nothing into a bitmap of its own and
// combined with the bar by XOR, so that it shows over both colours.
void DrawPercentage(HDC dc, const Gauge& g) {
  const std::string text = g.state.Text(g.width);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ oldFont = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  HGDIOBJ oldMemFont = SelectObject(mem, font);
  SetBkColor(mem, RGB(0, 0, 0));
  SetTextColor(mem, RGB(0, 128, 128));
  const RECT all{0, 0, size.cx, size.cy};
  ExtTextOutA(mem, 0, 0, ETO_OPAQUE, &all, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  // Black background pixels leave the bar unchanged under XOR. The text colour turns red (255,0,0)
  // into (255,128,128) and white into (255,127,127).
  BitBlt(dc, (g.width - size.cx) / 2, (g.height - size.cy) / 2, size.cx, size.cy, mem, 0, 0, SRCINVERT);
  SelectObject(mem, oldMemFont);
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
  SelectObject(dc, oldFont);
}

void Paint(HDC dc, const Gauge& g) {
  const int filled = g.state.Filled(g.width);
  FillWithPen(dc, {0, 0, filled, g.height}, g.state.barColour, RGB(255, 0, 0));
  if (filled < g.width)
    FillWithPen(dc, {filled, 0, g.width, g.height}, g.state.backColour, RGB(255, 255, 255));
  const RECT frame{0, 0, g.width, g.height};
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DrawPercentage(dc, g);
}

}  // namespace

bool REGISTERGASGAUGE(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = GASGAUGEWNDFN;
  wc.cbWndExtra = sizeof(Gauge*);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "GasGauge";
  // A class that is already registered counts as success, so a repeated call returns true.
  return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT CALLBACK GASGAUGEWNDFN(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* g = new Gauge;
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      g->width = cs->cx;
      g->height = cs->cy;
      SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(g));
      return 0;
    }
    case WM_SIZE:
      if (Gauge* g = GaugeOf(window)) {
        g->width = LOWORD(lParam);
        g->height = HIWORD(lParam);
      }
      return 0;
    case WM_COMMAND:
      if (Gauge* g = GaugeOf(window)) {
        g->state.Apply(static_cast<unsigned>(wParam), static_cast<uint32_t>(lParam));
        // No erase is asked for, as Paint covers the whole area itself; erasing first would
        // flicker.
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_PAINT:
      if (const Gauge* g = GaugeOf(window)) {
        PAINTSTRUCT ps;
        Paint(BeginPaint(window, &ps), *g);
        EndPaint(window, &ps);
        return 0;
      }
      // Without a gauge the default procedure must validate the region, or WM_PAINT would keep
      // coming.
      break;
    case WM_PRINTCLIENT:
      if (const Gauge* g = GaugeOf(window)) Paint(reinterpret_cast<HDC>(wParam), *g);
      return 0;
    case WM_NCDESTROY:
      delete GaugeOf(window);
      SetWindowLongPtrA(window, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void GaugeCommand(HWND gauge, unsigned command, uint64_t value) {
  if (!gauge) return;
  // Clamped, because WM_COMMAND keeps only 32 bits: 0x100000000 would arrive as 0, but is sent as
  // 0xFFFFFFFF.
  const uint64_t kept = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : value;
  SendMessageA(gauge, WM_COMMAND, command, static_cast<LPARAM>(kept));
  UpdateWindow(gauge);
}

}  // namespace inst
