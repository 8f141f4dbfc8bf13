/*
 * Compares the output of the CGM writer byte by byte with the expected binary encoding. Params
 * turns values into bytes under a Profile, and Writer puts a header before them and pads the
 * element to an even size. Precision elements sent through a Writer change how it encodes the
 * values that come after them, so their order matters.
 */
#include "tools/cgmwrite/cgmwrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

Bytes elementBytes(int cls, int id, const Bytes& params, cgmw::Form form = {}) {
  cgmw::Writer w;
  w.element(cls, id, params, form);
  return w.take();
}

}  // namespace

TEST(CgmWrite, ShortFormHeaderPacksClassIdAndLength) {
  // Class 4, id 1, 30 bytes: 0100 0000001 11110.
  Bytes b = elementBytes(4, 1, Bytes(30, 7));
  ASSERT_EQ(b.size(), 32u);
  EXPECT_EQ(b[0], 0x40);
  EXPECT_EQ(b[1], 0x3E);
}

TEST(CgmWrite, LongFormFrom31BytesOrWhenForced) {
  // 31 in the five length bits marks the long form, so 30 bytes is the most a short element holds;
  // the true length follows in its own word.
  Bytes b = elementBytes(4, 1, Bytes(31, 7));
  ASSERT_EQ(b.size(), 2u + 2u + 31u + 1u);  // header, length word, data, pad
  EXPECT_EQ(b[1] & 0x1F, 31);
  EXPECT_EQ(b[2], 0x00);
  EXPECT_EQ(b[3], 31);
  EXPECT_EQ(b.back(), 0);

  // Id 2 shifted left by 5 is 0x40; with the mark 31 that makes 0x5F.
  Bytes forced = elementBytes(0, 2, {}, {.longForm = true});
  EXPECT_EQ(forced, (Bytes{0x00, 0x5F, 0x00, 0x00}));
}

TEST(CgmWrite, OddLengthIsPaddedToAnEvenSize) {
  Bytes b = elementBytes(1, 1, {0xAB});
  EXPECT_EQ(b, (Bytes{0x10, 0x21, 0xAB, 0x00}));
}

TEST(CgmWrite, PartitionsCarryTheMoreFollowsFlag) {
  // Five bytes in parts of 2 give lengths 2, 2 and 1. The top bit of the length word says that
  // more follows: set in 0x8002, clear in 0x0001.
  Bytes b = elementBytes(7, 2, Bytes{1, 2, 3, 4, 5}, {.partition = 2});
  EXPECT_EQ(b, (Bytes{0x70, 0x5F, 0x80, 0x02, 1, 2, 0x80, 0x02, 3, 4, 0x00, 0x01, 5, 0}));
}

TEST(CgmWrite, StringsUseShortAndLongForm) {
  cgmw::Params p;
  p.s("AB");
  EXPECT_EQ(p.bytes(), (Bytes{2, 'A', 'B'}));

  cgmw::Params forced;
  forced.s("A", true);
  EXPECT_EQ(forced.bytes(), (Bytes{255, 0x00, 0x01, 'A'}));

  cgmw::Params longer;
  longer.s(std::string(300, 'x'));
  ASSERT_EQ(longer.bytes().size(), 3u + 300u);
  EXPECT_EQ(longer.bytes()[0], 255);
  EXPECT_EQ(longer.bytes()[1], 0x01);
  EXPECT_EQ(longer.bytes()[2], 0x2C);
}

TEST(CgmWrite, ParametersFollowTheProfile) {
  struct Case {
    int vdcBits;
    Bytes expected;
  };
  const Case cases[] = {
      {8, {0xFF, 0x02}},
      {16, {0xFF, 0xFF, 0x00, 0x02}},
      {32, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vdcBits);
    cgmw::Profile profile;
    profile.vdcBits = c.vdcBits;
    cgmw::Params p(profile);
    p.point({-1, 2});
    EXPECT_EQ(p.bytes(), c.expected);
  }
}

TEST(CgmWrite, RealsAreSixteenDotSixteenFixedPoint) {
  cgmw::Params p;
  // 1.5 times 65536 is 0x00018000; -0.5 is stored as -1 plus a half, 0xFFFF and 0x8000.
  p.r(1.5).r(-0.5);
  EXPECT_EQ(p.bytes(), (Bytes{0x00, 0x01, 0x80, 0x00, 0xFF, 0xFF, 0x80, 0x00}));
}

TEST(CgmWrite, PrecisionElementsSwitchLaterEncodings) {
  cgmw::Writer w;
  w.colourPrecision(16).colourIndexPrecision(16).vdcIntegerPrecision(32);
  const std::size_t before = w.size();
  w.backgroundColour({1, 2, 3});
  // Two header bytes and three components of 16 bits. Below, two points of two 32-bit coordinates
  // make 16 bytes, and one 16-bit index makes 2.
  EXPECT_EQ(w.size() - before, 2u + 6u);
  const std::size_t mid = w.size();
  w.vdcExtent({0, 0}, {1, 1});
  EXPECT_EQ(w.size() - mid, 2u + 16u);
  const std::size_t last = w.size();
  w.lineColour(cgmw::Colour::index(300));
  EXPECT_EQ(w.size() - last, 2u + 2u);
}

TEST(CgmWrite, ColourTableAndTextElements) {
  cgmw::Writer w;
  const cgmw::Rgb colours[] = {{1, 2, 3}, {4, 5, 6}};
  w.colourTable(250, colours);
  EXPECT_EQ(w.bytes(), (Bytes{0x54, 0x47, 250, 1, 2, 3, 4, 5, 6, 0}));

  cgmw::Writer t;
  t.text({1, 2}, true, "Hi");
  // The length in 0x89 is 9: 4 bytes of point, 2 of flag and 3 of string. The pad byte is not
  // counted.
  EXPECT_EQ(t.bytes(), (Bytes{0x40, 0x89, 0, 1, 0, 2, 0, 1, 2, 'H', 'i', 0}));
}
