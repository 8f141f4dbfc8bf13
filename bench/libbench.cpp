// Opening a library of 16,000 documents and paging its list from top to
// bottom. Prints one line per figure as "name: value unit".
//
// Usage: libbench [documents] [library directory]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/winbench.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/listbox.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/winutil.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"

using bench::Clock;
using bench::Median;
using bench::Milliseconds;
using bench::TempDirectory;

int main(int argc, char** argv) {
  const int documents = argc > 1 ? std::atoi(argv[1]) : 16000;
  // The hook goes in before the first library call, so a message box raised through it is printed
  // and answered with IDOK and cannot stall an unattended run.
  SetMessageBoxHook(bench::PrintedBox);
  Instance().instance = GetModuleHandleA(nullptr);
  if (LibraryTableCreate() != 0 || !ListBoxRegister(GetModuleHandleA(nullptr))) return 1;

  // A library written beforehand (mklib --large-docs N DIR) saves writing
  // it here: creating 32,000 files is slow under Wine.
  std::string library;
  if (argc > 2) {
    library = argv[2];
    // One trailing backslash is dropped because the directory is stored below with one added:
    // "D:\lib" and "D:\lib\" both end up as "D:\lib\".
    if (!library.empty() && library.back() == '\\') library.pop_back();
  } else {
    library = TempDirectory() + "\\lib";
    BuildOptions options;
    // Wine maps drive Z: to the root of the Unix file system, so this path reaches the host's own
    // fonts.
    options.afmDir = "Z:\\usr\\share\\fonts\\type1\\urw-base35";
    std::string error = BuildLibrary(LargeDocsManifest(documents), library, options);
    if (!error.empty()) {
      std::fprintf(stderr, "libbench: %s\n", error.c_str());
      return 1;
    }
  }
  std::snprintf(Instance().libraryDirectory, sizeof Instance().libraryDirectory, "%s\\", library.c_str());
  // Copies as many bytes as dialogDirectory holds, so libraryDirectory must be at least as large.
  std::memcpy(Instance().dialogDirectory, Instance().libraryDirectory, sizeof Instance().dialogDirectory);

  auto start = Clock::now();
  HGLOBAL handle = LibraryOpen(0, nullptr);
  double openMs = Milliseconds(Clock::now() - start);
  if (!handle) return 1;
  // The lock lasts until main returns; the list handles are read through this record down to the
  // last figures.
  GlobalLockPtr<LibraryRecord> record(handle);

  HWND window = CreateWindowExA(0, "qdlistbox", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 800, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ListBoxSetOwnsStore(window, false);
  ListBoxSetLines(window, 2);
  ListBoxSetMarker(window, '*');
  ListBoxAttachStore(window, record->listIndex, record->listBuffer);
  UpdateWindow(window);

  std::vector<double> pages;
  // Each page: the key, then the list drawn; the scroll bar, which redraws
  // when the thread is idle, is timed on its own.
  std::vector<double> bars;
  HWND bar = GetWindow(window, GW_CHILD);
  SendMessageA(window, WM_KEYDOWN, VK_HOME, 0);
  // Pages down until a key press leaves the selection where it was. If the selection goes 40, 80,
  // 99, 99, the loop takes four samples, the last from a press that moved nothing. Starting last
  // at -1 lets the first pass run.
  for (int position = 0, last = -1; position != last;) {
    last = position;
    auto t = Clock::now();
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    // RDW_UPDATENOW has pending painting done before the call returns, so the drawing falls inside
    // the measured time instead of waiting for the message loop.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW);
    pages.push_back(Milliseconds(Clock::now() - t));
    t = Clock::now();
    if (bar) RedrawWindow(bar, nullptr, nullptr, RDW_UPDATENOW);
    bars.push_back(Milliseconds(Clock::now() - t));
    position = static_cast<int>(SendMessageA(window, LB_GETCURSEL, 0, 0));
  }
  double indexBytes = static_cast<double>(GlobalSize(record->listIndex));
  double bufferBytes = static_cast<double>(GlobalSize(record->listBuffer));

  std::printf("documents: %d count\n", documents);
  std::printf("open_library: %.1f ms\n", openMs);
  std::printf("list_pages: %zu count\n", pages.size());
  std::printf("list_page_median: %.2f ms\n", Median(pages));
  std::vector<double> sorted = pages;
  std::sort(sorted.begin(), sorted.end());
  // The index is rounded down: 200 samples give 198, the second largest, while up to 100 samples
  // give the last index and so the maximum. The empty case is caught first, since size() - 1 would
  // wrap around.
  std::printf("list_page_99th_percentile: %.2f ms\n",
              sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)]);
  std::printf("list_page_max: %.2f ms\n", pages.empty() ? 0 : *std::max_element(pages.begin(), pages.end()));
  std::printf("scroll_bar_redraw_median: %.2f ms\n", Median(bars));
  // Divides by the count from the command line, even when an existing library was named, so the
  // two must agree for this figure to mean anything.
  std::printf("list_store_per_document: %.2f bytes\n", indexBytes / documents);
  std::printf("list_text_window: %.0f bytes\n", bufferBytes);
  DestroyWindow(window);
  return 0;
}
