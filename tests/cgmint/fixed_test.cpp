/*
 * Checks 16.16 fixed-point conversion, multiplication and division, where a result out of range
 * stops at kFixedMax or kFixedMin instead of wrapping.
 */
#include "view/fixed.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Fixed, ToIntRoundsHalfAwayFromZero) {
  struct Case {
    Fixed in;
    int32_t out;
  };
  // 0x8000 is exactly one half and moves away from zero; 0x7FFF is just below it and gives 0.
  // kFixedMax rounds up to 32768, which needs more than 16 bits.
  constexpr Case cases[] = {
      {0x8000, 1}, {0x7FFF, 0}, {-0x8000, -1}, {-0x7FFF, 0}, {0x18000, 2}, {-0x18000, -2},
      {kFixedMax, 32768}, {kFixedMin, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(FixToInt(c.in), c.out);
  }
}

TEST(Fixed, FromIntSaturatesOutsideSixteenBits) {
  EXPECT_EQ(FixFromInt(3), 3 * kFixedOne);
  EXPECT_EQ(FixFromInt(-32768), kFixedMin);
  EXPECT_EQ(FixFromInt(40000), kFixedMax);
  EXPECT_EQ(FixFromInt(-40000), kFixedMin);
}

TEST(Fixed, MultiplyAndDivideSaturate) {
  EXPECT_EQ(FixMul(FixFromInt(3), kFixedOne / 2), FixFromInt(3) / 2);
  EXPECT_EQ(FixMul(FixFromInt(-3), FixFromInt(4)), FixFromInt(-12));
  EXPECT_EQ(FixMul(FixFromInt(30000), FixFromInt(30000)), kFixedMax);
  EXPECT_EQ(FixMul(FixFromInt(-30000), FixFromInt(30000)), kFixedMin);
  EXPECT_EQ(FixDiv(FixFromInt(1), FixFromInt(4)), kFixedOne / 4);
  EXPECT_EQ(FixDiv(FixFromInt(30000), kFixedOne / 1000), kFixedMax);
  // A zero divisor saturates by the sign of the dividend, and 0 / 0 gives 0.
  EXPECT_EQ(FixDiv(FixFromInt(5), 0), kFixedMax);
  EXPECT_EQ(FixDiv(FixFromInt(-5), 0), kFixedMin);
  EXPECT_EQ(FixDiv(0, 0), 0);
  EXPECT_EQ(FixDiv(0, FixFromInt(7)), 0);
  // The raw divisor -1 is -1/65536, so the quotient is positive and far above the range.
  EXPECT_EQ(FixDiv(kFixedMin, -1), kFixedMax);
}

TEST(Fixed, FloatConversionsRoundAndSaturate) {
  EXPECT_EQ(FixFromFloat(1.5f), 0x18000);
  EXPECT_EQ(FixFromFloat(-0.25f), -0x4000);
  EXPECT_EQ(FixFromFloat(1e9f), kFixedMax);
  EXPECT_EQ(FixFromFloat(-1e9f), kFixedMin);
  // NaN compares false with both limits, so range checks alone would not catch it.
  EXPECT_EQ(FixFromFloat(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_FLOAT_EQ(FixToFloat(0x18000), 1.5f);
  EXPECT_FLOAT_EQ(FixToFloat(-0x4000), -0.25f);
}
