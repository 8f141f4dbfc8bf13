/*
 * Checks the integer helpers that prepare shapes for the device. A line becomes a segment whose
 * opcode gives its direction, and SegmentEnds has to recover both end points from it. ShiftForPen
 * moves points in place for wide pens, ThinBar reduces a polygon one unit thick to a line, and
 * SampleCells scales a packed cell array into a one-bit bitmap.
 */
#include "cgmint/geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace cgm {
namespace {

TEST(Segment, OpcodeFollowsTheDirectionOfTheLine) {
  struct Case {
    DevPoint a, b;
    SegmentOpcode opcode;
  };
  // Y grows downwards, so (0, 0) to (8, 4) falls, whichever end comes first. A single point counts
  // as horizontal.
  const Case cases[] = {
      {{10, 5}, {2, 5}, kSegmentHorizontal},
      {{3, 9}, {3, 1}, kSegmentVertical},
      {{0, 0}, {8, 4}, kSegmentFalling},
      {{8, 4}, {0, 0}, kSegmentFalling},
      {{0, 4}, {8, 0}, kSegmentRising},
      {{4, 4}, {4, 4}, kSegmentHorizontal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    Segment s = SegmentBetween(c.a, c.b);
    EXPECT_EQ(s.opcode, c.opcode);
    DevPoint from, to;
    SegmentEnds(s, from, to);
    // A segment need not remember which end came first, so either order passes.
    EXPECT_TRUE((from == c.a && to == c.b) || (from == c.b && to == c.a));
  }
}

TEST(Segment, WidePensMoveUpAndLeftByHalfTheirWidth) {
  std::vector<DevPoint> points{{10, 10}, {20, 10}};
  ShiftForPen(points, 1);
  EXPECT_EQ(points[0], (DevPoint{10, 10}));
  // Half the width is taken in whole units: 1 / 2 is 0 and left the points alone above, 3 / 2 is 1
  // and moves 10 to 9.
  ShiftForPen(points, 3);
  EXPECT_EQ(points[0], (DevPoint{9, 9}));
  EXPECT_EQ(points[1], (DevPoint{19, 9}));
}

TEST(ThinBar, FindsOnlyBarsOneUnitThick) {
  using Bar = std::pair<DevPoint, DevPoint>;
  struct Case {
    const char* name;
    std::vector<DevPoint> points;
    std::optional<Bar> bar;
  };
  // A bar's ends are the pixels it covers: a rectangle from x = 0 to 10 and one unit high gives
  // (0, 0) to (9, 0). With no thickness the far corner itself is the end, so 0 to 7 stays 7.
  const Case cases[] = {
      {"one unit high rectangle", {{0, 0}, {10, 0}, {10, 1}, {0, 1}}, Bar{{0, 0}, {9, 0}}},
      {"same, closed and walked backwards", {{0, 1}, {10, 1}, {10, 0}, {0, 0}, {0, 1}}, Bar{{0, 0}, {9, 0}}},
      {"two units high stays a polygon", {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, std::nullopt},
      {"one unit wide rectangle", {{5, 0}, {6, 0}, {6, 20}, {5, 20}}, Bar{{5, 0}, {5, 19}}},
      {"zero height counts as one", {{0, 3}, {7, 3}, {7, 3}, {0, 3}}, Bar{{0, 3}, {7, 3}}},
      {"all points coincide", {{4, 4}, {4, 4}, {4, 4}}, Bar{{4, 4}, {4, 4}}},
      {"collinear run folds to two vertices", {{0, 0}, {5, 0}, {9, 0}}, Bar{{0, 0}, {9, 0}}},
      {"triangle", {{0, 0}, {10, 0}, {5, 1}}, std::nullopt},
      {"slanted quadrilateral", {{0, 0}, {10, 0}, {11, 1}, {1, 1}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bar = ThinBar(c.points);
    // Stops the case on a mismatch, so that c.bar holds a value wherever bar does below.
    ASSERT_EQ(bar.has_value(), c.bar.has_value());
    if (bar) {
      EXPECT_EQ(bar->first, c.bar->first);
      EXPECT_EQ(bar->second, c.bar->second);
    }
  }
}

TEST(ThinBar, ManyCornersAreNoBar) {
  std::vector<DevPoint> zigzag;
  // The points alternate between y = 0 and 1, so their bounds are one unit high like a bar's; only
  // the shape tells them apart.
  for (int i = 0; i < 20; ++i) zigzag.push_back({i, i % 2});
  EXPECT_FALSE(ThinBar(zigzag).has_value());
}

// Two rows of three cells: row 0 = set, clear, set; row 1 = clear, set, clear.
// Each cell is three bits; rows are padded to 16 bits.
constexpr uint8_t kCells[] = {0b11100011, 0b10000000, 0b00011100, 0b00000000};

TEST(CellArray, OneCellPerPixelKeepsTheCells) {
  CellArray cells{kCells, 3, 2};
  // Three cells of three bits take 9 bits, padded to 16, so a row is 2 bytes.
  EXPECT_EQ(CellRowBytes(3), 2u);
  MonoBitmap b = SampleCells(cells, 3, 2, false, false);
  const bool expected[2][3] = {{true, false, true}, {false, true, false}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(CellArray, ResamplingRepeatsCellsAndMirrors) {
  CellArray cells{kCells, 3, 2};
  // Doubling both sizes repeats each cell twice across and twice down: pixels 4 and 5 of the first
  // two rows both come from cell 2 of row 0.
  MonoBitmap wide = SampleCells(cells, 6, 4, false, false);
  const char* rows[] = {"XX..XX", "XX..XX", "..XX..", "..XX.."};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(wide.pixel(x, y), rows[y][x] == 'X') << x << "," << y;

  // Each row reads the same backwards, so mirroring both ways shows as the two rows swapped.
  MonoBitmap mirrored = SampleCells(cells, 3, 2, true, true);
  const bool expected[2][3] = {{false, true, false}, {true, false, true}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(mirrored.pixel(x, y), expected[y][x]);
}

TEST(CellArray, MissingRowsAreClearAndBadSizesGiveNothing) {
  // Two bytes hold row 0 only. Cell (1, 1) is set in the full data, but here its row lies past the
  // span and must read as clear.
  CellArray truncated{std::span<const uint8_t>(kCells, 2), 3, 2};
  MonoBitmap b = SampleCells(truncated, 3, 2, false, false);
  EXPECT_TRUE(b.pixel(0, 0));
  EXPECT_FALSE(b.pixel(1, 1));
  EXPECT_TRUE(SampleCells(truncated, 0, 2, false, false).bits.empty());
  EXPECT_TRUE(SampleCells(CellArray{kCells, -1, 2}, 3, 2, false, false).bits.empty());
  // 100000 by 100000 is ten billion pixels, more than a 32-bit count holds; the result is empty,
  // as for a zero or negative size.
  EXPECT_TRUE(SampleCells(CellArray{kCells, 3, 2}, 100000, 100000, false, false).bits.empty());
}

}  // namespace
}  // namespace cgm
