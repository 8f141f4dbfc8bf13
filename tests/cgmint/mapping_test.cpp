/*
 * Checks how a picture's VDC extent becomes a device transform, and how points and lengths go
 * through it. Most tests put an extent into a fresh state, let recomputeMapping fill st.map from
 * it, then read the transform and the picture rectangle, which is fitted into 800 by 800 units.
 * The legacy flag, xFactor and zoom feed the same calculation, so they must be set before that
 * call.
 */
#include <gtest/gtest.h>

#include "cgmint/cgmmap.h"
#include "tests/cgmint/cgmtest.h"

using cgm::DevPoint;
using cgm::VdcPoint;

namespace {

cgm::CgmState withExtent(VdcPoint a, VdcPoint b, bool legacy = false) {
  cgm::CgmState st = cgmtest::freshState();
  st.legacy = legacy;
  st.cur.extent[0] = a;
  st.cur.extent[1] = b;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot stand in a
  // function with a result; after a failure the caller still gets st.
  EXPECT_TRUE(cgm::recomputeMapping(st));
  return st;
}

}  // namespace

TEST(Mapping, ExtentIsFittedIntoTheSquareWithYTurnedOver) {
  struct Case {
    const char* name;
    VdcPoint first, second;
    VdcPoint in;
    DevPoint out;
  };
  const Case cases[] = {
      {"origin", {0, 0}, {1000, 500}, {0, 0}, {0, 400}},
      {"far corner", {0, 0}, {1000, 500}, {1000, 500}, {800, 0}},
      {"bottom right", {0, 0}, {1000, 500}, {1000, 0}, {800, 400}},
      {"middle", {0, 0}, {1000, 500}, {500, 250}, {400, 200}},
      {"reversed first corner", {1000, 500}, {0, 0}, {1000, 500}, {0, 400}},
      {"reversed second corner", {1000, 500}, {0, 0}, {0, 0}, {800, 0}},
      {"offset extent", {-500, 100}, {500, 600}, {-500, 100}, {0, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cgm::CgmState st = withExtent(c.first, c.second);
    EXPECT_EQ(cgm::toDevice(st.map.transform, c.in), c.out);
    // Each extent is 1000 by 500 units, so the scale is 800 / 1000 = 0.8 and the height 500 * 0.8
    // = 400. The first corner lands at the bottom left, (0, 400), whichever way round the corners
    // are given.
    EXPECT_EQ(st.map.picture, (cgm::DevRect{0, 0, 800, 400}));
  }
}

TEST(Mapping, LegacyDocumentsShrinkTheWidthByEightAndAHalfOverEleven) {
  cgm::CgmState st = withExtent({0, 0}, {1000, 1000}, true);
  // 800 * 8.5 / 11 is 618.18, held as 618; the height keeps its 800.
  EXPECT_EQ(st.map.picture, (cgm::DevRect{0, 0, 618, 800}));
  EXPECT_EQ(cgm::toDevice(st.map.transform, {1000, 0}).x, 618);
}

TEST(Mapping, DegenerateExtentOrZeroSizeKeepsThePreviousMapping) {
  cgm::CgmState st = withExtent({0, 0}, {1000, 500});
  const cgm::Mapping before = st.map;
  st.cur.extent[1] = {1000, 0};
  EXPECT_FALSE(cgm::recomputeMapping(st));
  // The good extent is back, so the next refusal can come only from the zoom of 0.
  st.cur.extent[1] = {1000, 500};
  st.map.zoom = 0;
  EXPECT_FALSE(cgm::recomputeMapping(st));
  st.map.zoom = kFixedOne;
  EXPECT_EQ(st.map.transform, before.transform);
  EXPECT_EQ(st.map.picture, before.picture);
}

TEST(Mapping, AspectFactorsFollowTheDeviceResolution) {
  struct Case {
    int32_t horzRes, logX, logY;
    float x, xInverse;
  };
  const Case cases[] = {
      {640, 96, 96, 0.8889f, 1.125f},
      {1024, 96, 96, 1.0f, 1.0f},
      {2479, 300, 300, 1.0f, 1.0f},
      {1024, 120, 96, 1.25f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horzRes);
    cgm::AspectFactors f = cgm::deviceAspectFactors(c.horzRes, c.logX, c.logY);
    EXPECT_NEAR(FixToFloat(f.x), c.x, 1e-4);
    EXPECT_NEAR(FixToFloat(f.xInverse), c.xInverse, 1e-4);
    EXPECT_EQ(f.y, kFixedOne);
  }
  // A device reporting no resolution saturates instead of dividing by zero.
  EXPECT_EQ(cgm::deviceAspectFactors(0, 0, 96).x, 0);
  EXPECT_EQ(cgm::deviceAspectFactors(1024, 96, 0).x, kFixedMax);
}

TEST(Mapping, AspectFactorScalesTheWidth) {
  cgm::CgmState st = cgmtest::freshState();
  st.map.xFactor = cgm::deviceAspectFactors(640, 96, 96).x;
  st.cur.extent[0] = {0, 0};
  st.cur.extent[1] = {1000, 500};
  ASSERT_TRUE(cgm::recomputeMapping(st));
  // With a factor of 1 this extent gives 800 by 400; here the width becomes 800 * 0.8889, about
  // 711.
  EXPECT_EQ(st.map.picture, (cgm::DevRect{0, 0, 711, 400}));
  EXPECT_EQ(cgm::toDevice(st.map.transform, {1000, 500}), (DevPoint{711, 0}));
}

TEST(Mapping, LengthsUseTheVerticalScaleAndAreAtLeastOne) {
  cgm::CgmState st = withExtent({0, 0}, {1000, 500});
  EXPECT_EQ(cgm::lengthToDevice(st.map.transform, 100), 80);
  EXPECT_EQ(cgm::lengthToDevice(st.map.transform, 0), 1);
  // A scale of 0.8 would make this -40; it is raised to 1, not turned into 40.
  EXPECT_EQ(cgm::lengthToDevice(st.map.transform, -50), 1);
}
