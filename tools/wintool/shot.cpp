#include "tools/wintool/shot.h"

#include <objbase.h>

#include "tools/cgmrender/bitmap.h"
#include "tools/cgmrender/pngfile.h"
#include "tools/wintool/windows.h"

std::string SaveShot(HWND window, const std::string& path) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (window) {
    // Pending paints are drawn first, so that the picture is what the
    // window shows once it has caught up with the last step.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GetWindowRect(window, &area);
  }
  const int width = area.right - area.left, height = area.bottom - area.top;
  Bitmap bitmap(width, height);
  if (!bitmap.ok()) throw StepFailure{"cannot make a bitmap of " + std::to_string(width) + "x" + std::to_string(height)};
  // The screen's device context holds what every window shows, as the user
  // sees it, whichever process drew it.
  HDC screen = GetDC(nullptr);
  BitBlt(bitmap.dc(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string problem = WritePng(bitmap, path);
  CoUninitialize();
  if (!problem.empty()) throw StepFailure{"cannot write " + path + ": " + problem};
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string SavePicture(HENHMETAFILE picture, int width, int height, const std::string& path) {
  Bitmap bitmap(width, height);
  if (!bitmap.ok()) throw StepFailure{"cannot make a bitmap of " + std::to_string(width) + "x" + std::to_string(height)};
  const RECT all{0, 0, width, height};
  PlayEnhMetaFile(bitmap.dc(), picture, &all);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string problem = WritePng(bitmap, path);
  CoUninitialize();
  if (!problem.empty()) throw StepFailure{"cannot write " + path + ": " + problem};
  return std::to_string(width) + "x" + std::to_string(height);
}
