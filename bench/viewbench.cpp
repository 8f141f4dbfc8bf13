// Reading a document of 2,000 pages: opening it into the window, painting
// a page at 100 and 400 percent with a cold and a warm page picture cache,
// and scrolling through 100 pages line by line. Prints one line per figure
// as "name: value unit".
//
// Usage: viewbench [pages] [library directory]; without a directory the
// library is written first into a temporary one.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/winbench.h"
#include "cgmint/cgmapi.h"
#include "src/document.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"
#include "view/view.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Milliseconds;
using bench::TempDirectory;

// Start-up shows the About box modally; a timer of the thread closes every
// dialog box that comes up.
BOOL CALLBACK EndOneDialog(HWND window, LPARAM) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "#32770") == 0) EndDialog(window, IDOK);
  return TRUE;
}

void CALLBACK EndDialogs(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), EndOneDialog, 0); }

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Draws `page` of the open document into a window-sized bitmap the way the
// view paints it: the mapping for `percent`, then the visible part only.
double PaintPage(CgmApiContext* context, HGLOBAL* cache, HDC dc, int page, int percent, int width, int height,
                 int16_t pageWidth, int16_t pageHeight) {
  const int32_t zoom = percent * 65536 / 100;
  cgm_SetScale(context, 6, cache, 0, 0, pageWidth, pageHeight, zoom);
  const RECT clip = {0, 0, width, height};
  const auto start = Clock::now();
  const HGLOBAL drawn =
      cgm_DrawPicture(page, 6, cache, context, dc, &clip, pageWidth, pageHeight, nullptr, kPpScreen, 0);
  const double ms = Milliseconds(Clock::now() - start);
  if (!drawn) std::fprintf(stderr, "viewbench: page %d was not drawn\n", page);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  SetMessageBoxHook(bench::PrintedBox);
  SetTimer(nullptr, 0, 100, EndDialogs);
  HWND window = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  if (!window) return 1;
  constexpr int kWidth = 900, kHeight = 800;
  MoveWindow(window, 0, 0, kWidth, kHeight, TRUE);

  std::string library;
  if (argc > 2) {
    library = argv[2];
  } else {
    library = TempDirectory() + "\\lib";
    BuildOptions options;
    options.afmDir = "Z:\\usr\\share\\fonts\\type1\\urw-base35";
    const std::string error = BuildLibrary(LargePagesManifest(pages), library, options);
    if (!error.empty()) {
      std::fprintf(stderr, "viewbench: %s\n", error.c_str());
      return 1;
    }
  }
  if (library.back() != '\\') library += '\\';
  std::snprintf(Instance().libraryDirectory, sizeof Instance().libraryDirectory, "%s", library.c_str());
  std::memcpy(Instance().dialogDirectory, Instance().libraryDirectory, sizeof Instance().dialogDirectory);
  if (!LibraryOpen(0, nullptr)) return 1;

  auto start = Clock::now();
  if (DocumentOpen(window, 0, Instance().masterFile) != 1) return 1;
  Pump();
  const double openMs = Milliseconds(Clock::now() - start);
  InstanceState* state = InstanceStateOf(window);
  auto* context = static_cast<CgmApiContext*>(state->interpreter);
  if (!state->pageView || !context) return 1;
  std::printf("document pages: %d\n", state->pageCount);
  std::printf("document open: %.1f ms\n", openMs);

  std::fflush(stdout);

  // Painting one page: a cold cache builds its page picture, a warm one
  // only plays it.
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HGLOBAL cache[6] = {};
  const int page = std::min<int>(state->pageCount, 1000);
  for (int percent : {100, 400}) {
    std::vector<double> cold, warm;
    for (int run = 0; run < 11; ++run) {
      cgm_FlushCache(6, cache, context);
      cold.push_back(PaintPage(context, cache, memory, page, percent, kWidth, kHeight, state->pageWidth,
                               state->pageHeight));
      warm.push_back(PaintPage(context, cache, memory, page, percent, kWidth, kHeight, state->pageWidth,
                               state->pageHeight));
    }
    std::printf("page %d%% cold cache: %.2f ms\n", percent, Median(cold));
    std::printf("page %d%% warm cache: %.2f ms\n", percent, Median(warm));
  }
  cgm_FlushCache(6, cache, context);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);

  // Scrolling line by line through 100 pages of the window's own view.
  VW_GOTO(state->pageView, 1, 0, 0);
  UpdateWindow(window);
  Pump();
  // Until the top of page 101 reaches the top of the window.
  const int target = std::min<int>(state->pageCount, 101);
  const auto targetTop = [&] {
    RECT r = {0, 0, 0, 0};
    VW_PAGE_TO_WINDOW(state->pageView, target, &r);
    return r.top;
  };
  HWND bar = GetDlgItem(window, kViewVerticalBarId);
  std::vector<double> steps;
  int previousTop = targetTop() + 1;
  while (targetTop() > 0 && targetTop() < previousTop) {
    previousTop = targetTop();
    const auto t = Clock::now();
    SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    UpdateWindow(window);
    steps.push_back(Milliseconds(Clock::now() - t));
    Pump();
  }
  std::sort(steps.begin(), steps.end());
  std::printf("scroll steps: %zu\n", steps.size());
  std::printf("scroll step median: %.2f ms\n", Median(steps));
  std::printf("scroll step 99th percentile: %.2f ms\n",
              steps.empty() ? 0.0 : steps[std::min(steps.size() - 1, steps.size() * 99 / 100)]);
  std::printf("scroll step max: %.2f ms\n", steps.empty() ? 0.0 : steps.back());
  DestroyWindow(window);
  return 0;
}
