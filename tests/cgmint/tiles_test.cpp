// Tile arrays: tiles of every compression form a portable reader handles
// assembled into one colour cell array, placed by the array's directions;
// image tiles through a decoder; tiles that cannot be decoded left out and
// counted while the rest of the array is drawn.
#include <gtest/gtest.h>

#include <map>

#include "cgmint/tiles.h"
#include "tests/cgmint/drawtest.h"

using cgmtest::Drawn;
using cgmtest::vdc;

namespace {

const uint32_t kWhite = cgm::rgbValue(255, 255, 255), kBlack = cgm::rgbValue(0, 0, 0);
const uint32_t kRed = cgm::rgbValue(255, 0, 0), kGreen = cgm::rgbValue(0, 255, 0), kBlue = cgm::rgbValue(0, 0, 255);

// A decoder that hands back a fixed image and keeps what it was given.
class FakeDecoder : public cgm::TileDecoder {
 public:
  bool decode(std::span<const uint8_t> file, int64_t maxPixels, cgm::ColourBitmap& out) override {
    files.emplace_back(file.begin(), file.end());
    if (image.width == 0 || int64_t{image.width} * image.height > maxPixels) return false;
    out = image;
    return true;
  }
  cgm::ColourBitmap image;
  std::vector<std::vector<uint8_t>> files;
};

struct DecodingOutput : cgmtest::RecordingOutput {
  cgm::TileDecoder* tileDecoder() override { return &decoder; }
  FakeDecoder decoder;
};

struct DrawnWithDecoder {
  DecodingOutput out;
  cgm::CgmState st = cgmtest::freshState();
  int16_t result = 0;
};

// Two by two tiles of two by two cells, 10 VDC units a cell, the first cell
// at the top left (path along x, lines downwards).
cgmw::TileArray fourTiles() {
  cgmw::TileArray a;
  a.position = vdc(100, 100);
  a.tiles[0] = a.tiles[1] = 2;
  a.cellsPerTile[0] = a.cellsPerTile[1] = 2;
  a.cellSize[0] = a.cellSize[1] = 10.0;
  return a;
}

// The record of a run-length tile: one integer, the run count precision.
const std::vector<uint8_t> kRunBits8 = {0, 6, 0, 1, 0, 8};

}  // namespace

TEST(Tiles, EveryPortableCompressionLandsInItsPlace) {
  // Tile 1 (top left): packed colour indexes 2 3 / 4 2. Tile 2: all
  // background of a bitonal tile (white). Tile 3: all foreground (black).
  // Tile 4: runs of 8-bit counts: 2 x index 4, then 1 x 3 and 1 x 2.
  const uint8_t packed[] = {2, 3, 4, 2};
  const uint8_t runs[] = {2, 4, 1, 3, 1, 2};
  const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
    w.beginTileArray(fourTiles());
    w.tile(cgm::kTileBitmap, 0, 8, {}, packed);
    w.bitonalTile(cgm::kTileNullBackground, 0, cgmw::Colour::index(0), cgmw::Colour::index(1), {}, {});
    w.bitonalTile(cgm::kTileNullForeground, 0, cgmw::Colour::index(0), cgmw::Colour::index(1), {}, {});
    w.tile(cgm::kTileRunLength, 8, 8, kRunBits8, runs);
    w.endTileArray();
  });
  ASSERT_EQ(r.result, 0);
  EXPECT_TRUE(r.st.skipped.empty());
  ASSERT_EQ(r.out.colourBitmaps.size(), 1u);
  ASSERT_EQ(r.out.records.size(), 1u);
  EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{100, 100, 140, 140}));
  const cgm::ColourBitmap& bm = r.out.colourBitmaps[0];
  ASSERT_EQ(bm.width, 40);  // small: sampled to the device size
  ASSERT_EQ(bm.height, 40);
  const auto cell = [&](int x, int y) { return bm.pixels[std::size_t(y * 10 + 5) * 40 + std::size_t(x * 10 + 5)]; };
  const uint32_t expected[4][4] = {{kRed, kGreen, kWhite, kWhite},
                                   {kBlue, kRed, kWhite, kWhite},
                                   {kBlack, kBlack, kBlue, kBlue},
                                   {kBlack, kBlack, kGreen, kRed}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(cell(x, y), expected[y][x]) << x << "," << y;
}

TEST(Tiles, DirectionsAndImageOffsetPlaceTheImage) {
  // One tile of 3 x 2 cells, one bitonal bit a cell: 100 / 010. Rows are
  // padded to 8 bits.
  const uint8_t bits[] = {0x80, 0x40};
  struct Case {
    int16_t path, line;
    int32_t offsetX;      // cells skipped along the path
    cgm::DevRect rect;
    int width, height;    // of the image on the device, in cells
    std::vector<uint32_t> cells;  // device rows, top down
  };
  const uint32_t F = kBlack, B = kWhite;
  const Case cases[] = {
      // Along x, lines downwards: as written.
      {0, 1, 0, {100, 100, 130, 120}, 3, 2, {F, B, B, B, F, B}},
      // Along x, lines upwards: the first row at the bottom.
      {0, 0, 0, {100, 80, 130, 100}, 3, 2, {B, F, B, F, B, B}},
      // Along -y (downwards on the device), lines along -x: turned.
      {3, 1, 0, {80, 100, 100, 130}, 2, 3, {B, F, F, B, B, B}},
      // The first cell of each row skipped.
      {0, 1, 1, {100, 100, 120, 120}, 2, 2, {B, B, F, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " " << c.line << " " << c.offsetX);
    cgmw::TileArray a;
    a.position = vdc(100, 100);
    a.path = c.path;
    a.line = c.line;
    a.cellsPerTile[0] = 3;
    a.cellsPerTile[1] = 2;
    a.cellSize[0] = a.cellSize[1] = 10.0;
    a.offset[0] = c.offsetX;
    const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      w.beginTileArray(a);
      w.bitonalTile(cgm::kTileBitmap, 8, cgmw::Colour::index(0), cgmw::Colour::index(1), {}, bits);
      w.endTileArray();
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.colourBitmaps.size(), 1u);
    EXPECT_EQ(r.out.records[0].rect, c.rect);
    const cgm::ColourBitmap& bm = r.out.colourBitmaps[0];
    std::vector<uint32_t> seen;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) seen.push_back(bm.pixels[std::size_t(y * 10 + 5) * std::size_t(bm.width) + std::size_t(x * 10 + 5)]);
    EXPECT_EQ(seen, c.cells);
  }
}

TEST(Tiles, ImageTilesGoThroughTheDecoderAndBadTilesAreCounted) {
  DrawnWithDecoder r;
  r.out.decoder.image = {2, 2, {kRed, kWhite, kBlue, kRed}};
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  const uint8_t ccitt[] = {0x00, 0x01, 0x02};
  const uint8_t shortCells[] = {2};  // one of four packed cells
  cgmw::Writer w = cgmtest::pictureStart();
  w.beginTileArray(fourTiles());
  w.tile(cgm::kTileJpeg, 0, 8, {}, jpeg);
  w.bitonalTile(cgm::kTileT6, 0, cgmw::Colour::index(0), cgmw::Colour::index(1), {}, ccitt);
  w.tile(cgm::kTileBitmap, 0, 8, {}, shortCells);
  w.tile(cgm::kTileLzw, 0, 8, {}, jpeg);
  w.endTileArray();
  r.result = cgmtest::runPicture(w, r.st, r.out);
  ASSERT_EQ(r.result, 0);
  // The JPEG data reaches the decoder as it stands; the CCITT data wrapped
  // in a TIFF file of the tile's size.
  ASSERT_EQ(r.out.decoder.files.size(), 2u);
  EXPECT_EQ(r.out.decoder.files[0], std::vector<uint8_t>(std::begin(jpeg), std::end(jpeg)));
  EXPECT_EQ(r.out.decoder.files[1], cgm::ccittTiff(cgm::kTileT6, 2, 2, ccitt));
  // The short and the LZW tile are left out and counted; the array is drawn.
  ASSERT_EQ(r.st.skipped.used, 1);
  EXPECT_EQ(r.st.skipped.kinds[0].id, 29);
  EXPECT_EQ(r.st.skipped.kinds[0].count, 2u);
  ASSERT_EQ(r.out.colourBitmaps.size(), 1u);
  const cgm::ColourBitmap& bm = r.out.colourBitmaps[0];
  const auto cell = [&](int x, int y) { return bm.pixels[std::size_t(y * 10 + 5) * 40 + std::size_t(x * 10 + 5)]; };
  EXPECT_EQ(cell(0, 0), kRed);
  EXPECT_EQ(cell(1, 0), kWhite);
  EXPECT_EQ(cell(0, 1), kBlue);
  // A bitonal tile takes its colours by the lightness of the decoded pixels.
  EXPECT_EQ(cell(2, 0), kBlack);
  EXPECT_EQ(cell(3, 0), kWhite);
  EXPECT_EQ(cell(2, 1), kBlack);
  // The tiles left out keep the background.
  EXPECT_EQ(cell(0, 2), kWhite);
  EXPECT_EQ(cell(3, 3), kWhite);
}

TEST(Tiles, CcittDataIsWrappedInAMinimalTiff) {
  const uint8_t data[] = {0xAA, 0xBB};
  const std::vector<uint8_t> tiff = cgm::ccittTiff(cgm::kTileT4TwoD, 300, 7, data);
  ASSERT_GE(tiff.size(), 8u);
  EXPECT_EQ((std::vector<uint8_t>(tiff.begin(), tiff.begin() + 4)), (std::vector<uint8_t>{'I', 'I', 42, 0}));
  // The directory's entries by tag: the value of each, and the data at the
  // strip offset.
  const auto u16 = [&](std::size_t at) { return uint32_t(tiff[at] | tiff[at + 1] << 8); };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const std::size_t dir = u32(4);
  std::map<uint32_t, uint32_t> tags;
  for (uint32_t i = 0; i < u16(dir); ++i) {
    const std::size_t e = dir + 2 + 12 * i;
    tags[u16(e)] = u16(e + 2) == 3 ? u16(e + 8) : u32(e + 8);
  }
  EXPECT_EQ(tags[256], 300u);
  EXPECT_EQ(tags[257], 7u);
  EXPECT_EQ(tags[259], 3u);  // CCITT T.4
  EXPECT_EQ(tags[292], 1u);  // two-dimensional coding
  EXPECT_EQ(tags[279], 2u);
  EXPECT_EQ(tiff[tags[273]], 0xAA);
  EXPECT_EQ(tiff.size(), tags[273] + 2u);
}

TEST(Tiles, ArraysBeyondThePictureLimitsAreRefusedAndMalformedOnesLeftOut) {
  // An image of 4,000 x 4,000 cells is 64 MB of colours: more than a
  // picture's cell bitmaps may hold.
  cgmw::TileArray huge = fourTiles();
  huge.cellsPerTile[0] = huge.cellsPerTile[1] = 2000;
  const Drawn refused = cgmtest::drawPicture([&](cgmw::Writer& w) { w.beginTileArray(huge); });
  EXPECT_NE(refused.result, 0);
  EXPECT_TRUE(refused.out.refused());

  cgmw::TileArray empty = fourTiles();
  empty.tiles[0] = 0;
  const uint8_t packed[] = {2, 3, 4, 2};
  const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
    w.beginTileArray(empty);
    w.tile(cgm::kTileBitmap, 0, 8, {}, packed);
    w.endTileArray();
    w.polyline({vdc(1, 1), vdc(9, 1)});
  });
  ASSERT_EQ(r.result, 0);
  EXPECT_TRUE(r.out.colourBitmaps.empty());
  EXPECT_EQ(r.out.records.size(), 1u);
  EXPECT_EQ(r.st.skipped.total(), 2u);  // the array and its tile
}
