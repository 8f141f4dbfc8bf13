// cgmrender as a user runs it: a separate process with its exit status, its
// output and the PNG files it writes, over a generated page file and over the
// shared corpus, where every file must be drawn or refused, never anything
// else.
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cgmrender/book.h"
#include "tests/cgmrender/textfile.h"
#include "tools/cgmwrite/cgmwrite.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kTimeoutMs = 30000;
constexpr DWORD kHung = 0xFFFFFFFF;

// The program beside this test's build directory.
std::string ToolPath() {
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, sizeof module);
  const fs::path tool = fs::path(module).parent_path() / "../../tools/cgmrender/cgmrender.exe";
  return fs::weakly_canonical(tool).make_preferred().string();
}

// A new directory for one test's files, with a trailing backslash.
std::string NewTempDirectory() {
  static int made = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("cgmrender-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
  fs::create_directories(dir);
  return dir.string() + "\\";
}

// The text of a file, with the carriage returns of Windows line ends
// dropped.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::erase(text, '\r');
  return text;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ToolRun {
  DWORD status = kHung;
  std::string out, err;
};

HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
}

// Runs cgmrender with `args`; a process still running after the timeout is
// ended and reported as hung. A process the system could not start (Wine on
// a loaded machine has refused now and then) is tried again, and reported
// with the system's error when it never starts.
ToolRun RunTool(const std::string& args, const std::string& scratch) {
  const std::string outPath = scratch + "stdout.txt", errPath = scratch + "stderr.txt";
  const std::string tool = ToolPath();
  ToolRun run;
  DWORD startError = 0;
  bool hung = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) Sleep(500);
    HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string command = "\"" + tool + "\" " + args;
    PROCESS_INFORMATION info{};
    const bool started = CreateProcessA(tool.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &info);
    startError = started ? 0 : GetLastError();
    if (started) {
      if (WaitForSingleObject(info.hProcess, kTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &run.status);
      } else {
        TerminateProcess(info.hProcess, kHung);
        WaitForSingleObject(info.hProcess, INFINITE);
        hung = true;
      }
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    if (started) break;
  }
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  if (startError != 0) run.err = "cgmrender did not start: system error " + std::to_string(startError);
  if (hung) run.err += "\n(still running after the timeout; ended)";
  return run;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// What a PNG file holds, read back through the imaging component.
struct Png {
  bool valid = false;  // a PNG without an alpha channel, fully decoded
  UINT width = 0, height = 0;
  // Every pixel has the colour of the first one or the light grey that
  // the screen shows beside a picture smaller than the page.
  bool blank = true;
  uint32_t first = 0;  // the top left pixel, 0xRRGGBB
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

constexpr uint32_t kBesideThePicture = 0xC0C0C0;

// GDI leaves the fourth byte of every pixel at 0: read as alpha, it would
// make the whole picture transparent.
bool HasAlpha(const WICPixelFormatGUID& format) {
  return format == GUID_WICPixelFormat32bppBGRA || format == GUID_WICPixelFormat32bppRGBA ||
         format == GUID_WICPixelFormat64bppRGBA || format == GUID_WICPixelFormat32bppPBGRA;
}

Png ReadPng(const std::string& path) {
  Png png;
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory)))) {
    return png;
  }
  const std::wstring wide = fs::path(path).wstring();
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  GUID container{};
  WICPixelFormatGUID format{};
  if (SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetContainerFormat(&container)) && container == GUID_ContainerFormatPng &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&png.width, &png.height)) &&
      SUCCEEDED(frame->GetPixelFormat(&format)) && !HasAlpha(format) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                      WICBitmapPaletteTypeCustom))) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(png.width) * png.height);
    png.valid = SUCCEEDED(converter->CopyPixels(nullptr, png.width * 4, static_cast<UINT>(pixels.size() * 4),
                                                reinterpret_cast<BYTE*>(pixels.data())));
    if (!pixels.empty()) png.first = pixels[0] & 0xFFFFFF;
    for (uint32_t& p : pixels) {
      p &= 0xFFFFFF;
      png.blank = png.blank && (p == (pixels[0] & 0xFFFFFF) || p == kBesideThePicture);
    }
    png.pixels = std::move(pixels);
  }
  if (converter) converter->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  factory->Release();
  return png;
}

// The first line of --list: "FILE: N pictures, page W x H pixels, ...",
// then a line of column names and one row per picture.
struct Listing {
  int pictures = 0, width = 0, height = 0;
  std::vector<std::string> rows;  // "n position bytes"
};

Listing ParseListing(const std::string& text) {
  Listing l;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  const std::size_t count = line.rfind(": ", line.find(" picture"));
  const std::size_t page = line.find(", page ");
  if (count != std::string::npos && page != std::string::npos) {
    std::sscanf(line.c_str() + count, ": %d", &l.pictures);
    std::sscanf(line.c_str() + page, ", page %d x %d", &l.width, &l.height);
  }
  std::getline(in, line);
  while (std::getline(in, line)) l.rows.push_back(line);
  return l;
}

class CgmRender : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    CoUninitialize();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string dir = NewTempDirectory();
};

TEST_F(CgmRender, ListsThePicturesWithTheirPositionsAndLengths) {
  const Book book = MakeBook();
  const std::string file = dir + "book.cgm";
  WriteBytes(file, book.bytes);
  const ToolRun run = RunTool("--list " + Quoted(file), dir);
  ASSERT_EQ(run.status, 0u) << run.err;
  const Listing l = ParseListing(run.out);
  EXPECT_EQ(l.pictures, 3);
  EXPECT_GT(l.width, 0);
  EXPECT_EQ(l.width, l.height) << "a square extent gives a square page";
  EXPECT_NE(run.out.find("\"RENDER BOOK\""), std::string::npos) << run.out;
  ASSERT_EQ(l.rows.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    const uint32_t end = k + 1 < 3 ? book.positions[k + 1] : static_cast<uint32_t>(book.bytes.size());
    const std::string expected = std::to_string(k + 1) + " " + std::to_string(book.positions[k]) + " " +
                                 std::to_string(end - book.positions[k]);
    EXPECT_EQ(l.rows[k], expected);
  }
}

TEST_F(CgmRender, DrawsThePicturesAskedForAtTheSizeAskedFor) {
  const std::string file = dir + "book.cgm";
  WriteBytes(file, MakeBook().bytes);
  const Listing page = ParseListing(RunTool("--list " + Quoted(file), dir).out);
  ASSERT_GT(page.width, 0);
  struct Case {
    const char* options;
    std::vector<int> pictures;
    UINT width, height;
  };
  const auto half = static_cast<UINT>(std::lround(page.width / 2.0));
  const Case cases[] = {
      {"", {1, 2, 3}, static_cast<UINT>(page.width), static_cast<UINT>(page.height)},
      {"--picture 2 --width 300", {2}, 300, 300},
      {"--zoom 50", {1, 2, 3}, half, half},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string out = dir + "case" + std::to_string(++n);
    const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(out) + " " + c.options, dir);
    ASSERT_EQ(run.status, 0u) << run.err;
    for (int k = 1; k <= 3; ++k) {
      const std::string png = out + "-" + std::to_string(k) + ".png";
      const bool wanted = std::find(c.pictures.begin(), c.pictures.end(), k) != c.pictures.end();
      ASSERT_EQ(fs::exists(png), wanted) << png;
      if (!wanted) continue;
      const Png p = ReadPng(png);
      EXPECT_TRUE(p.valid) << png;
      EXPECT_EQ(p.width, c.width);
      EXPECT_EQ(p.height, c.height);
      EXPECT_FALSE(p.blank) << "the rectangle and the line are drawn";
    }
  }
}

TEST_F(CgmRender, DrawsManyFilesIntoADirectoryInOneRun) {
  WriteBytes(dir + "first.cgm", MakeBook().bytes);
  WriteBytes(dir + "second.book.cgm", MakeBook().bytes);
  const std::string text = "BEGMF 'clear';\nENDMF;\n";
  WriteBytes(dir + "clear.cgm", std::vector<uint8_t>(text.begin(), text.end()));
  const std::string out = dir + "pages";
  fs::create_directory(out);
  // A refused file among drawn ones gives the refusal's status; the others
  // are drawn all the same.
  const ToolRun run = RunTool(Quoted(dir + "first.cgm") + " " + Quoted(dir + "clear.cgm") + " " +
                                  Quoted(dir + "second.book.cgm") + " --outdir " + Quoted(out) + " --width 100",
                              dir);
  EXPECT_EQ(run.status, 2u) << run.err;
  EXPECT_NE(run.err.find("clear.cgm"), std::string::npos) << run.err;
  for (const char* name : {"first-1.png", "first-3.png", "second.book-2.png"}) {
    SCOPED_TRACE(name);
    const Png p = ReadPng(out + "\\" + name);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.width, 100u);
  }
  EXPECT_EQ(RunTool(Quoted(dir + "first.cgm") + " --outdir " + Quoted(out) + " --picture 1", dir).status, 1u);
}

TEST_F(CgmRender, DumpsOneLinePerPagePictureRecord) {
  const std::string file = dir + "book.cgm";
  WriteBytes(file, MakeBook().bytes);
  const ToolRun run = RunTool("--dump " + Quoted(file) + " --picture 2", dir);
  ASSERT_EQ(run.status, 0u) << run.err;
  std::istringstream in(run.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines.front().rfind("0 header slot=0 rect=0,0,", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find(" picture=2 background=#ffffff"), std::string::npos) << lines.front();
  EXPECT_EQ(lines.back().rfind(std::to_string(lines.size() - 1) + " end ", 0), 0u) << lines.back();
  bool polyline = false, rectangle = false;
  for (const std::string& line : lines) {
    polyline = polyline ||
               (line.find(" polyline ") != std::string::npos && line.find(" points=3 ") != std::string::npos);
    rectangle = rectangle || line.find(" rectangle-filled ") != std::string::npos;
    // Text records print their characters once the display pass writes them.
    if (line.find(" text slot=") != std::string::npos) {
      EXPECT_NE(line.find("text=\"Page two\""), std::string::npos) << line;
    }
  }
  EXPECT_TRUE(polyline) << run.out;
  EXPECT_TRUE(rectangle) << run.out;
}

TEST_F(CgmRender, RefusesAndFailsWithTheirOwnStatusAndAMessage) {
  const std::string book = dir + "book.cgm";
  WriteBytes(book, MakeBook().bytes);
  const std::string clearText = dir + "clear.cgm";
  const std::string text = "BEGMF 'clear';\nMFVERSION 1;\nENDMF;\n";
  WriteBytes(clearText, std::vector<uint8_t>(text.begin(), text.end()));
  // VDC TYPE 2 is neither integer nor real.
  const std::string badVdc = dir + "badvdc.cgm";
  cgmw::Writer w;
  w.beginMetafile("BADVDC");
  w.vdcType(2);
  w.beginPicture("P1");
  w.beginPictureBody();
  w.endPicture();
  w.endMetafile();
  WriteBytes(badVdc, w.take());
  const std::string empty = dir + "empty.cgm";
  WriteBytes(empty, {});

  struct Case {
    std::string args;
    DWORD status;
    std::string message;  // a part of stderr
  };
  const Case cases[] = {
      {Quoted(clearText) + " -o " + Quoted(dir + "x"), 2, "not a binary metafile"},
      {Quoted(empty) + " -o " + Quoted(dir + "x"), 2, "not a binary metafile"},
      {Quoted(badVdc) + " -o " + Quoted(dir + "x"), 2, "no picture the interpreter can read"},
      {Quoted(dir + "missing.cgm") + " -o " + Quoted(dir + "x"), 1, "cannot open"},
      {Quoted(book) + " -o " + Quoted(dir + "no\\such\\dir\\x"), 1, "no\\such\\dir\\x-1.png"},
      {Quoted(book) + " -o " + Quoted(dir + "x") + " --picture 4", 1, "no picture 4"},
      {Quoted(book) + " --width 10 --zoom 10 -o x", 1, "exclude each other"},
      {"--dump " + Quoted(book), 1, "needs --picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = RunTool(c.args, dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// A picture that leaves elements out is still drawn, with status 3; with
// --warnings each such picture names them with their counts. A colour cell
// array comes out in its colour.
TEST_F(CgmRender, DrawnPicturesThatLeaveElementsOutExitWithThree) {
  cgmw::Writer w;
  w.beginMetafile("PARTIAL");
  w.metafileVersion(1);
  w.beginPicture("P1");
  w.vdcExtent({0, 0}, {100, 100});
  w.beginPictureBody();
  const std::vector<cgmw::Point> one = {{5, 5}};
  w.generalizedDrawingPrimitive(7, one, "");
  w.generalizedDrawingPrimitive(7, one, "");
  w.colourSelectionMode(1);
  w.cellArray({0, 0}, {50, 100}, {50, 0}, 1, 1, 8, 1, std::vector<uint8_t>{255, 0, 0, 0});
  w.endPicture();
  w.beginPicture("P2");
  w.vdcExtent({0, 0}, {100, 100});
  w.beginPictureBody();
  w.endPicture();
  w.endMetafile();
  const std::string file = dir + "partial.cgm";
  WriteBytes(file, w.take());
  const ToolRun quiet = RunTool(Quoted(file) + " -o " + Quoted(dir + "p"), dir);
  EXPECT_EQ(quiet.status, 3u);
  EXPECT_EQ(quiet.err, "");
  const Png drawn = ReadPng(dir + "p-1.png");
  ASSERT_TRUE(drawn.valid);
  EXPECT_FALSE(drawn.blank);
  EXPECT_EQ(drawn.first, 0xFF0000u);
  const ToolRun told = RunTool(Quoted(file) + " -o " + Quoted(dir + "p") + " --warnings", dir);
  EXPECT_EQ(told.status, 3u);
  EXPECT_NE(told.err.find("picture 1 left out GENERALIZED DRAWING PRIMITIVE x2"), std::string::npos) << told.err;
  EXPECT_EQ(told.err.find("picture 2"), std::string::npos) << told.err;
  const ToolRun second = RunTool(Quoted(file) + " -o " + Quoted(dir + "p") + " --picture 2 --warnings", dir);
  EXPECT_EQ(second.status, 0u);
}

// Tiles decoded by Windows Imaging Component (a PNG, and CCITT T.4 data
// through its TIFF decoder) and a pattern interior through a GDI pattern
// brush, each covering its picture: the first pixel shows each was drawn.
TEST_F(CgmRender, DrawsImageTilesAndPatternInteriors) {
  const std::vector<uint8_t> png = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00,
      0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0xF8, 0xCF, 0x00, 0x42, 0x10, 0x0A, 0x00, 0x1B, 0xF2,
      0x03, 0xFD, 0x6D, 0x54, 0xB8, 0xC7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  // Two rows of an end of line, white 0, black 4, white 4.
  const std::vector<uint8_t> t4 = {0x00, 0x13, 0x57, 0x60, 0x02, 0x6A, 0xEC};
  cgmw::Writer w;
  w.beginMetafile("TILES").metafileVersion(3);
  const auto picture = [&](const char* name, int cellsX, int cellsY) {
    w.beginPicture(name).vdcExtent({0, 0}, {100, 100}).beginPictureBody();
    cgmw::TileArray array;
    array.position = {0, 100};
    array.cellsPerTile[0] = cellsX;
    array.cellsPerTile[1] = cellsY;
    array.cellSize[0] = 100.0 / cellsX;
    array.cellSize[1] = 100.0 / cellsY;
    w.beginTileArray(array);
  };
  picture("PNG", 2, 2);
  w.tile(9, 0, 8, {}, png).endTileArray().endPicture();
  picture("CCITT", 8, 2);
  w.bitonalTile(3, 0, cgmw::Colour::index(0), cgmw::Colour::index(2), {}, t4).endTileArray().endPicture();
  w.beginPicture("PATTERN").vdcExtent({0, 0}, {100, 100}).beginPictureBody();
  const cgmw::Colour cells[] = {cgmw::Colour::index(2), cgmw::Colour::index(3), cgmw::Colour::index(3),
                                cgmw::Colour::index(2)};
  w.patternTable(1, 2, 2, 0, cells).patternSize(0, 10, 10, 0).interiorStyle(2).patternIndex(1);
  w.rectangle({0, 0}, {100, 100}).endPicture();
  w.endMetafile();
  const std::string file = dir + "tiles.cgm";
  WriteBytes(file, w.take());
  const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "t") + " --width 100 --warnings", dir);
  EXPECT_EQ(run.status, 0u) << run.err;
  const uint32_t expected[] = {0x00FF00, 0xFF0000, 0xFF0000};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const Png p = ReadPng(dir + "t-" + std::to_string(n) + ".png");
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.first, expected[n - 1]);
  }
}

// The box of a picture's dark pixels (inclusive), and the leftmost dark
// pixel of its top and bottom rows.
struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;
  int topLeft = -1, bottomLeft = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Ink InkOf(const Png& png) {
  const int w = static_cast<int>(png.width), h = static_cast<int>(png.height);
  const auto dark = [&](int x, int y) {
    const uint32_t p = png.pixels[static_cast<std::size_t>(y) * png.width + static_cast<std::size_t>(x)];
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80;
  };
  Ink ink{w, h, -1, -1};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (dark(x, y)) ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
  }
  const auto leftAt = [&](int y) {
    for (int x = 0; x < w; ++x) {
      if (dark(x, y)) return x;
    }
    return -1;
  };
  if (ink.bottom >= 0) {
    ink.topLeft = leftAt(ink.top + 2);
    ink.bottomLeft = leftAt(ink.bottom - 2);
  }
  return ink;
}

// The device context draws glyph runs through its world transform: letters
// stretch with the expansion factor, stack for a path down and slant with
// the up vector, and UTF-8 and UTF-16 strings draw the same letters.
TEST_F(CgmRender, DrawsGlyphRunsStretchedStackedSlantedAndInUnicode) {
  const std::string file = dir + "text.cgm";
  WriteBytes(file, MakeTextFile());
  const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "t") + " --width 500", dir);
  ASSERT_EQ(run.status, 0u) << run.err;
  std::vector<Png> pictures(kTextPictures + 1);
  std::vector<Ink> inks(kTextPictures + 1);
  for (int n = 1; n <= kTextPictures; ++n) {
    pictures[n] = ReadPng(dir + "t-" + std::to_string(n) + ".png");
    ASSERT_TRUE(pictures[n].valid);
    inks[n] = InkOf(pictures[n]);
    ASSERT_GT(inks[n].width(), 0) << "picture " << n;
  }
  EXPECT_NEAR(inks[kExpandedText].height(), inks[kPlainText].height(), 2);
  EXPECT_NEAR(inks[kExpandedText].width(), 2 * inks[kPlainText].width(), 6);
  EXPECT_GT(inks[kTextDown].height(), 200);
  EXPECT_LT(inks[kTextDown].width(), inks[kPlainText].width() / 2);
  EXPECT_NEAR((inks[kTextDown].left + inks[kTextDown].right) / 2, 250, 3);
  const Ink& slant = inks[kSlantedText];
  EXPECT_NEAR(slant.topLeft - slant.bottomLeft, (slant.height() - 4) / 2, 4);
  EXPECT_EQ(pictures[kUtf8Text].pixels, pictures[kUtf16Text].pixels);
  EXPECT_NEAR(inks[kUtf8Text].height(), 100, 3);
}

// Every corpus file is drawn (a valid PNG of the page size per picture) or
// refused with status 2 and a message naming it, whole or for the pictures
// the interpreter cannot build; nothing else, and never a crash or a hang.
TEST_F(CgmRender, EveryCorpusFileIsDrawnOrRefused) {
  std::error_code ec;
  if (!fs::is_directory(BRISEL_CORPUS_DIR, ec)) GTEST_SKIP() << "no corpus at " << BRISEL_CORPUS_DIR;
  int drawn = 0, partly = 0, refused = 0, pngs = 0, inked = 0, index = 0, warned = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(BRISEL_CORPUS_DIR, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string file = e.path().string();
    SCOPED_TRACE(file);
    const ToolRun list = RunTool("--list " + Quoted(file), dir);
    ASSERT_TRUE(list.status == 0 || list.status == 2) << list.status << " " << list.err;
    if (list.status == 2) {
      EXPECT_NE(list.err.find(file), std::string::npos) << "the message names the file: " << list.err;
      ++refused;
      continue;
    }
    const Listing l = ParseListing(list.out);
    ASSERT_GT(l.pictures, 0) << list.out;
    const std::string out = dir + "corpus" + std::to_string(++index);
    const ToolRun render = RunTool(Quoted(file) + " -o " + Quoted(out), dir);
    ASSERT_TRUE(render.status == 0 || render.status == 2 || render.status == 3) << render.status << " " << render.err;
    if (render.status == 3) ++warned;
    if (render.status == 2) {
      EXPECT_NE(render.err.find(file), std::string::npos) << render.err;
    }
    for (int k = 1; k <= l.pictures; ++k) {
      const std::string png = out + "-" + std::to_string(k) + ".png";
      // Only a refused picture may be missing.
      if (render.status == 2 && !fs::exists(png)) continue;
      const Png p = ReadPng(png);
      EXPECT_TRUE(p.valid) << png;
      EXPECT_EQ(p.width, static_cast<UINT>(l.width)) << png;
      EXPECT_EQ(p.height, static_cast<UINT>(l.height)) << png;
      ++pngs;
      if (!p.blank) ++inked;
      DeleteFileA(png.c_str());
    }
    ++(render.status == 2 ? partly : drawn);
  }
  std::printf("corpus: %d files drawn (%d of them leaving elements out), %d partly refused, %d refused; "
              "%d pictures drawn, %d not blank\n",
              drawn, warned, partly, refused, pngs, inked);
  EXPECT_GT(drawn, 0);
  EXPECT_GT(inked, 0);
}

}  // namespace
