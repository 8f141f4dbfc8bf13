// Speed of the CGM interpreter on one large page: the display pass (decode
// and build the page picture) and playing the page picture into a
// 1000 x 1300 DIB section on Win32; everywhere the decoder's element walk,
// its parameter reads and the drawing handlers next to a plain copy of the
// same bytes; natively the whole display pass into a page picture, also for
// the large metafiles named on the command line. Prints "name: value unit"
// lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "cgmint/cgmread.h"
#include "cgmint/discardout.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/drawout.h"
#include "tools/cgmwrite/cgmwrite.h"

#ifndef _WIN32
#include <filesystem>
#include <fstream>
#include <string>

#include "cgmint/nativedoc.h"
#endif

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


// The element walk alone: every drawing and attribute element goes to a
// handler that reads nothing.
int16_t WalkOnly(uint32_t, const uint8_t*, cgm::CgmState&, cgm::PassOutput&) { return cgm::kContinue; }

// The walk with every parameter read: the points of the point lists
// through the run reader the drawing handlers use, every other element as
// its 16-bit words. The sum keeps the reads from being optimised away.
int64_t g_readSum = 0;

int16_t ReadPointList(uint32_t length, const uint8_t* params, cgm::CgmState& st, cgm::PassOutput&) {
  cgm::Cursor c(params, length);
  static std::vector<cgm::DevPoint> points(512);  // made once: zeroing it per element would be timed
  cgm::DevRect bounds = cgm::kEmptyBounds;
  for (uint32_t left = cgm::pointsIn(length, st.cur.vdcFormat); left > 0;) {
    const uint32_t n = std::min<uint32_t>(left, 512);
    if (cgm::readPointRun(c, st.cur.vdcFormat, st.map.transform, std::span<cgm::DevPoint>(points.data(), n), bounds) != cgm::kReadOk)
      return cgm::kMalformed;
    left -= n;
  }
  g_readSum += bounds.right + bounds.bottom;
  return cgm::kContinue;
}

int16_t ReadWords(uint32_t length, const uint8_t* params, cgm::CgmState&, cgm::PassOutput&) {
  cgm::Cursor c(params, length);
  for (int16_t v = 0; c.remaining() >= 2 && cgm::readInt16(c, v) == cgm::kReadOk;) g_readSum += v;
  return cgm::kContinue;
}

// The delimiters, descriptors and control elements are the interpreter's
// own, so that precisions and the mapping are those of the metafile; the
// drawing, attribute, escape and external elements get the bench handlers.
struct BenchTables {
  std::array<std::array<cgm::Handler, 64>, 8> handlers{};
  cgm::HandlerTables tables;
  explicit BenchTables(bool read) {
    tables = cgm::descriptorTables();
    for (std::size_t cls = 4; cls < handlers.size(); ++cls) {
      handlers[cls].fill(read ? ReadWords : WalkOnly);
      tables.classes[cls] = std::span<const cgm::Handler>(handlers[cls].data(), cgm::kHandlerCounts[cls]);
    }
    if (read) {
      for (const int id : {1, 2, 3, 7, 8}) handlers[4][static_cast<std::size_t>(id)] = ReadPointList;
    }
  }
};

double PassMs(const std::vector<uint8_t>& page, const cgm::HandlerTables& tables, cgm::PassOutput& out,
              cgm::PassKind kind) {
  return MedianMs(21, [&] {
    cgm::CgmState st;
    st.map.base = kSide;
    st.reset(false);
    cgm::MemorySource source(page);
    cgm::PassConfig cfg{0, cgm::kDisplayBuffer, false, kind};
    if (cgm::runPass(source, cfg, st, out, tables) != 0) std::puts("decode failed");
  });
}

// The walk and the walk with parameter reads over a whole metafile.
void WalkAndRead(const std::string& name, const std::vector<uint8_t>& bytes) {
  const double mb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  const BenchTables walk(false);
  const BenchTables read(true);
  cgm::PassOutput none;
  const double walked = PassMs(bytes, walk.tables, none, cgm::PassKind::Scan);
  const double readAll = PassMs(bytes, read.tables, none, cgm::PassKind::Scan);
  std::printf("%selement walk throughput: %.1f MB/s\n", name.c_str(), mb / (walked / 1000.0));
  std::printf("%sparameter reads throughput: %.1f MB/s\n", name.c_str(), mb / (readAll / 1000.0));
}

void DecoderThroughput(const std::vector<uint8_t>& page) {
  const double mb = static_cast<double>(page.size()) / (1024.0 * 1024.0);
  WalkAndRead("", page);
  cgm::DiscardOutput out;
  const double decode = PassMs(page, cgm::displayTables(), out, cgm::PassKind::Display);
  std::size_t sink = out.bytes;
  std::vector<uint8_t> copy(page.size());
  const double copied = MedianMs(21, [&] {
    std::memcpy(copy.data(), page.data(), page.size());
    sink += copy[static_cast<std::size_t>(sink) % copy.size()];
  });
  std::printf("decoder throughput: %.1f MB/s\n", mb / (decode / 1000.0));
  std::printf("memcpy throughput: %.1f MB/s\n", mb / (copied / 1000.0));
  std::printf("decoder time: %.3f ms\n", decode);
  if (sink == 1 || g_readSum == 1) std::puts("");
}

#ifndef _WIN32
// The native display pass: scan, then build picture 1 into a page picture
// for a 1000 x 1300 device, as cgmrender does before it plays it.
void NativeDisplay(const std::string& name, const std::string& path) {
  cgm::clearLatchedError();
  NativeDocument doc;
  std::string error;
  const auto opening = std::chrono::steady_clock::now();
  if (!doc.Open(path, error) || doc.pictureCount() < 1) {
    std::printf("%s: not drawn (%s)\n", name.c_str(), error.empty() ? "no picture" : error.c_str());
    return;
  }
  const double scan =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opening).count();
  doc.SetScale(1000, 1300);
  std::size_t records = 0;
  const double build = MedianMs(5, [&] {
    std::unique_ptr<PpBuffer> picture = doc.Build(1, 1000, 1300);
    records = picture ? picture->bytes().size() : 0;
  });
  std::printf("%s open and scan: %.3f ms\n", name.c_str(), scan);
  std::printf("%s display pass: %.3f ms\n", name.c_str(), build);
  std::printf("%s page picture: %zu bytes\n", name.c_str(), records);
}

void NativeDisplayOfPage(const std::vector<uint8_t>& page) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "cgmbench-page.cgm";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(page.data()),
                                              static_cast<std::streamsize>(page.size()));
  NativeDisplay("10000-element page native", path.string());
  std::filesystem::remove(path);
}
#endif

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

int main(int argc, char** argv) {
  int elements = 0;
  uint32_t position = 0;
  const std::vector<uint8_t> page = LargePage(&elements, &position);
  std::printf("page elements: %d elements\n", elements);
  std::printf("page bytes: %zu bytes\n", page.size());
  DecoderThroughput(page);
#ifdef _WIN32
  DisplayAndPlay(page, position);
  (void)argc;
  (void)argv;
#else
  NativeDisplayOfPage(page);
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path file(argv[i]);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WalkAndRead(file.filename().string() + " ", bytes);
    NativeDisplay(file.filename().string(), file.string());
  }
#endif
  return 0;
}
