// What one picture may cost: VDC arithmetic that 32-bit coordinates carry
// past the 32-bit range, cell arrays that declare more cells than they
// bring, and the per-picture limits, each refused with its own code.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "cgmint/cgmmap.h"
#include "tests/cgmint/drawtest.h"

namespace {

using cgmtest::Drawn;
using cgmtest::vdc;

// A picture in 32-bit VDC whose extent maps 0..800 onto the device.
template <class F>
Drawn drawWide(F&& elements, bool legacy = false) {
  Drawn r;
  r.st.reset(legacy);
  cgmw::Writer w = cgmtest::metafileStart();
  w.beginPicture("P");
  w.vdcIntegerPrecision(32);
  w.vdcExtent({0, 0}, {800, 800});
  w.beginPictureBody();
  elements(w);
  r.result = cgmtest::runPicture(w, r.st, r.out);
  return r;
}

TEST(PictureLimits, ShapesAtTheEndsOfThirtyTwoBitVdcStayOnTheirSide) {
  constexpr int32_t kFar = INT32_MAX - 10;
  struct Case {
    const char* name;
    std::function<void(cgmw::Writer&)> element;
  };
  const Case kCases[] = {
      {"CIRCLE", [](cgmw::Writer& w) { w.circle({kFar, kFar}, INT32_MAX); }},
      {"CIRCLE near the minimum", [](cgmw::Writer& w) { w.circle({INT32_MIN, INT32_MIN}, INT32_MAX); }},
      {"CIRCULAR ARC CENTRE",
       [](cgmw::Writer& w) { w.circularArcCentre({kFar, kFar}, {1, 0}, {0, 1}, INT32_MAX); }},
      {"CIRCULAR ARC CENTRE CLOSE",
       [](cgmw::Writer& w) { w.circularArcCentreClose({INT32_MIN, kFar}, {1, 0}, {0, 1}, INT32_MAX, 0); }},
      {"ELLIPTICAL ARC",
       [](cgmw::Writer& w) {
         w.ellipticalArc({INT32_MIN, INT32_MIN}, {0, 0}, {1, 1}, {INT32_MAX, INT32_MAX}, {INT32_MAX, 0});
       }},
  };
  for (bool legacy : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.name << (legacy ? " (legacy)" : ""));
      const Drawn r = drawWide(c.element, legacy);
      ASSERT_EQ(r.result, 0);
      // A closed arc with a hollow interior and no edge draws nothing.
      if (r.out.records.empty()) continue;
      const cgm::DevRect& rect = r.out.records.back().rect;
      EXPECT_LE(rect.left, rect.right);
      EXPECT_LE(rect.top, rect.bottom);
    }
  }
  // A far corner that no longer wraps lands beyond the right of the page
  // (with clipping off: clipped, the circle would be cut at the extent).
  const Drawn r = drawWide([](cgmw::Writer& w) {
    w.clipIndicator(0);
    w.circle({kFar, 400}, INT32_MAX);
  });
  ASSERT_EQ(r.result, 0);
  ASSERT_FALSE(r.out.records.empty());
  EXPECT_GT(r.out.records.back().rect.right, 800);
}

TEST(PictureLimits, AnExtentFromTheMostNegativeVdcMapsWithoutWrapping) {
  cgm::CgmState st = cgmtest::freshState();
  st.cur.extent[0] = {INT32_MIN, INT32_MIN};
  st.cur.extent[1] = {INT32_MAX, INT32_MAX};
  ASSERT_TRUE(cgm::recomputeMapping(st));
  EXPECT_GT(st.map.window.e, 0);
  EXPECT_GT(st.map.window.f, 0);
}

TEST(PictureLimits, TheMostNegativeOrientationTurnsOverWithoutWrapping) {
  const Drawn r = drawWide([](cgmw::Writer& w) { w.characterOrientation(0, INT32_MIN, 1, INT32_MIN); });
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.st.cur.text.orientation[1], INT32_MAX);
  EXPECT_EQ(r.st.cur.text.orientation[3], INT32_MAX);
}

TEST(PictureLimits, CellArraysWithFewerCellsThanDeclaredAreLeftOut) {
  // Two rows of four cells take four bytes; three are one too few. And a
  // few bytes that declare 8192 x 8192 cells must not become a bitmap.
  const uint8_t cells[] = {0x82, 0x00, 0x10};
  struct Case {
    int32_t nx, ny;
    std::span<const uint8_t> data;
  };
  const Case kCases[] = {{4, 2, cells}, {8192, 8192, {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.nx);
    cgmtest::TraceCapture trace;
    const Drawn r = cgmtest::drawPicture(
        [&](cgmw::Writer& w) { w.cellArray(vdc(0, 0), vdc(800, 800), vdc(800, 800), c.nx, c.ny, 1, 1, c.data); });
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.out.bitmaps.empty());
    EXPECT_TRUE(trace.has("#645"));
  }
}

TEST(PictureLimits, APictureBeyondALimitIsRefusedWithThatLimitsCode) {
  const uint8_t cells[] = {0x82, 0x00, 0x10, 0x40};
  struct Case {
    const char* name;
    uint64_t cgm::PictureCost::*limit;
    uint64_t value;
    int16_t code;
  };
  // Each picture below costs: two 8 x 4 cell bitmaps (64 pixels, 16 bytes),
  // a polyline of three points, a text of five characters.
  constexpr Case kCases[] = {
      {"cell pixels", &cgm::PictureCost::cellPixels, 63, cgm::E_CELLS_OVERFLOW},
      {"bitmap bytes", &cgm::PictureCost::bitmapBytes, 15, cgm::E_CELLS_OVERFLOW},
      {"records", &cgm::PictureCost::records, 3, cgm::E_ELEMENTS_OVERFLOW},
      {"bytes", &cgm::PictureCost::bytes, 40, cgm::E_PICTURE_OVERFLOW},
      {"points", &cgm::PictureCost::points, 2, cgm::E_POINTS_OVERFLOW},
      {"text", &cgm::PictureCost::textChars, 4, cgm::E_PICTURE_TEXT_OVERFLOW},
      {"none passed", nullptr, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn r;
    if (c.limit) r.out.limits.*c.limit = c.value;
    cgmtest::TraceCapture trace;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.cellArray(vdc(0, 0), vdc(8, 4), vdc(8, 4), 4, 2, 1, 1, cells);
      w.cellArray(vdc(10, 0), vdc(18, 4), vdc(18, 4), 4, 2, 1, 1, cells);
      w.polyline({vdc(0, 0), vdc(10, 10), vdc(20, 0)});
      w.text(vdc(100, 100), true, "Hello");
    });
    EXPECT_EQ(r.out.refused(), c.code != 0);
    if (c.code == 0) {
      EXPECT_EQ(r.result, 0);
      EXPECT_EQ(r.out.cost().cellPixels, 64u);
      EXPECT_EQ(r.out.cost().points, 3u);
      EXPECT_EQ(r.out.cost().textChars, 5u);
      continue;
    }
    EXPECT_EQ(r.result, -1);
    EXPECT_TRUE(trace.has("#" + std::to_string(c.code))) << (trace.lines.empty() ? "" : trace.lines.back());
    // The limit's code is the last word of the trace, not a lack of memory.
    EXPECT_FALSE(trace.has("#-1"));
  }
}

}  // namespace
