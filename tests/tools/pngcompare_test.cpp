/*
 * Checks the comparison of two pictures and the reading of PNG files. The pictures are drawn in
 * memory as RGBA pixels, so the tests need no stored images. CountDiffering gets pairs whose
 * difference is known and must stay within given bounds, or give no result when the sizes differ.
 * ReadPng must return the pixels of a file written here through libpng, and a reason when it
 * cannot read one.
 */
#include "tools/pngcompare/pngdiff.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>

#include "tests/tools/scratchdir.h"

namespace {

// This is 63.75 on the scale of 0 to 255: greys of 180 and 230 are 50 apart and pass, while 200
// and 100 are not close enough.
constexpr float kTolerance = 255 * 0.25f;

// right and bottom are exclusive. Nothing is clipped, so the rectangle must lie within the image.
void Fill(pngdiff::Image& image, int left, int top, int right, int bottom, uint8_t grey) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      p[0] = p[1] = p[2] = grey;
      p[3] = 255;
    }
  }
}

pngdiff::Image Blank(int width, int height, uint8_t grey = 255) {
  pngdiff::Image image{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  Fill(image, 0, 0, width, height, grey);
  return image;
}

// Something like a line of text and a rule: thin strokes, where two
// rasterisers differ most, starting at `dx`.
pngdiff::Image Strokes(int dx) {
  // The rule reaches to column 55 + dx of 60, so dx must stay between -5 and 5.
  pngdiff::Image image = Blank(60, 40);
  for (int x = 5; x < 50; x += 4) Fill(image, x + dx, 10, x + dx + 1, 22, 0);
  Fill(image, 5 + dx, 30, 55 + dx, 31, 0);
  return image;
}

TEST(PngCompare, SofteningForgivesWhatRasterisersDifferInAndCountsRealDifferences) {
  // The square covers 20 by 15 = 300 pixels. Softening blurs its edges, so the count is only
  // bounded: at least 200, and at most 300 plus the outline of 70.
  pngdiff::Image square = Strokes(0);
  Fill(square, 20, 24, 40, 39, 0);
  pngdiff::Image lighter = Blank(60, 40, 255);
  Fill(lighter, 10, 10, 50, 30, 200);
  pngdiff::Image darker = Blank(60, 40, 255);
  Fill(darker, 10, 10, 50, 30, 100);
  struct Case {
    const char* what;
    pngdiff::Image a, b;
    int64_t atLeast, atMost;
  };
  const Case cases[] = {
      {"identical", Strokes(0), Strokes(0), 0, 0},
      {"strokes one pixel apart", Strokes(0), Strokes(1), 0, 0},
      {"a grey within the tolerance", Blank(60, 40, 180), Blank(60, 40, 230), 0, 0},
      {"a square of 20 by 15 pixels more", Strokes(0), square, 200, 20 * 15 + 2 * (20 + 15)},
      {"greys beyond the tolerance", lighter, darker, 30 * 10, 40 * 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto differing = pngdiff::CountDiffering(c.a, c.b, kTolerance);
    ASSERT_TRUE(differing.has_value());
    EXPECT_GE(*differing, c.atLeast);
    EXPECT_LE(*differing, c.atMost);
  }
}

TEST(PngCompare, ImagesOfDifferentSizesCannotBeCompared) {
  EXPECT_FALSE(pngdiff::CountDiffering(Blank(60, 40), Blank(60, 41), kTolerance).has_value());
}

TEST(PngCompare, ReadsPngFilesAndRefusesOthersWithAReason) {
  ScratchDir dir("pngcompare");
  const pngdiff::Image strokes = Strokes(0);
  // Written as RGB, as both cgmrender programs write, so that reading
  // expands it.
  std::vector<uint8_t> rgb;
  // Drops every fourth byte, the alpha. Since Fill makes every pixel opaque, reading must restore
  // 255 there and the full comparison below can hold.
  for (std::size_t i = 0; i < strokes.rgba.size(); i += 4) rgb.insert(rgb.end(), &strokes.rgba[i], &strokes.rgba[i] + 3);
  // libpng's simplified interface needs the structure zeroed and the version set before use. A row
  // stride of 0 in the write call means tightly packed rows.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 60;
  png.height = 40;
  png.format = PNG_FORMAT_RGB;
  const std::string written = (dir.path() / "strokes.png").string();
  ASSERT_TRUE(png_image_write_to_file(&png, written.c_str(), 0, rgb.data(), 0, nullptr));

  std::string error;
  const auto read = pngdiff::ReadPng(written, error);
  ASSERT_TRUE(read.has_value()) << error;
  EXPECT_EQ(read->width, 60);
  EXPECT_EQ(read->height, 40);
  EXPECT_EQ(read->rgba, strokes.rgba);

  const std::string text = (dir.path() / "text.png").string();
  std::ofstream(text) << "not a picture";
  EXPECT_FALSE(pngdiff::ReadPng(text, error).has_value());
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(pngdiff::ReadPng((dir.path() / "absent.png").string(), error).has_value());
}

}  // namespace
