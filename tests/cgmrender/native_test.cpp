// The native cgmrender as a user runs it: a separate process with its exit
// status and output, drawing generated page files into PNG, PDF and SVG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cgmrender/book.h"
#include "tests/cgmrender/textfile.h"
#include "tools/cgmwrite/cgmwrite.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command line with its output in files of `dir`.
ToolRun RunCommand(const std::string& command, const std::string& dir) {
  const std::string out = dir + "/stdout", err = dir + "/stderr";
  const int raw = std::system((command + " >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

ToolRun RunTool(const std::string& args, const std::string& dir) {
  return RunCommand(Quoted(CGMRENDER_PATH) + " " + args, dir);
}

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The pixels of a PNG file as 0xRRGGBB; empty when it is no PNG.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  // Pixels within `tolerance` of `colour` in each channel.
  int Count(uint32_t colour, int tolerance = 40) const {
    int n = 0;
    for (const uint32_t p : rgb) {
      bool near = true;
      for (int shift = 0; shift < 24; shift += 8)
        near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) <=
                           tolerance;
      n += near;
    }
    return n;
  }
};

Pixels ReadPng(const std::string& path) {
  Pixels px;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    px.width = cairo_image_surface_get_width(s);
    px.height = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < px.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < px.width; ++x) px.rgb.push_back(row[x] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(s);
  return px;
}

class NativeRender : public testing::Test {
 protected:
  void SetUp() override {
    dir = (fs::temp_directory_path() / ("cgmrender-native-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    fs::create_directories(dir);
    book = dir + "/book.cgm";
    WriteBytes(book, MakeBook().bytes);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Draws the one picture of `w`'s metafile at `width` pixels; no pixels
  // (and a failure) when it is not drawn whole.
  Pixels DrawnPicture(cgmw::Writer& w, const std::string& name, int width, const std::string& options = "") {
    const std::string file = dir + "/" + name + ".cgm";
    WriteBytes(file, w.take());
    const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "/" + name) + " --width " +
                                    std::to_string(width) + " " + options,
                                dir);
    if (run.status != 0) {
      ADD_FAILURE() << name << ": status " << run.status << " " << run.err;
      return {};
    }
    return ReadPng(dir + "/" + name + "-1.png");
  }
  std::string dir, book;
};

// One element per picture, each in its own colour, so that a picture's
// PNG shows whether its record kind was drawn at all.
struct ElementCase {
  const char* name;
  const char* record;  // what --dump prints for it
  uint32_t colour;     // 0xRRGGBB
  std::function<void(cgmw::Writer&, const cgmw::Colour&)> draw;
};

const std::vector<ElementCase>& ElementCases() {
  using cgmw::Colour;
  static const std::vector<ElementCase> cases = {
      {"dashed polyline", " polyline ", 0xFF0000,
       [](cgmw::Writer& w, const Colour& c) {
         w.lineColour(c).lineType(2).lineWidthScaled(1);
         w.polyline({{100, 100}, {900, 900}, {900, 100}});
       }},
      {"hatched polygon", " polygon ", 0x0000FF,
       [](cgmw::Writer& w, const Colour& c) {
         w.interiorStyle(3).hatchIndex(4).fillColour(c);
         w.polygon({{100, 100}, {900, 150}, {500, 900}});
       }},
      {"filled circle", " circle-filled ", 0x00A000,
       [](cgmw::Writer& w, const Colour& c) {
         w.interiorStyle(1).fillColour(c);
         w.circle({500, 500}, 300);
       }},
      {"ellipse outline", " ellipse-outline ", 0xC000C0,
       [](cgmw::Writer& w, const Colour& c) {
         w.interiorStyle(0).edgeVisibility(1).edgeColour(c).edgeWidthScaled(4);
         w.ellipse({500, 500}, {900, 500}, {500, 700});
       }},
      {"arc", " arc ", 0xFF8000,
       [](cgmw::Writer& w, const Colour& c) {
         w.lineColour(c).lineWidthScaled(4);
         w.circularArcCentre({500, 500}, {1, 0}, {0, 1}, 300);
       }},
      {"pie", " closed-arc-filled ", 0x008080,
       [](cgmw::Writer& w, const Colour& c) {
         w.interiorStyle(1).fillColour(c);
         w.circularArcCentreClose({500, 500}, {1, 0}, {-1, 1}, 300, 0);
       }},
      {"markers", " polymarker ", 0x804000,
       [](cgmw::Writer& w, const Colour& c) {
         w.markerColour(c).markerType(1).markerSizeScaled(8);
         const cgmw::Point at[] = {{200, 200}, {500, 500}, {800, 800}};
         w.polymarker(at);
       }},
      {"cell array", " cell-array ", 0x000000,
       [](cgmw::Writer& w, const Colour&) {
         // Direct colour, 8 bits a component: a black and white checkerboard.
         std::vector<uint8_t> cells;
         for (int y = 0; y < 4; ++y) {
           for (int x = 0; x < 4; ++x) cells.insert(cells.end(), 3, (x + y) % 2 ? 0xFF : 0x00);
         }
         w.cellArray({100, 900}, {900, 100}, {900, 900}, 4, 4, 8, 1, cells);
       }},
      {"rotated text", " rotated-text ", 0xFF0000,
       [](cgmw::Writer& w, const Colour& c) {
         w.textColour(c).characterHeight(120).characterOrientation(-1, 0, 0, 1);
         w.text({500, 200}, true, "Turned");
       }},
  };
  return cases;
}

std::vector<uint8_t> ElementsFile() {
  cgmw::Writer w;
  w.beginMetafile("ELEMENTS");
  w.metafileVersion(1);
  for (const ElementCase& e : ElementCases()) {
    w.beginPicture(e.name);
    w.vdcExtent({0, 0}, {1000, 1000});
    w.colourSelectionMode(1);
    w.backgroundColour({255, 255, 255});
    w.beginPictureBody();
    e.draw(w, cgmw::Colour::direct({e.colour >> 16, (e.colour >> 8) & 0xFF, e.colour & 0xFF}));
    w.endPicture();
  }
  w.endMetafile();
  return w.take();
}

TEST_F(NativeRender, EachRecordKindDrawsInItsColour) {
  const std::string file = dir + "/elements.cgm";
  WriteBytes(file, ElementsFile());
  const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "/e") + " --width 400 --warnings", dir);
  ASSERT_EQ(run.status, 0) << run.err;
  int n = 0;
  for (const ElementCase& e : ElementCases()) {
    SCOPED_TRACE(e.name);
    ++n;
    const Pixels px = ReadPng(dir + "/e-" + std::to_string(n) + ".png");
    ASSERT_EQ(px.width, 400);
    EXPECT_GT(px.Count(e.colour), 10) << "the element is drawn in its colour";
    EXPECT_GT(px.Count(0xFFFFFF, 0), px.width * px.height / 4) << "on the white background";
    const ToolRun dump = RunTool("--dump " + Quoted(file) + " --picture " + std::to_string(n), dir);
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find(e.record), std::string::npos) << dump.out;
  }
}

// The rows and columns that hold ink (pixels darker than mid grey).
struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when there is none
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

Ink InkOf(const Pixels& px) {
  Ink ink{px.width, px.height, -1, -1};
  for (int y = 0; y < px.height; ++y) {
    for (int x = 0; x < px.width; ++x) {
      const uint32_t p = px.rgb[static_cast<std::size_t>(y * px.width + x)];
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 3 * 0x80) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
  }
  return ink;
}

// Another producer's metafile: one picture per font of its FONT LIST, each a
// capital H of CHARACTER HEIGHT 200 on a 1000-unit square.
const char* const kCapFonts[] = {"Helvetica", "Times-Roman", "Courier", "HelveticaOblique", "Hershey Simplex"};

std::vector<uint8_t> CapHeightFile() {
  cgmw::Writer w;
  w.beginMetafile("CAPS");
  w.metafileVersion(1);
  std::vector<std::string> fonts(std::begin(kCapFonts), std::end(kCapFonts));
  w.fontList(fonts);
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    w.beginPicture(fonts[i]);
    w.vdcExtent({0, 0}, {1000, 1000});
    w.beginPictureBody();
    w.textFontIndex(static_cast<int32_t>(i + 1)).characterHeight(200);
    w.text({300, 400}, true, "H");
    w.endPicture();
  }
  w.endMetafile();
  return w.take();
}

// CHARACTER HEIGHT is the distance from the base line to the cap line, so a
// capital H is as tall as the height says, in every face.
TEST_F(NativeRender, CapitalsAreAsTallAsTheCharacterHeight) {
  const std::string file = dir + "/caps.cgm";
  WriteBytes(file, CapHeightFile());
  const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "/h") + " --width 500", dir);
  ASSERT_EQ(run.status, 0) << run.err;
  for (std::size_t i = 0; i < std::size(kCapFonts); ++i) {
    SCOPED_TRACE(kCapFonts[i]);
    const Pixels px = ReadPng(dir + "/h-" + std::to_string(i + 1) + ".png");
    ASSERT_EQ(px.width, 500);
    const Ink ink = InkOf(px);
    // 200 units of 1000 on 500 pixels; the base line is at y = 400 units.
    EXPECT_NEAR(ink.height(), 100, 2);
    EXPECT_NEAR(ink.bottom, px.height - 200, 2);
  }
}

// The leftmost dark pixel of row `y`, or -1.
int LeftInkAt(const Pixels& px, int y) {
  for (int x = 0; x < px.width; ++x) {
    const uint32_t p = px.rgb[static_cast<std::size_t>(y * px.width + x)];
    if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x80) return x;
  }
  return -1;
}

// Letters stretch with the expansion factor, stack for a path down, slant
// with the up vector, and UTF-8 and UTF-16 strings draw the same letters.
TEST_F(NativeRender, TextStretchesStacksSlantsAndDrawsUnicode) {
  const std::string file = dir + "/text.cgm";
  WriteBytes(file, MakeTextFile());
  const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "/t") + " --width 500", dir);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Pixels> pictures(kTextPictures + 1);
  std::vector<Ink> inks(kTextPictures + 1);
  for (int n = 1; n <= kTextPictures; ++n) {
    pictures[n] = ReadPng(dir + "/t-" + std::to_string(n) + ".png");
    ASSERT_EQ(pictures[n].width, 500);
    inks[n] = InkOf(pictures[n]);
    ASSERT_GT(inks[n].width(), 0) << "picture " << n;
  }
  // 200 units of 1000 on 500 pixels: capitals 100 pixels tall.
  EXPECT_NEAR(inks[kPlainText].height(), 100, 2);
  EXPECT_NEAR(inks[kExpandedText].height(), 100, 2);
  EXPECT_NEAR(inks[kExpandedText].width(), 2 * inks[kPlainText].width(), 4);
  // Stacked: two capitals one above the other (one capital wide: less than
  // half of two side by side, which have a gap), centred on x = 250.
  EXPECT_GT(inks[kTextDown].height(), 200);
  EXPECT_LT(inks[kTextDown].width(), inks[kPlainText].width() / 2);
  EXPECT_GT(inks[kTextDown].width(), inks[kPlainText].width() / 3);
  EXPECT_NEAR((inks[kTextDown].left + inks[kTextDown].right) / 2, 250, 3);
  // The up vector (1, 2): the stem leans right by half its height.
  const Ink& slant = inks[kSlantedText];
  const int lean = LeftInkAt(pictures[kSlantedText], slant.top + 2) - LeftInkAt(pictures[kSlantedText], slant.bottom - 2);
  EXPECT_NEAR(lean, (slant.height() - 4) / 2, 3);
  // Omega is in the sans face: the same letters from either coding.
  const ToolRun dump = RunTool("--dump " + Quoted(file) + " --picture " + std::to_string(kUtf16Text), dir);
  EXPECT_NE(dump.out.find("glyph-run slot=1"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("text=\"\\u{3a9}\\u{3a9}\""), std::string::npos) << dump.out;
  EXPECT_EQ(pictures[kUtf8Text].rgb, pictures[kUtf16Text].rgb);
  EXPECT_NEAR(inks[kUtf8Text].height(), 100, 3);
}

// A PNG file of width x height pixels in one colour, made with Cairo.
std::vector<uint8_t> OneColourPng(int width, int height, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  return png;
}

TEST_F(NativeRender, TileImagesAreDecodedByTheSystemLibraries) {
  // Two tiles of 8 x 2 cells side by side: a green PNG, and a bitonal tile
  // in CCITT T.4 (one-dimensional, each row an end of line and white 2,
  // black 4, white 2) whose foreground is red.
  const uint8_t t4[] = {0x00, 0x17, 0x6E, 0x00, 0x2E, 0xDC};
  cgmw::Writer w;
  w.beginMetafile("TILES").metafileVersion(3);
  w.beginPicture("1").vdcExtent({0, 0}, {160, 20}).beginPictureBody();
  cgmw::TileArray array;
  array.position = {0, 20};
  array.tiles[0] = 2;
  array.cellsPerTile[0] = 8;
  array.cellsPerTile[1] = 2;
  array.cellSize[0] = array.cellSize[1] = 10.0;
  w.beginTileArray(array);
  w.tile(9, 0, 8, {}, OneColourPng(8, 2, 0, 1, 0));
  w.bitonalTile(3, 0, cgmw::Colour::index(0), cgmw::Colour::index(2), {}, t4);
  w.endTileArray().endPicture().endMetafile();
  const Pixels px = DrawnPicture(w, "tiles", 400, "--warnings");
  ASSERT_EQ(px.width, 400);
  // Half the picture green; of the other half, the middle half red.
  EXPECT_NEAR(px.Count(0x00FF00), px.width * px.height / 2, px.width * px.height / 20);
  EXPECT_NEAR(px.Count(0xFF0000), px.width * px.height / 4, px.width * px.height / 20);
}

TEST_F(NativeRender, PatternInteriorsDrawTheirPattern) {
  // A red and green checkerboard pattern over the whole picture.
  cgmw::Writer w;
  w.beginMetafile("PATTERN").metafileVersion(3);
  w.beginPicture("1").vdcExtent({0, 0}, {100, 100}).beginPictureBody();
  const cgmw::Colour cells[] = {cgmw::Colour::index(2), cgmw::Colour::index(3), cgmw::Colour::index(3),
                                cgmw::Colour::index(2)};
  w.patternTable(1, 2, 2, 0, cells).patternSize(0, 10, 10, 0);
  w.interiorStyle(2).patternIndex(1);
  w.rectangle({0, 0}, {100, 100});
  w.endPicture().endMetafile();
  const Pixels px = DrawnPicture(w, "pattern", 200);
  ASSERT_EQ(px.width, 200);
  EXPECT_NEAR(px.Count(0xFF0000), px.width * px.height / 2, px.width * px.height / 10);
  EXPECT_NEAR(px.Count(0x00FF00), px.width * px.height / 2, px.width * px.height / 10);
}

TEST_F(NativeRender, DefinedLineTypesDrawTheirDashesAtAnyWidth) {
  // Type -2 as 3 : 1 over 40 VDC (one device unit each at width 100): a
  // horizontal line 5 units wide of 30-unit dashes and 10-unit gaps, whose
  // gaps show the background.
  cgmw::Writer w;
  w.beginMetafile("DASHES").metafileVersion(3);
  w.beginPicture("1").vdcExtent({0, 0}, {100, 100}).lineWidthSpecificationMode(0);
  const int32_t elements[] = {3, 1};
  w.lineAndEdgeTypeDefinition(-2, 40, elements).beginPictureBody();
  w.lineColour(cgmw::Colour::index(2)).lineWidth(5).lineType(-2);
  w.polyline({{0, 50}, {100, 50}});
  w.endPicture().endMetafile();
  const Pixels px = DrawnPicture(w, "dashes", 100);
  ASSERT_EQ(px.width, 100);
  // The runs of line colour and of background along the line's middle:
  // dash, gap, dash, gap, and the last dash that the line's end cuts.
  const int y = px.height / 2;
  std::vector<std::pair<bool, int>> runs;
  for (int x = 0; x < px.width; ++x) {
    const uint32_t p = px.rgb[std::size_t(y * px.width + x)];
    const bool ink = (p >> 16) > 0x80 && (p & 0xFF) < 0x80;
    if (runs.empty() || runs.back().first != ink) runs.emplace_back(ink, 0);
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 5u);
  for (std::size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(runs[i].second, runs[i].first ? 30 : 10, 1);
  }
}

TEST_F(NativeRender, ThinLinesSetTheirOwnPixelsOnly) {
  // A line down one column and straight back up a steep slope two columns
  // over: the column between gets the slope's middle half and nothing else.
  // Cairo's rasteriser without smoothing filled it from the top of the
  // first stroke down, as it did every column of a polyline that turned
  // back on itself in each.
  cgmw::Writer w;
  w.beginMetafile("THIN").metafileVersion(1);
  w.beginPicture("1").vdcExtent({0, 0}, {100, 100}).beginPictureBody();
  w.lineColour(cgmw::Colour::index(1));
  w.polyline({{10, 95}, {10, 5}, {12, 95}});
  w.endPicture().endMetafile();
  const Pixels px = DrawnPicture(w, "thin", 100);
  ASSERT_EQ(px.width, 100);
  const auto column = [&](int x) {
    int dark = 0;
    for (int y = 0; y < px.height; ++y) dark += (px.rgb[std::size_t(y * px.width + x)] & 0xFF) < 0x80;
    return dark;
  };
  const int down = column(10), between = column(11), up = column(12);
  EXPECT_GT(down, px.height * 8 / 10);
  EXPECT_NEAR(between, down / 2, 3);
  EXPECT_NEAR(up, down / 4, 3);
}

TEST_F(NativeRender, TextCrossingTheClipRectangleIsCut) {
  // Red text across the whole width, clipped to the left half.
  cgmw::Writer w;
  w.beginMetafile("CLIP").metafileVersion(3);
  w.beginPicture("1").vdcExtent({0, 0}, {1000, 200}).beginPictureBody();
  w.clipRectangle({0, 0}, {500, 200});
  w.textColour(cgmw::Colour::index(2)).characterHeight(150);
  w.text({0, 30}, true, "MMMMMMMMMMMM");
  w.endPicture().endMetafile();
  const std::string file = dir + "/clip.cgm";
  WriteBytes(file, w.take());
  const ToolRun run = RunTool(Quoted(file) + " -o " + Quoted(dir + "/c") + " --width 400", dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const Pixels px = ReadPng(dir + "/c-1.png");
  ASSERT_EQ(px.width, 400);
  int left = 0, right = 0;
  for (int y = 0; y < px.height; ++y) {
    for (int x = 0; x < px.width; ++x) {
      const uint32_t p = px.rgb[static_cast<std::size_t>(y * px.width + x)];
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 100) ++(x < px.width / 2 ? left : right);
    }
  }
  EXPECT_GT(left, 100);
  EXPECT_LE(right, px.height) << "at most the column on the clip edge";
}

TEST_F(NativeRender, WritesPngFilesOfThePageSize) {
  const ToolRun list = RunTool("--list " + Quoted(book), dir);
  ASSERT_EQ(list.status, 0) << list.err;
  int pictures = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(list.out.substr(list.out.find(": ")).c_str(), ": %d pictures, page %d x %d", &pictures,
                        &width, &height),
            3)
      << list.out;
  EXPECT_EQ(pictures, 3);
  const ToolRun run = RunTool(Quoted(book) + " -o " + Quoted(dir + "/b"), dir);
  ASSERT_EQ(run.status, 0) << run.err;
  for (int k = 1; k <= 3; ++k) {
    const Pixels px = ReadPng(dir + "/b-" + std::to_string(k) + ".png");
    EXPECT_EQ(px.width, width);
    EXPECT_EQ(px.height, height);
    EXPECT_GT(px.Count(0x0000FF, 0), width * height / 10) << "the blue rectangle";
    EXPECT_GT(px.Count(0xFF0000), 0) << "the red line";
  }
}

TEST_F(NativeRender, WritesOnePdfWithAPagePerPictureAndSelectableText) {
  if (!HasProgram("pdfinfo") || !HasProgram("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  const ToolRun run = RunTool(Quoted(book) + " --format pdf -o " + Quoted(dir + "/book"), dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pdf = dir + "/book.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(pdf + ".part"));
  const ToolRun info = RunCommand("pdfinfo " + Quoted(pdf), dir);
  const std::size_t pages = info.out.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info.out;
  EXPECT_EQ(std::atoi(info.out.c_str() + pages + 6), 3) << info.out;
  const ToolRun text = RunCommand("pdftotext -f 2 -l 2 " + Quoted(pdf) + " -", dir);
  EXPECT_NE(text.out.find("Page two"), std::string::npos)
      << text.out << RunTool("--dump " + Quoted(book) + " --picture 2", dir).out;
}

TEST_F(NativeRender, WritesSvgThatParsesAsXml) {
  if (!HasProgram("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  const ToolRun run = RunTool(Quoted(book) + " --format svg --picture 2 -o " + Quoted(dir + "/b"), dir);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = dir + "/b-2.svg";
  const ToolRun lint = RunCommand("xmllint --noout " + Quoted(svg), dir);
  EXPECT_EQ(lint.status, 0) << lint.err;
  EXPECT_NE(ReadFile(svg).find("<svg"), std::string::npos);
}

TEST_F(NativeRender, WritesToStandardOutput) {
  const struct {
    const char* args;
    std::string start;
  } cases[] = {
      {"--picture 1 -o -", "\x89PNG"},
      {"--format pdf -o -", "%PDF"},
      {"--format svg --picture 3 -o -", "<?xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = RunTool(Quoted(book) + " " + c.args, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, c.start.size()), c.start);
  }
}

TEST_F(NativeRender, RefusesAndFailsWithTheirOwnStatusAndAMessage) {
  const std::string clearText = dir + "/clear.cgm";
  const std::string text = "BEGMF 'clear';\nMFVERSION 1;\nENDMF;\n";
  WriteBytes(clearText, std::vector<uint8_t>(text.begin(), text.end()));
  const std::string empty = dir + "/empty.cgm";
  WriteBytes(empty, {});
  // Cut off inside its second picture: the first is still drawn.
  std::vector<uint8_t> cut = MakeBook().bytes;
  cut.resize(MakeBook().positions[1] + 20);
  const std::string truncated = dir + "/cut.cgm";
  WriteBytes(truncated, cut);
  const struct {
    std::string args;
    int status;
    std::string message;  // a part of stderr
  } cases[] = {
      {Quoted(clearText) + " -o x", 2, "not a binary metafile"},
      {Quoted(empty) + " -o x", 2, "not a binary metafile"},
      {Quoted(truncated) + " -o " + Quoted(dir + "/cut"), 2, "picture 2"},
      {Quoted(dir + "/missing.cgm") + " -o x", 1, "cannot open"},
      {Quoted(book) + " -o " + Quoted(dir + "/no/such/dir/x"), 1, "no/such/dir/x-1.png"},
      {Quoted(book) + " -o " + Quoted(dir + "/x") + " --picture 4", 1, "no picture 4"},
      {Quoted(book) + " -o -", 1, "standard output takes one picture"},
      {Quoted(book) + " --format bmp -o x", 1, "--format needs png, pdf or svg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun run = RunTool(c.args, dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_TRUE(fs::exists(dir + "/cut-1.png"));
  EXPECT_FALSE(fs::exists(dir + "/no/such/dir/x-1.png.part"));
}

// Every corpus file is drawn or refused, never anything else: under the
// sanitizers this is where a fault of the native pass or player shows.
TEST_F(NativeRender, EveryCorpusFileIsDrawnOrRefused) {
  std::error_code ec;
  if (!fs::is_directory(BRISEL_CORPUS_DIR, ec)) GTEST_SKIP() << "no corpus at " << BRISEL_CORPUS_DIR;
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(BRISEL_CORPUS_DIR, ec)) {
    // The largest files take long under the sanitizers and add nothing the
    // smaller ones do not show.
    if (e.is_regular_file() && e.file_size() < 4'000'000) files.push_back(e.path().string());
  }
  int drawn = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const ToolRun run = RunTool(Quoted(file) + " --outdir " + Quoted(dir) + " --width 300", dir);
    // 3: drawn, with elements left out that the interpreter does not draw.
    ASSERT_TRUE(run.status == 0 || run.status == 2 || run.status == 3) << run.status << " " << run.err;
    if (run.status == 2) {
      EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    }
    drawn += run.status == 0 || run.status == 3;
  }
  EXPECT_GT(drawn, 0);
}

// A picture draws the same whatever the process drew before it. The faces
// are shared between pictures, and an earlier picture's turned text once
// left its turning on the face the next one measured its advances with.
TEST_F(NativeRender, APictureDrawsTheSameAfterOtherFiles) {
  const std::string graph = std::string(BRISEL_CORPUS_DIR) + "/generated/plotutils/pu_graph_v1.cgm";
  const std::string symbols = std::string(BRISEL_CORPUS_DIR) + "/ralcgm/translated/allbez.bin.cgm";
  std::error_code ec;
  if (!fs::exists(graph, ec) || !fs::exists(symbols, ec)) GTEST_SKIP() << "no corpus at " << BRISEL_CORPUS_DIR;
  fs::create_directories(dir + "/alone");
  fs::create_directories(dir + "/after");
  ASSERT_EQ(RunTool(Quoted(symbols) + " --outdir " + Quoted(dir + "/alone"), dir).status, 0);
  // The graph's axis label is turned text in the face the other file uses.
  ASSERT_EQ(RunTool(Quoted(graph) + " " + Quoted(symbols) + " --outdir " + Quoted(dir + "/after"), dir).status, 0);
  const std::string alone = ReadFile(dir + "/alone/allbez.bin-1.png");
  ASSERT_FALSE(alone.empty());
  EXPECT_TRUE(alone == ReadFile(dir + "/after/allbez.bin-1.png"));
}

}  // namespace
