/*
 * Feeds hand-made byte sequences to the value readers and checks both the decoded value and the
 * returned status. A cursor walks over the bytes, and each successful read moves it on, so several
 * tests check that nothing remains or that a value placed behind is read next. Readers return 0 on
 * success and deliver the value through a reference, pointer or buffer. Point runs and colours
 * also depend on state, which the tests set up first: the mapping must be computed before points
 * are transformed, and the precisions and colour selection before a colour is read.
 */
#include "cgmint/cgmread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgmint/cgmmap.h"
#include "tests/cgmint/cgmtest.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Only a pointer and a length are handed over, so keep the vector alive for as long as the cursor
// is read.
cgm::Cursor cursor(const Bytes& b) { return cgm::Cursor(b.data(), static_cast<uint32_t>(b.size())); }

}  // namespace

// Two bytes are offered to every reader, so the status shows which check decided. A 16-bit integer
// just fits and gives 0, 32 bits run short and give -28, and a width the reader does not know
// gives -1. Twelve bits would fit into two bytes, so the -1 there comes from the precision and not
// from the length.
TEST(Readers, StatusTellsUnknownFromUnsupportedFromShort) {
  const Bytes two = {0x80, 0x01};
  struct Case {
    const char* name;
    // The lambdas capture nothing and therefore convert to this plain function pointer, which lets
    // readers with different output types share one table.
    int16_t (*read)(cgm::Cursor&);
    int16_t status;
  };
  const Case cases[] = {
      {"integer 16", [](cgm::Cursor& c) { int32_t v; return cgm::readInteger(c, 16, v); }, 0},
      {"integer 32 short", [](cgm::Cursor& c) { int32_t v; return cgm::readInteger(c, 32, v); }, -28},
      {"integer 12", [](cgm::Cursor& c) { int32_t v; return cgm::readInteger(c, 12, v); }, -1},
      {"vdc unsupported", [](cgm::Cursor& c) { int32_t v; return cgm::readVdc(c, cgm::kVdcUnsupported, v); }, 321},
      {"vdc format 9", [](cgm::Cursor& c) { int32_t v; return cgm::readVdc(c, 9, v); }, -1},
      {"real floating short", [](cgm::Cursor& c) { Fixed v; return cgm::readReal(c, {0, 9, 23}, v); }, -28},
      {"real 24 bits", [](cgm::Cursor& c) { Fixed v; return cgm::readReal(c, {0, 12, 12}, v); }, -1},
      {"real 16.16 short", [](cgm::Cursor& c) { Fixed v; return cgm::readReal(c, {1, 16, 16}, v); }, -28},
      {"colour index 24 short", [](cgm::Cursor& c) { uint32_t v; return cgm::readColourIndex(c, 24, v); }, -28},
      {"colour index 12", [](cgm::Cursor& c) { uint32_t v; return cgm::readColourIndex(c, 12, v); }, -1},
      {"direct colour short", [](cgm::Cursor& c) { uint32_t v[3]; return cgm::readDirectColour(c, 8, v); }, -28},
      {"point short", [](cgm::Cursor& c) { cgm::VdcPoint p; return cgm::readPoint(c, cgm::kVdc16, p); }, -28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new cursor for each case, so that no case starts where the previous one stopped reading.
    cgm::Cursor cur = cursor(two);
    EXPECT_EQ(c.read(cur), c.status);
  }
}

// Real VDC is read into the integer space: the extent picks the scale, every
// later value is read in it; reals of every precision read as 16.16.
TEST(Readers, RealVdcAndRealsAtEveryPrecision) {
  struct Case {
    int16_t kind;
    Bytes bytes;
    double value;
  } cases[] = {
      {cgm::kVdcFixed32, {0xFF, 0xFE, 0x80, 0x00}, -1.5},
      {cgm::kVdcFixed64, {0x00, 0x00, 0x00, 0x03, 0x40, 0x00, 0x00, 0x00}, 3.25},
      {cgm::kVdcFloat32, {0x3F, 0xC0, 0x00, 0x00}, 1.5},
      {cgm::kVdcFloat64, {0xC0, 0x59, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, -100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cgm::Cursor cur = cursor(c.bytes);
    int32_t v = 0;
    // The second argument is the shift, here 4, so a value is multiplied by 2^4 = 16: -1.5 becomes
    // -24 and 3.25 becomes 52.
    ASSERT_EQ(cgm::readVdc(cur, cgm::realVdcFormat(c.kind, 4), v), 0);
    EXPECT_EQ(v, static_cast<int32_t>(c.value * 16));
    EXPECT_EQ(cur.remaining(), 0u);
    // The first read has used up its cursor, so the same bytes are read again from the start, this
    // time as a 16.16 real.
    cgm::Cursor again = cursor(c.bytes);
    Fixed f = 0;
    // The first member is 1 for the fixed forms and 0 for the floating ones. The other two add up
    // to the width in bits, such as 9 + 23 = 32 or 12 + 52 = 64, and must match the VDC kind for
    // both reads to see the same number.
    const cgm::RealPrecision precision = c.kind == cgm::kVdcFixed32   ? cgm::RealPrecision{1, 16, 16}
                                         : c.kind == cgm::kVdcFixed64 ? cgm::RealPrecision{1, 32, 32}
                                         : c.kind == cgm::kVdcFloat32 ? cgm::RealPrecision{0, 9, 23}
                                                                      : cgm::RealPrecision{0, 12, 52};
    ASSERT_EQ(cgm::readReal(again, precision, f), 0);
    EXPECT_EQ(f, static_cast<Fixed>(c.value * 65536));
  }
  // Not-a-number reads as 0, infinities and overflow saturate.
  const Bytes nan = {0x7F, 0xC0, 0x00, 0x00}, inf = {0xFF, 0x80, 0x00, 0x00}, huge = {0x7F, 0x00, 0x00, 0x00};
  for (const auto& [bytes, expected] : {std::pair{nan, 0}, std::pair{inf, INT32_MIN}, std::pair{huge, INT32_MAX}}) {
    cgm::Cursor cur = cursor(bytes);
    // Starts at 1 so that the expected 0 for not-a-number has to be written by the reader.
    int32_t v = 1;
    ASSERT_EQ(cgm::readVdc(cur, cgm::realVdcFormat(cgm::kVdcFloat32, 20), v), 0);
    EXPECT_EQ(v, expected);
  }
  // An extent of 0..0.001 by 0..0.002 spans about 2^20 units.
  const Bytes extent = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x3A, 0x83, 0x12, 0x6F, 0x3B, 0x03, 0x12, 0x6F};  // 0.001f, 0.002f
  cgm::Cursor cur = cursor(extent);
  cgm::VdcPoint p[2];
  int16_t format = 0;
  // The format goes in with shift 20 and comes back with one chosen from the extent. At shift 28,
  // 0.002 becomes about 536871, which lies between 2^19 = 524288 and 2^20 = 1048576.
  ASSERT_EQ(cgm::readVdcExtent(cur, cgm::realVdcFormat(cgm::kVdcFloat32, 20), p, format), 0);
  EXPECT_EQ(cgm::vdcKind(format), cgm::kVdcFloat32);
  EXPECT_EQ(cgm::vdcShift(format), 28);  // 2^-9 < 0.002 < 2^-8
  EXPECT_GT(p[1].y, 1 << 19);
  EXPECT_LE(p[1].y, 1 << 20);
  // An empty extent takes shift 20. An extent of exactly 1 takes 19, since the power of two has to
  // lie strictly above it: 1 < 2^1 and 20 - 1 = 19. For 1e300 the shift stops at -100.
  EXPECT_EQ(cgm::shiftForRealExtent(0), 20);
  EXPECT_EQ(cgm::shiftForRealExtent(1), 19);
  EXPECT_EQ(cgm::shiftForRealExtent(1e300), -100);
}

// The 24-bit cases guard the sign extension, as no built-in type has that width: FF FF FE must
// become -2 and not 16777214, while 7F FF FF stays the largest positive value, 8388607.
TEST(Readers, IntegersAndColourIndexesAtEveryPrecision) {
  struct Case {
    int16_t precision;
    Bytes bytes;
    int32_t value;
  } cases[] = {{8, {0xFE}, -2},
               {16, {0xFF, 0xFE}, -2},
               {24, {0xFF, 0xFF, 0xFE}, -2},
               {24, {0x7F, 0xFF, 0xFF}, 8388607},
               {32, {0x80, 0x00, 0x00, 0x00}, INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precision);
    cgm::Cursor cur = cursor(c.bytes);
    int32_t v = 0;
    ASSERT_EQ(cgm::readInteger(cur, c.precision, v), 0);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(cur.remaining(), 0u);
  }
  const Bytes three = {0x01, 0x02, 0x03};
  cgm::Cursor cur = cursor(three);
  uint32_t index = 0;
  ASSERT_EQ(cgm::readColourIndex(cur, 24, index), 0);
  // The first byte is the most significant: 1 * 65536 + 2 * 256 + 3 = 66051.
  EXPECT_EQ(index, 0x010203u);
}

// Each point holds x before y, both signed and with the high byte first. In 24 bits FE 79 60 is
// 2^24 - 100000, so it reads as -100000.
TEST(Readers, SignedValuesAtEveryVdcPrecision) {
  struct Case {
    int16_t format;
    Bytes bytes;
    cgm::VdcPoint point;
  };
  const Case cases[] = {
      {cgm::kVdc8, {0xFF, 0x7F}, {-1, 127}},
      {cgm::kVdc16, {0x80, 0x00, 0x00, 0x05}, {-32768, 5}},
      {cgm::kVdc24, {0xFE, 0x79, 0x60, 0x01, 0x86, 0xA0}, {-100000, 100000}},
      {cgm::kVdc32, {0xFF, 0xFE, 0x79, 0x60, 0x00, 0x01, 0x86, 0xA0}, {-100000, 100000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    cgm::Cursor cur = cursor(c.bytes);
    cgm::VdcPoint p;
    ASSERT_EQ(cgm::readPoint(cur, c.format, p), 0);
    EXPECT_EQ(p, c.point);
    EXPECT_EQ(cur.remaining(), 0u);
  }
}

TEST(Readers, PointRunTransformsAndGrowsTheBounds) {
  cgm::CgmState st = cgmtest::freshState();
  st.cur.extent[1] = {1000, 500};
  // The transform is derived from the extent, so it has to be recomputed after the extent changes
  // and before any point is mapped.
  ASSERT_TRUE(cgm::recomputeMapping(st));
  for (int bits : {8, 16, 32}) {
    SCOPED_TRACE(bits);
    cgmw::Profile profile;
    profile.vdcBits = bits;
    cgmw::Params p(profile);
    // The same points serve all three widths, so they must stay within the signed 8-bit limit of
    // 127.
    const cgmw::Point pts[] = {{0, 0}, {100, 50}, {125, 25}};
    p.points(pts);
    const int16_t format = bits == 8 ? cgm::kVdc8 : (bits == 16 ? cgm::kVdc16 : cgm::kVdc32);
    cgm::Cursor cur = cursor(p.bytes());
    cgm::DevPoint out[3];
    cgm::DevRect bounds = cgm::kEmptyBounds;
    ASSERT_EQ(cgm::readPointRun(cur, format, st.map.transform, out, bounds), 0);
    // 1000 by 500 units map at 0.8 onto 800 by 400, with y turned over: x = 100 * 0.8 = 80 and y =
    // 400 - 50 * 0.8 = 360.
    EXPECT_EQ(out[1], (cgm::DevPoint{80, 360}));
    EXPECT_EQ(bounds, (cgm::DevRect{0, 360, 100, 400}));
  }
}

// A run of 16-bit points maps each point as toDevice does, halves and
// saturation included, for every matrix.
TEST(Readers, PointRunRoundsAndSaturatesAsToDevice) {
  const cgm::Matrix matrices[] = {
      {},
      {.a = 0x8000, .d = -0x8000, .e = 0x8000, .f = -0x8000},  // halves either side of zero
      {.a = 0x18000, .d = 3, .e = -0x7FFF, .f = 0x7FFF},
      {.a = INT32_MAX, .d = INT32_MIN, .e = INT32_MAX, .f = INT32_MIN},  // saturating
      {.a = -0x10000, .d = 0x28000, .e = 0x12345678, .f = -0x12345678},
  };
  const int16_t values[] = {0, 1, -1, 2, -2, 3, -3, 32767, -32768, 12345, -12345};
  std::vector<uint8_t> bytes;
  for (int16_t x : values) {
    for (int16_t y : values) {
      // Writes x and then y, high byte first. Going through uint16_t keeps the two's complement
      // bits, so -2 is written as FF FE.
      for (int16_t v : {x, y}) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
      }
    }
  }
  // Four bytes make a point, and 11 values paired with each other give 121 points.
  const std::size_t n = bytes.size() / 4;
  for (const cgm::Matrix& t : matrices) {
    SCOPED_TRACE(t.a);
    cgm::Cursor cur = cursor(bytes);
    std::vector<cgm::DevPoint> out(n);
    cgm::DevRect bounds = cgm::kEmptyBounds;
    ASSERT_EQ(cgm::readPointRun(cur, cgm::kVdc16, t, out, bounds), 0);
    cgm::DevRect expectedBounds = cgm::kEmptyBounds;
    for (std::size_t k = 0; k < n; ++k) {
      // Undoes the nested loops: x changes slowest, so k = 13 means values[1] and values[2], the
      // point (1, -1).
      const cgm::DevPoint expected =
          cgm::toDevice(t, values[k / std::size(values)], values[k % std::size(values)]);
      EXPECT_EQ(out[k], expected) << k;
      // The expected bounds are grown point by point from the toDevice results, independently of
      // the run reader.
      cgm::growBounds(expectedBounds, expected);
    }
    EXPECT_EQ(bounds, expectedBounds);
  }
}

TEST(Readers, StringsAreCutMaskedAndSkippedWhole) {
  struct Case {
    const char* name;
    std::string text;
    bool forceLong;
    int16_t announcer;
    std::size_t cap;
    std::string expected;
  };
  // Announcers 0 and 2 keep seven bits, so C1 becomes 41, an 'A', and 80 becomes 0, which ends the
  // string. Announcer 1 keeps the bytes. A capacity of 5 leaves room for four characters and the
  // terminator.
  const Case cases[] = {
      {"plain", "Helvetica", false, 0, 32, "Helvetica"},
      {"cut to capacity", "Helvetica", false, 1, 5, "Helv"},
      {"7-bit masks high bits", "A\xC1Z", false, 0, 32, "AAZ"},
      {"7-bit stops at a masked zero", "AB\x80Z", false, 2, 32, "AB"},
      {"8-bit copies unchanged", "AB\x80Z", false, 1, 32, std::string("AB\x80Z")},
      {"long form", "Times", true, 0, 32, "Times"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cgmw::Params p;
    // The enum behind the string is read back as 77 only if the whole string was skipped,
    // including the characters that were cut or followed a masked zero.
    p.s(c.text, c.forceLong).e(77);
    cgm::Cursor cur = cursor(p.bytes());
    // Filled with '#' so that the terminator has to come from readString.
    std::vector<char> buf(c.cap, '#');
    ASSERT_EQ(cgm::readString(cur, c.announcer, buf.data(), buf.size()), 0);
    EXPECT_EQ(std::string(buf.data()), c.expected);
    int16_t after = 0;
    ASSERT_EQ(cgm::readEnum(cur, after), 0);
    EXPECT_EQ(after, 77);
  }
}

TEST(Readers, LongStringPartsAreAllConsumed) {
  // Two parts: "ABC" with the continuation flag, then "DE".
  const Bytes b = {255, 0x80, 3, 'A', 'B', 'C', 0x00, 2, 'D', 'E', 0x00, 0x09};
  cgm::Cursor cur = cursor(b);
  char buf[16];
  ASSERT_EQ(cgm::readString(cur, 1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "ABCDE");
  int16_t after = 0;
  ASSERT_EQ(cgm::readEnum(cur, after), 0);
  EXPECT_EQ(after, 9);

  // The part announces ten characters but one follows, so the read fails instead of returning the
  // shorter text.
  const Bytes cut = {255, 0x00, 10, 'A'};
  cgm::Cursor c2 = cursor(cut);
  EXPECT_EQ(cgm::readString(c2, 1, buf, sizeof buf), cgm::E_PREMATURE_END);
}

TEST(Readers, ColoursByIndexOrScaledDirect) {
  cgm::CgmState st = cgmtest::freshState();
  st.cur.colours[7] = {0, 1, 2, 3};
  cgm::ColourValue v = 0;

  const Bytes index7 = {7};
  cgm::Cursor c1 = cursor(index7);
  ASSERT_EQ(cgm::readColour(c1, st, v), 0);
  EXPECT_EQ(v, cgm::rgbValue(1, 2, 3));

  // An index past the 256 entries takes the foreground entry.
  st.prec.colourIndex = 16;
  const Bytes index300 = {0x01, 0x2C};
  cgm::Cursor c2 = cursor(index300);
  ASSERT_EQ(cgm::readColour(c2, st, v), 0);
  EXPECT_EQ(v, st.cur.colours[1].value());

  // From here on colours are three components instead of a table index.
  st.cur.colourSelection = 1;
  const Bytes direct8 = {10, 20, 30};
  cgm::Cursor c3 = cursor(direct8);
  ASSERT_EQ(cgm::readColour(c3, st, v), 0);
  EXPECT_EQ(v, cgm::rgbValue(10, 20, 30));

  st.prec.colour = 16;
  // With 16-bit components the range must grow as well. 32768 then scales to 32768 * 255 / 65535 =
  // 127.5, which is cut to 127, not rounded to 128.
  st.mf.extent.max[0] = st.mf.extent.max[1] = st.mf.extent.max[2] = 65535.0f;
  const Bytes direct16 = {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00};
  cgm::Cursor c4 = cursor(direct16);
  ASSERT_EQ(cgm::readColour(c4, st, v), 0);
  EXPECT_EQ(v, cgm::rgbValue(255, 127, 0));

  // An empty extent must not divide by zero.
  st.mf.extent.max[0] = st.mf.extent.min[0];
  cgm::Cursor c5 = cursor(direct16);
  ASSERT_EQ(cgm::readColour(c5, st, v), 0);
  EXPECT_EQ(v & 0xFF, 0u);
}
