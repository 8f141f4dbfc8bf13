// Verbs about top-level windows: waiting for them, closing them, listing
// them and taking their pictures; and WIN.INI values.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "tools/wintool/describe.h"
#include "tools/wintool/shot.h"
#include "tools/wintool/verbs.h"
#include "tools/wintool/windows.h"

namespace {

constexpr double kDefaultWaitSeconds = 30;

std::string Describe(HWND window) {
  std::string line = Quote(WindowText(window)) + " class=" + ClassName(window) +
                     (IsWindowEnabled(window) ? " enabled" : " disabled");
  if (GetForegroundWindow() == window) line += " foreground";
  RECT r{};
  GetWindowRect(window, &r);
  line += " at=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) +
          "," + std::to_string(r.bottom - r.top);
  if (HWND owner = GetWindow(window, GW_OWNER)) line += " owner=" + Quote(WindowText(owner));
  return line;
}

}  // namespace

int VerbWait(const Args& args) {
  double seconds = args.size() > 1 ? NumberArg(args[1], "seconds") : kDefaultWaitSeconds;
  HWND window = RequireWindow(args[0], seconds);
  std::printf("window %s is up\n", Describe(window).c_str());
  return 0;
}

// A user closes a window with its close box, which the system turns into
// this system command.
int VerbClose(const Args& args) {
  HWND window = RequireWindow(args[0]);
  if (!IsWindowEnabled(window)) throw StepFailure{"window \"" + args[0] + "\" is disabled (a dialog is in front of it)"};
  std::string seen = Describe(window);
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  Settle(window);
  std::printf("closed %s\n", seen.c_str());
  return 0;
}

int VerbCaption(const Args&) {
  for (HWND window : TopLevelWindows()) {
    // Windows of Wine's own desktop have neither caption nor owner and are
    // not the program's.
    if (WindowText(window).empty() && ClassName(window) != "#32770") continue;
    std::printf("%s\n", Describe(window).c_str());
  }
  return 0;
}

int VerbShot(const Args& args) {
  HWND window = args[0].empty() ? nullptr : RequireWindow(args[0]);
  if (window) Settle(window);
  std::string size = SaveShot(window, args[1]);
  std::printf("saved %s (%s) to %s\n", window ? Quote(args[0]).c_str() : "the screen", size.c_str(),
              args[1].c_str());
  return 0;
}

// The colours the user sees in an area of a window's client area, each
// with how many pixels show it, most frequent first.
int VerbColours(const Args& args) {
  HWND window = RequireWindow(args[0]);
  Settle(window);
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const auto x = static_cast<LONG>(NumberArg(args[1], "x")), y = static_cast<LONG>(NumberArg(args[2], "y"));
  const auto width = static_cast<LONG>(NumberArg(args[3], "width")), height = static_cast<LONG>(NumberArg(args[4], "height"));
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) throw StepFailure{"no area of that size"};
  POINT origin{x, y};
  ClientToScreen(window, &origin);
  HDC screen = GetDC(nullptr);
  std::map<COLORREF, int> seen;
  for (LONG row = 0; row < height; ++row)
    for (LONG column = 0; column < width; ++column) {
      const COLORREF colour = GetPixel(screen, origin.x + column, origin.y + row);
      if (colour != CLR_INVALID) ++seen[colour];
    }
  ReleaseDC(nullptr, screen);
  std::vector<std::pair<COLORREF, int>> order(seen.begin(), seen.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [colour, count] : order)
    std::printf("%02x%02x%02x %d\n", GetRValue(colour), GetGValue(colour), GetBValue(colour), count);
  return 0;
}

int VerbProfile(const Args& args) {
  if (!WriteProfileStringA(args[0].c_str(), args[1].c_str(), args[2].c_str()))
    throw StepFailure{"cannot write WIN.INI [" + args[0] + "] " + args[1]};
  std::printf("WIN.INI [%s] %s=%s\n", args[0].c_str(), args[1].c_str(), args[2].c_str());
  return 0;
}

// What the clipboard holds of pictures: the metafile picture's mapping mode
// and size, the enhanced metafile's frame (both in hundredths of a
// millimetre). With a file, the enhanced metafile is played into a white
// bitmap at the screen's resolution and saved as PNG, so that a journey can
// compare it with the area it came from, and saved itself beside it (.emf).
int VerbClipboard(const Args& args) {
  if (!OpenClipboard(nullptr)) throw StepFailure{"the clipboard cannot be opened"};
  struct Closer {
    ~Closer() { CloseClipboard(); }
  } closer;
  bool any = false;
  if (HANDLE data = GetClipboardData(CF_METAFILEPICT)) {
    if (auto* picture = static_cast<METAFILEPICT*>(GlobalLock(data))) {
      std::printf("metafilepict mm=%ld width=%ld height=%ld bytes=%u\n", picture->mm, picture->xExt, picture->yExt,
                  GetMetaFileBitsEx(picture->hMF, 0, nullptr));
      GlobalUnlock(data);
      any = true;
    }
  }
  auto* enhanced = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
  ENHMETAHEADER header{};
  if (enhanced && GetEnhMetaFileHeader(enhanced, sizeof header, &header)) {
    std::printf("enhmetafile frame=%ld,%ld,%ld,%ld records=%lu\n", header.rclFrame.left, header.rclFrame.top,
                header.rclFrame.right, header.rclFrame.bottom, static_cast<unsigned long>(header.nRecords));
    any = true;
  }
  if (!any) throw StepFailure{"the clipboard holds no picture"};
  if (args.empty()) return 0;
  if (!enhanced) throw StepFailure{"the clipboard holds no enhanced metafile"};
  HDC screen = GetDC(nullptr);
  const int perInchX = GetDeviceCaps(screen, LOGPIXELSX), perInchY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  const int width = static_cast<int>((header.rclFrame.right - header.rclFrame.left) * perInchX / 2540 + 1);
  const int height = static_cast<int>((header.rclFrame.bottom - header.rclFrame.top) * perInchY / 2540 + 1);
  const std::string size = SavePicture(enhanced, width, height, args[0]);
  // The picture itself goes beside the PNG, for a closer look at its records.
  const std::string emf = args[0].substr(0, args[0].rfind('.')) + ".emf";
  if (HENHMETAFILE copy = CopyEnhMetaFileA(enhanced, emf.c_str())) DeleteEnhMetaFile(copy);
  std::printf("saved the enhanced metafile (%s) to %s\n", size.c_str(), args[0].c_str());
  return 0;
}
