// Speed of the CGM interpreter on one large page: the display pass (decode
// and build the page picture) and playing the page picture into a
// 1000 x 1300 DIB section on Win32, and everywhere the decoder's throughput
// next to a plain copy of the same bytes. Prints "name: value unit" lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "cgmint/drawhandlers.h"
#include "cgmint/discardout.h"
#include "cgmint/drawout.h"
#include "tools/cgmwrite/cgmwrite.h"

#ifdef _WIN32
#include <windows.h>

#include "cgmint/cgmdisp.h"
#include "cgmint/cgmtext.h"
#include "pagepict/pagepict.h"
#include "pagepict/ppplay.h"
#include "pagepict/ppstore.h"
#endif

namespace {

constexpr int kSide = 1300;

// A drawing-heavy page of more than 10,000 elements: rules, boxes, filled
// polygons, circles and arcs, with the attribute changes between them.
std::vector<uint8_t> LargePage(int* elements, uint32_t* picture) {
  cgmw::Writer w;
  w.beginMetafile("BENCH");
  w.metafileVersion(1);
  *picture = static_cast<uint32_t>(w.size());
  w.beginPicture("page");
  w.vdcExtent({0, 0}, {13000, 13000});
  w.lineWidthSpecificationMode(0);
  w.edgeWidthSpecificationMode(0);
  w.beginPictureBody();
  int n = 0;
  for (int i = 0; n < 10000; ++i) {
    const int x = (i * 97) % 12000;
    const int y = (i * 53) % 12000;
    w.lineColour(cgmw::Colour::index(static_cast<uint32_t>(2 + i % 6)));
    w.lineWidth(10 + 10 * (i % 3));
    w.polyline({{x, y}, {x + 800, y}});
    w.polyline({{x, y}, {x + 300, y + 200}, {x + 600, y}, {x + 900, y + 200}});
    w.interiorStyle(static_cast<int16_t>(i % 2));
    w.fillColour(cgmw::Colour::index(static_cast<uint32_t>(2 + i % 4)));
    w.edgeVisibility(static_cast<int16_t>(i % 3 == 0));
    w.rectangle({x, y}, {x + 400, y + 250});
    w.polygon({{x, y}, {x + 500, y + 10}, {x + 520, y + 400}, {x + 20, y + 380}, {x + 250, y + 200}});
    w.polygon({{x, y}, {x + 400, y}, {x + 400, y + 10}, {x, y + 10}});  // a thin bar
    w.circle({x + 200, y + 200}, 150);
    w.circularArcCentre({x, y}, {100, 0}, {0, 100}, 300);
    n += 13;
  }
  w.endPicture();
  w.endMetafile();
  *elements = n;
  return w.take();
}

double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}


void DecoderThroughput(const std::vector<uint8_t>& page) {
  const double mb = static_cast<double>(page.size()) / (1024.0 * 1024.0);
  std::size_t sink = 0;
  const double decode = MedianMs(21, [&] {
    cgm::CgmState st;
    st.map.base = kSide;
    st.reset(false);
    cgm::MemorySource source(page);
    cgm::DiscardOutput out;
    cgm::PassConfig cfg{0, cgm::kDisplayBuffer, false, cgm::PassKind::Display};
    if (cgm::runPass(source, cfg, st, out, cgm::displayTables()) != 0) std::puts("decode failed");
    sink += out.bytes;
  });
  std::vector<uint8_t> copy(page.size());
  const double copied = MedianMs(21, [&] {
    std::memcpy(copy.data(), page.data(), page.size());
    sink += copy[static_cast<std::size_t>(sink) % copy.size()];
  });
  std::printf("decoder throughput: %.1f MB/s\n", mb / (decode / 1000.0));
  std::printf("memcpy throughput: %.1f MB/s\n", mb / (copied / 1000.0));
  std::printf("decoder time: %.3f ms\n", decode);
  if (sink == 1) std::puts("");
}

#ifdef _WIN32
void DisplayAndPlay(const std::vector<uint8_t>& page, uint32_t position) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 1000;
  info.bmiHeader.biHeight = -1300;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);

  CgmContext context;
  context.state.map.base = kSide;
  context.state.reset(false);
  context.state.state = cgm::MfState::Description;
  // The display pass starts at BEGIN PICTURE, as the picture index says.
  HGLOBAL picture = nullptr;
  const double display = MedianMs(21, [&] {
    if (picture) PpFreePicture(picture, kPpScreen);
    cgm::MemorySource source(page);
    picture = CgmDisplayPicture(context, source, position, 1, dc, kPpScreen);
  });
  if (!picture) {
    std::puts("display pass failed");
    return;
  }
  const RECT clip = {0, 0, 1000, 1300};
  const PpPlayTarget target = {dc, kPpScreen, -1, &context.bundles};
  const double play = MedianMs(21, [&] {
    PpPlay(target, picture, clip, CgmPlayerTable());
    GdiFlush();
  });
  PpHeader header;
  PpReadHeader(picture, header);
  std::printf("page picture size: %u bytes\n",
              static_cast<unsigned>(header.used[0] + header.used[1] + header.used[2] + header.used[3]));
  std::printf("display pass: %.3f ms\n", display);
  std::printf("play into 1000x1300 DIB: %.3f ms\n", play);
  PpFreePicture(picture, kPpScreen);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}
#endif

}  // namespace

int main() {
  int elements = 0;
  uint32_t position = 0;
  const std::vector<uint8_t> page = LargePage(&elements, &position);
  std::printf("page elements: %d elements\n", elements);
  std::printf("page bytes: %zu bytes\n", page.size());
  DecoderThroughput(page);
#ifdef _WIN32
  DisplayAndPlay(page, position);
#endif
  return 0;
}
