// A page file opened through the interpreter's public interface, drawn
// into a canvas through a cache of three page pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cgmint/cgmapi.h"
#include "cgmint/cgmscan.h"
#include "pagepict/pagepict.h"
#include "tests/pagepict/canvas.h"
#include "tests/src/harness.h"

namespace cgmapitest {

constexpr int kSide = 200;

struct PageFile {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> positions;  // BEGIN PICTURE of each picture
};

// Without WS_VISIBLE the window stays off the screen, and the system's STATIC class needs no
// registration. The caller destroys it.
inline HWND MakeView() {
  return CreateWindowA("STATIC", "", WS_POPUP, 0, 0, kSide, kSide, nullptr, nullptr, GetModuleHandleA(nullptr),
                       nullptr);
}

inline std::string Title(HWND view) {
  char text[128] = {};
  GetWindowTextA(view, text, sizeof text);
  return text;
}

// Pictures count from 1, so out[0] belongs to picture 1; one without a position gives 0.
inline std::vector<uint32_t> Positions(const CgmApiContext& c, int count) {
  std::vector<uint32_t> out;
  for (int k = 1; k <= count; ++k) out.push_back(cgm::picturePosition(c.index, k).value_or(0));
  return out;
}

// A context opened on a page file written into a fresh directory.
class Opened {
 public:
  explicit Opened(const PageFile& file, std::string name = "BOOK.CGM") : dir_(TempDirectory()) {
    path = dir_ + name;
    WriteBytes(path, file.bytes.data(), file.bytes.size());
    view = MakeView();
    context = cgm_CreateContext(nullptr);
  }
  // The cache goes first because cgm_FlushCache still takes the context that the next call frees.
  ~Opened() {
    cgm_FlushCache(static_cast<int>(cache.size()), cache.data(), context);
    cgm_FreeContext(context);
    DestroyWindow(view);
  }
  // Both sizes start at the value of in and are passed by address, so afterwards they hold
  // whatever cgm_OpenFile left there.
  int Open(int16_t in = 678) {
    width = height = in;
    return cgm_OpenFile(nullptr, view, context, &width, &height, path.c_str(), nullptr, nullptr);
  }
  HGLOBAL Draw(int number) {
    return cgm_DrawPicture(number, static_cast<int>(cache.size()), cache.data(), context, canvas.dc(), nullptr,
                           kSide, kSide, Count, kPpScreen, 0);
  }
  // Keeps the slot order, with 0 for an empty slot: picture 2 alone in the first slot gives {2, 0,
  // 0}.
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (HGLOBAL p : cache) out.push_back(p ? PpPictureNumber(p) : 0);
    return out;
  }
  static void Count(int, CgmApiContext*, HGLOBAL*) { ++built; }

  // Shared by all Opened objects and not reset by the constructor, so a test that counts calls
  // must clear it or compare with an earlier value.
  static inline int built = 0;
  std::string dir_;
  std::string path;
  HWND view = nullptr;
  CgmApiContext* context = nullptr;
  int16_t width = 0, height = 0;
  std::vector<HGLOBAL> cache = std::vector<HGLOBAL>(3, nullptr);
  Canvas canvas{kSide, kSide};
};

}  // namespace cgmapitest
