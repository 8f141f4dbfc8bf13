// The display pass on Win32: metafiles written with the CGM writer are built
// into page pictures through the real GDI object caches and played into a
// DIB section.
#include "cgmint/cgmdisp.h"

#include <gtest/gtest.h>

#include <vector>

#include "cgmint/cgmfile.h"
#include "pagepict/pagepict.h"
#include "pagepict/ppstore.h"
#include "tests/cgmint/corpusutil.h"
#include "tests/pagepict/canvas.h"

namespace {

// One number serves as canvas size, VDC extent and map base. They have to stay equal, or the
// one-to-one mapping that every pixel check relies on is lost.
constexpr int kSide = 200;

// VDC of a device point: the pictures map VDC 0..200 one to one onto a
// 200 x 200 device area with y turned over.
constexpr cgmw::Point at(int32_t x, int32_t y) { return {x, kSide - y}; }

// Returns with the picture body still open, so a test can add elements straight away; finish()
// closes it. Width mode 0 is absolute, which makes a line width of 3 mean three device pixels
// here.
cgmw::Writer pictureStart(const char* name = "P") {
  cgmw::Writer w;
  w.beginMetafile("DISPLAY");
  w.beginPicture(name);
  w.vdcExtent({0, 0}, {kSide, kSide});
  w.lineWidthSpecificationMode(0);
  w.beginPictureBody();
  return w;
}

// Where pictureStart's picture begins: the display pass starts at BEGIN
// PICTURE.
uint32_t PicturePosition() {
  // Rewrites just the elements that pictureStart puts before BEGIN PICTURE and takes their length
  // as the offset. The metafile name must stay the same in both, as a longer one would shift the
  // position.
  cgmw::Writer w;
  w.beginMetafile("DISPLAY");
  return static_cast<uint32_t>(w.size());
}

std::vector<uint8_t> finish(cgmw::Writer& w) {
  w.endPicture();
  w.endMetafile();
  return w.take();
}

// A context as document opening leaves it for a 200-unit picture.
class Display {
 public:
  Display() {
    context.state.map.base = kSide;
    context.state.reset(false);
  }
  ~Display() {
    // The destructor body runs before the members are destroyed, so the context and canvas still
    // exist while the pictures are freed.
    for (HGLOBAL& p : pictures) PpFreePicture(p, kPpScreen);
  }
  // Returns null when the pass fails. A picture that was built stays owned by this object, so a
  // test must not free it.
  HGLOBAL Build(const std::vector<uint8_t>& bytes, uint32_t position = PicturePosition(), int16_t number = 1) {
    cgm::MemorySource source(bytes);
    HGLOBAL p = CgmDisplayPicture(context, source, position, number, canvas.dc(), kPpScreen);
    if (p) pictures.push_back(p);
    return p;
  }
  // Plays with the bundles of the context that built the picture, because records name pens by
  // their slot there. A picture therefore has to be played through the Display that built it.
  int Play(HGLOBAL picture) { return PlayInto(canvas, picture, context.bundles, {0, 0, kSide, kSide}); }
  std::vector<std::vector<uint8_t>> Records(HGLOBAL picture) {
    std::vector<std::vector<uint8_t>> out;
    PpWalk(picture, [&](const PpRecordRef& r) {
      out.emplace_back(r.bytes.begin(), r.bytes.end());
      // False keeps the walk going to the last record.
      return false;
    });
    return out;
  }

  CgmContext context;
  Canvas canvas{kSide, kSide};
  std::vector<HGLOBAL> pictures;
};

}  // namespace

TEST(DisplayPass, APlayedPictureShowsItsShapesOnWhite) {
  Display d;
  cgmw::Writer w = pictureStart();
  w.interiorStyle(1);
  w.fillColour(cgmw::Colour::index(2));  // red
  w.rectangle(at(20, 20), at(80, 60));
  w.lineColour(cgmw::Colour::index(4));  // blue
  w.lineWidth(3);
  w.polyline({at(20, 100), at(180, 100)});
  w.edgeVisibility(1);
  w.edgeColour(cgmw::Colour::index(3));  // green
  w.interiorStyle(0);
  w.circle(at(140, 150), 30);
  HGLOBAL picture = d.Build(finish(w));
  ASSERT_NE(picture, nullptr);
  // The canvas starts black: the picture brings its own white page.
  PatBlt(d.canvas.dc(), 0, 0, kSide, kSide, BLACKNESS);
  ASSERT_EQ(d.Play(picture), 0);
  EXPECT_EQ(d.canvas.at(5, 5), kWhite);
  EXPECT_EQ(d.canvas.at(50, 40), kRed);
  // The 3-pixel line at y 100 is stored one unit up and left, so that it
  // covers y 98 to 100.
  EXPECT_EQ(d.canvas.at(100, 98), kBlue);
  EXPECT_EQ(d.canvas.at(100, 100), kBlue);
  // A 3-pixel line centred on y 100 would cover 99 to 101 and colour this pixel.
  EXPECT_EQ(d.canvas.at(100, 101), kWhite);
  // The circle's leftmost point: 140 - 30 = 110.
  EXPECT_EQ(d.canvas.at(110, 150), RGB(0, 255, 0));
  EXPECT_EQ(d.canvas.at(140, 150), kWhite);  // hollow

  PpHeader header;
  ASSERT_TRUE(PpReadHeader(picture, header));
  EXPECT_EQ(header.rect, (PpRect{0, 0, kSide, kSide}));
  EXPECT_EQ(header.background, (std::array<uint8_t, 4>{0, 255, 255, 255}));
  EXPECT_EQ(header.maxLineWidth, 3);
  EXPECT_EQ(header.pictureNumber, 1);
}

TEST(DisplayPass, TheTwelfthLinePenTravelsAsADefinitionRecord) {
  Display d;
  cgmw::Writer w = pictureStart();
  w.colourSelectionMode(1);
  // Twelve different reds, one more pen than there are slots. Line k has red 10k at y 10 + 10k, so
  // the last is red 110 at y 120.
  for (int k = 0; k < 12; ++k) {
    w.lineColour(cgmw::Colour::direct({static_cast<uint32_t>(10 * k), 0, 0}));
    w.polyline({at(10, 10 + 10 * k), at(150, 10 + 10 * k)});
  }
  HGLOBAL picture = d.Build(finish(w));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(d.context.bundles.pensInUse, kPenSlots);
  std::vector<uint8_t> opcodes;
  std::vector<uint8_t> slots;
  for (const std::vector<uint8_t>& r : d.Records(picture)) {
    opcodes.push_back(r[0]);
    slots.push_back(r[1]);
  }
  // Header, eleven segments, the definition, the twelfth segment, end.
  ASSERT_EQ(opcodes.size(), 15u);
  // Index 0 is the header and 1 to 11 are the segments that got a slot, which puts the definition
  // at 12 and the segment using it at 13.
  EXPECT_EQ(opcodes[12], kPpLinePenDef);
  EXPECT_EQ(opcodes[13], kPpSegmentTop);
  EXPECT_EQ(slots[13], 0);
  ASSERT_EQ(d.Play(picture), 0);
  EXPECT_EQ(d.canvas.at(100, 120), RGB(110, 0, 0));
  EXPECT_EQ(d.canvas.at(100, 20), RGB(10, 0, 0));
}

TEST(DisplayPass, LargePolygonsAndCellArraysAreDrawn) {
  Display d;
  cgmw::Writer w = pictureStart();
  w.interiorStyle(1);
  w.fillColour(cgmw::Colour::index(4));
  // A 64-point outline of the square (10, 10)-(90, 90).
  std::vector<cgmw::Point> square;
  // Each side starts on its corner and stops 5 short of the next, here x 10 to 85, so no corner is
  // repeated. This many points go into a polygon block, not an inline record.
  for (int i = 0; i < 16; ++i) square.push_back(at(10 + 5 * i, 10));
  for (int i = 0; i < 16; ++i) square.push_back(at(90, 10 + 5 * i));
  for (int i = 0; i < 16; ++i) square.push_back(at(90 - 5 * i, 90));
  for (int i = 0; i < 16; ++i) square.push_back(at(10, 90 - 5 * i));
  w.polygon(square);
  // Two cells, the first set, in a 40 x 20 area.
  const uint8_t cells[] = {0x80, 0x00};
  // Two cells in one row of 1-bit values, each 20 units wide: the set one spans x 120 to 140, the
  // clear one 140 to 160. The data is two bytes because a row fills 16 bits.
  w.cellArray(at(120, 120), at(160, 140), at(160, 120), 2, 1, 1, 1, cells);
  HGLOBAL picture = d.Build(finish(w));
  ASSERT_NE(picture, nullptr);
  std::vector<uint8_t> opcodes;
  for (const std::vector<uint8_t>& r : d.Records(picture)) opcodes.push_back(r[0]);
  EXPECT_EQ(opcodes, (std::vector<uint8_t>{kPpHeader, kPpPolygonBlock, kPpCellArray, kPpEnd}));
  ASSERT_EQ(d.Play(picture), 0);
  EXPECT_EQ(d.canvas.at(50, 50), kBlue);
  EXPECT_EQ(d.canvas.at(95, 50), kWhite);
  EXPECT_EQ(d.canvas.at(125, 130), RGB(0, 0, 0));
  EXPECT_EQ(d.canvas.at(155, 130), kWhite);
}

TEST(DisplayPass, AFailedPictureIsDroppedAndTheNextOneStillShows) {
  Display d;
  cgmw::Writer w = pictureStart("bad");
  w.vdcIntegerPrecision(12);  // refused: the pass fails
  // Keeps the writer itself on 16-bit coordinates, so the second picture is not encoded at the
  // refused precision.
  w.profile().vdcBits = 16;
  w.endPicture();
  // Taken before BEGIN PICTURE is written, since that is where a pass has to start.
  const auto second = static_cast<uint32_t>(w.size());
  w.beginPicture("good");
  w.vdcExtent({0, 0}, {kSide, kSide});
  w.beginPictureBody();
  w.polyline({at(10, 10), at(50, 10)});
  const std::vector<uint8_t> bytes = finish(w);
  EXPECT_EQ(d.Build(bytes, PicturePosition(), 1), nullptr);
  HGLOBAL picture = d.Build(bytes, second, 2);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PpPictureNumber(picture), 2);
  // The first picture's error must not outlast the good pass; nothing in this test clears it.
  EXPECT_EQ(cgm::latchedError(), 0);
}

TEST(DisplayPass, ReadsThePageFileThroughItsHandle) {
  Display d;
  cgmw::Writer w = pictureStart();
  w.polyline({at(10, 10), at(50, 10)});
  const std::vector<uint8_t> bytes = finish(w);
  char dir[MAX_PATH];
  char path[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, dir), 0u);
  ASSERT_NE(GetTempFileNameA(dir, "cgm", 0, path), 0u);
  // GetTempFileNameA has already created the file, hence CREATE_ALWAYS. Share mode 0 means it
  // can't be deleted until this handle is closed.
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Writing left the file pointer at the end, so the source has to go to the requested position
  // itself.
  FileSource source(file);
  HGLOBAL picture = CgmDisplayPicture(d.context, source, PicturePosition(), 3, d.canvas.dc(), kPpScreen);
  CloseHandle(file);
  DeleteFileA(path);
  ASSERT_NE(picture, nullptr);
  // This picture did not come through Build, so it is handed over here to be freed.
  d.pictures.push_back(picture);
  // Header, one segment and end.
  EXPECT_EQ(d.Records(picture).size(), 3u);
  // A closed handle reads nothing: the pass fails cleanly.
  FileSource closed(nullptr);
  EXPECT_EQ(CgmDisplayPicture(d.context, closed, 0, 4, d.canvas.dc(), kPpScreen), nullptr);
}

TEST(DisplayPass, EveryCorpusPictureIsBuiltAndPlayedOrRefused) {
  int built = 0;
  const int files = cgmtest::forEachCorpusFile([&](const std::vector<uint8_t>& bytes) {
    Display d;
    d.context.state.map.base = 800;
    d.context.state.reset(false);
    const std::vector<uint32_t> positions = cgmtest::scanPictures(bytes, d.context.state);
    int16_t number = 1;
    for (uint32_t position : positions) {
      // The number goes up for refused pictures too, so it matches the picture's place in the
      // file.
      HGLOBAL picture = d.Build(bytes, position, number++);
      // Comes before the null check so that a refused picture's error is not carried into the next
      // build.
      cgm::clearLatchedError();
      if (!picture) continue;
      EXPECT_EQ(d.Play(picture), 0);
      ++built;
    }
  });
  if (files < 0) GTEST_SKIP() << "no corpus";
  // Without this the test would pass even if every picture were refused.
  EXPECT_GT(built, 0);
}
