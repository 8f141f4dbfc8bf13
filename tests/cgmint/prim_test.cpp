// The records the graphical primitives produce, checked on a recording
// drawing output with a one-to-one mapping (device y = 800 - VDC y).
#include <gtest/gtest.h>

#include "tests/cgmint/drawtest.h"

using cgmtest::Appended;
using cgmtest::Drawn;
using cgmtest::RecordingOutput;
using cgmtest::vdc;

namespace {

std::vector<cgmw::Point> square(int x, int y, int w, int h) {
  return {vdc(x, y), vdc(x + w, y), vdc(x + w, y + h), vdc(x, y + h)};
}

}  // namespace

TEST(Primitives, TwoPointPolylinesBecomeSegmentRecords) {
  struct Case {
    cgmw::Point a, b;
    int width;
    uint8_t opcode;
    cgm::DevRect rect;
  };
  constexpr Case kCases[] = {
      {vdc(10, 20), vdc(50, 20), 1, kPpSegmentTop, {10, 20, 50, 20}},
      // A 3-unit pen is centred on the line: both points move up and left by 1.
      {vdc(10, 20), vdc(50, 20), 3, kPpSegmentTop, {9, 19, 49, 19}},
      {vdc(30, 60), vdc(30, 10), 1, kPpSegmentLeft, {30, 10, 30, 60}},
      {vdc(10, 10), vdc(40, 70), 1, kPpSegmentDiagonal, {10, 10, 40, 70}},
      {vdc(10, 70), vdc(40, 10), 1, kPpSegmentAntiDiagonal, {10, 10, 40, 70}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - kCases);
    Drawn r;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.lineWidth(c.width);
      w.polyline({c.a, c.b});
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    EXPECT_EQ(r.out.records[0].opcode, c.opcode);
    EXPECT_EQ(r.out.records[0].rect, c.rect);
    EXPECT_EQ(r.out.maxLineWidth, c.width);
  }
}

TEST(Primitives, LibraryPolylinesKeepAtMostFifteenHundredPoints) {
  std::vector<cgmw::Point> points;
  for (int i = 0; i < 1600; ++i) points.push_back(vdc(i % 700, i % 3));
  Drawn r;
  r.st.pageEscape = true;
  cgmtest::drawInto(r, [&](cgmw::Writer& w) { w.polyline(points); });
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.out.records.size(), 1u);
  EXPECT_EQ(r.out.records[0].opcode, kPpPolyline);
  const std::vector<PpPoint> kept = r.out.records[0].points();
  ASSERT_EQ(kept.size(), 1500u);
  EXPECT_EQ(kept[1499], (PpPoint{1499 % 700, 1499 % 3}));
}

TEST(Primitives, OtherMetafilesLongLinesAndMarkersGoOnInFurtherRecords) {
  // 4000 points, more than one 16 KB element holds: the writer partitions it.
  std::vector<cgmw::Point> points;
  for (int i = 0; i < 4000; ++i) points.push_back(vdc(i % 700, i % 3));
  const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
    w.polyline(points);
    w.polymarker(points);
  });
  ASSERT_EQ(r.result, 0);
  std::vector<PpPoint> line, markers;
  for (const Appended& a : r.out.records) {
    std::vector<PpPoint> p = a.points();
    ASSERT_LE(p.size(), 1500u);
    std::vector<PpPoint>& into = a.opcode == kPpPolyline ? line : markers;
    // Each line record starts where the one before ended.
    if (a.opcode == kPpPolyline && !into.empty()) {
      EXPECT_EQ(p.front(), into.back());
      p.erase(p.begin());
    }
    into.insert(into.end(), p.begin(), p.end());
  }
  ASSERT_EQ(line.size(), 4000u);
  ASSERT_EQ(markers.size(), 4000u);
  EXPECT_EQ(line[3999], (PpPoint{3999 % 700, 3999 % 3}));
  EXPECT_EQ(markers[3999], line[3999]);
}

TEST(Primitives, FilledBarsOneUnitThickBecomeSegments) {
  struct Case {
    std::vector<cgmw::Point> points;
    uint8_t opcode;
    cgm::DevRect rect;
  };
  const Case cases[] = {
      // One unit high: a horizontal line, ending 1 unit left of the right edge.
      {square(10, 20, 40, 1), kPpSegmentTop, {10, 20, 49, 20}},
      // One unit wide: a vertical line.
      {square(10, 20, 1, 30), kPpSegmentLeft, {10, 20, 10, 49}},
      // Two units high: a real polygon.
      {square(10, 20, 40, 2), kPpPolygonInline, {10, 20, 50, 22}},
      // Every point the same: a segment of length zero there.
      {{vdc(7, 9), vdc(7, 9), vdc(7, 9), vdc(7, 9)}, kPpSegmentTop, {7, 9, 7, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    Drawn r;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.interiorStyle(1);
      w.fillColour(cgmw::Colour::index(2));  // red
      w.polygon(c.points);
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    const Appended& rec = r.out.records[0];
    EXPECT_EQ(rec.opcode, c.opcode);
    EXPECT_EQ(rec.rect, c.rect);
    if (rec.opcode != kPpPolygonInline) {
      // Drawn with a solid pen one unit wide in the fill colour.
      ASSERT_FALSE(r.out.lineDefs.empty());
      EXPECT_EQ(r.out.lineDefs.back(), (PpPenDef{0, 1, cgm::rgbValue(255, 0, 0)}));
      EXPECT_EQ(r.out.pens[rec.slot - 1], r.out.lineDefs.back());
    }
  }
}

TEST(Primitives, FilledPolygonsOfMoreThanSixtyPointsGoIntoABlock) {
  for (int n : {60, 61}) {
    SCOPED_TRACE(n);
    std::vector<cgmw::Point> points;
    for (int i = 0; i < n; ++i) points.push_back(vdc(100 + (i % 2) * 50 + i, 100 + i * 3));
    Drawn r;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.interiorStyle(1);
      w.polygon(points);
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    const Appended& rec = r.out.records[0];
    EXPECT_EQ(rec.opcode, n == 60 ? kPpPolygonInline : kPpPolygonBlock);
    EXPECT_EQ(rec.slot, 1);  // the solid brush
    EXPECT_EQ(rec.payload[0], cgm::kNullPen);  // edge off
    EXPECT_EQ(rec.points().size(), static_cast<std::size_t>(n));
    if (n == 61) {
      ASSERT_EQ(r.out.blocks.size(), 1u);
      const std::vector<uint8_t>& block = r.out.blocks[0];
      EXPECT_EQ(block.size(), 4u * 61 + 10);
      EXPECT_EQ(PpGet16(block, 0), 4 * 61 + 10);
      EXPECT_EQ(PpGetRect(block, 2), (PpRect{100, 100, 209, 280}));
    }
  }
}

TEST(Primitives, HollowShapesFollowTheEdgeVisibility) {
  struct Case {
    int16_t interior;
    int16_t edge;
    int element;  // 0 rectangle, 1 circle, 2 polygon of two points
    std::vector<uint8_t> opcodes;
    int pen;  // expected slot of the outline, -1 for none
  };
  const Case cases[] = {
      {0, 0, 0, {}, -1},                            // hollow rectangle, edge off: nothing
      {0, 1, 0, {kPpRectangleOutline}, 1},          // edge on: outline
      {1, 0, 0, {kPpRectangleFilled}, -1},          // filled
      {4, 0, 1, {kPpCircleOutline}, cgm::kNullPen}, // empty circle: outline, invisible edge
      {0, 1, 1, {kPpCircleOutline}, 1},
      {0, 0, 1, {kPpCircleFilled}, -1},             // hollow circle, edge off: hollow brush
      {1, 0, 2, {}, -1},                            // two-point polygon without edge: nothing
      {0, 1, 2, {kPpPolygonOutline}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    Drawn r;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.interiorStyle(c.interior);
      w.edgeVisibility(c.edge);
      if (c.element == 0) w.rectangle(vdc(10, 10), vdc(50, 40));
      if (c.element == 1) w.circle(vdc(100, 100), 20);
      if (c.element == 2) w.polygon({vdc(10, 10), vdc(50, 40)});
    });
    ASSERT_EQ(r.result, 0);
    std::vector<uint8_t> opcodes;
    for (const Appended& a : r.out.records) opcodes.push_back(a.opcode);
    EXPECT_EQ(opcodes, c.opcodes);
    if (r.out.records.empty()) continue;
    if (c.pen >= 0) {
      EXPECT_EQ(r.out.records[0].slot, c.pen);
    }
    if (c.element == 1) {
      EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{80, 80, 120, 120}));
    }
  }
}

TEST(Primitives, DisjointPolylinesAndMarkersKeepTheirPoints) {
  Drawn r;
  cgmtest::drawInto(r, [&](cgmw::Writer& w) {
    const cgmw::Point pairs[] = {vdc(10, 10), vdc(20, 10), vdc(30, 30), vdc(30, 50)};
    w.disjointPolyline(pairs);
    w.markerSize(9);
    w.polymarker(std::span(pairs, 2));
  });
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.out.records.size(), 2u);
  EXPECT_EQ(r.out.records[0].opcode, kPpDisjointPolyline);
  EXPECT_EQ(r.out.records[0].points().size(), 4u);
  EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{10, 10, 30, 50}));
  EXPECT_EQ(r.out.records[1].opcode, kPpPolymarker);
  // The rectangle takes in half the marker size around the points.
  EXPECT_EQ(r.out.records[1].rect, (cgm::DevRect{6, 6, 24, 14}));
}

TEST(Primitives, ArcsRunCounterclockwiseOnTheDevice) {
  Drawn r;
  cgmtest::drawInto(r, [&](cgmw::Writer& w) {
    // From east to north, counterclockwise in VDC.
    w.circularArcCentre(vdc(100, 100), {10, 0}, {0, 10}, 20);
    // The same ellipse with its conjugate diameters in the other order runs
    // clockwise: start and end swap.
    w.ellipticalArc(vdc(300, 100), vdc(340, 100), vdc(300, 80), {1, 0}, {0, 1});
    w.ellipticalArc(vdc(300, 100), vdc(300, 80), vdc(340, 100), {1, 0}, {0, 1});
    w.interiorStyle(1);
    w.circularArcCentreClose(vdc(100, 100), {10, 0}, {0, 10}, 20, 1);
  });
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.out.records.size(), 4u);
  const auto ends = [](const Appended& a, std::size_t at) {
    return std::pair{PpPoint{PpGetI16(a.payload, at), PpGetI16(a.payload, at + 2)},
                     PpPoint{PpGetI16(a.payload, at + 4), PpGetI16(a.payload, at + 6)}};
  };
  EXPECT_EQ(r.out.records[0].opcode, kPpArc);
  EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{80, 80, 120, 120}));
  EXPECT_EQ(ends(r.out.records[0], 0), std::pair(PpPoint{120, 100}, PpPoint{100, 80}));
  EXPECT_EQ(r.out.records[1].rect, (cgm::DevRect{260, 80, 340, 120}));
  // The ends lie on the rays, as far out as the longer half axis.
  EXPECT_EQ(ends(r.out.records[1], 0), std::pair(PpPoint{340, 100}, PpPoint{300, 60}));
  EXPECT_EQ(ends(r.out.records[2], 0), std::pair(PpPoint{300, 60}, PpPoint{340, 100}));
  // A filled chord keeps its close type and its pen after the points.
  const Appended& chord = r.out.records[3];
  EXPECT_EQ(chord.opcode, kPpClosedArcFilled);
  EXPECT_EQ(PpGetRect(chord.payload, 0), (PpRect{80, 80, 120, 120}));
  EXPECT_EQ(PpGetI16(chord.payload, 16), kPpCloseChord);
  EXPECT_EQ(chord.payload[18], cgm::kNullPen);
}

TEST(Primitives, LibraryCellArraysAreSampledToTheDeviceOrKeptCellForCell) {
  // A library page file's cells: two rows of four cells, row 0 set, clear,
  // set, clear; row 1 the opposite. Each row takes 12 bits, padded to 16.
  const uint8_t cells[] = {0x82, 0x00, 0x10, 0x40};
  struct Case {
    cgmw::Point p, q;
    bool printer;
    int width, height;
  };
  constexpr Case kCases[] = {
      {vdc(0, 0), vdc(8, 4), false, 8, 4},      // small: resampled to 8 x 4
      {vdc(0, 0), vdc(400, 200), false, 4, 2},  // beyond 30000 pixels: 4 x 2
      {vdc(0, 0), vdc(8, 4), true, 4, 2},       // printing: 4 x 2
      {vdc(8, 4), vdc(0, 0), false, 8, 4},      // the first cell at the bottom right
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - kCases);
    Drawn r;
    r.out.printer = c.printer;
    r.st.pageEscape = true;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) { w.cellArray(c.p, c.q, c.q, 4, 2, 1, 1, cells); });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.bitmaps.size(), 1u);
    const cgm::MonoBitmap& bm = r.out.bitmaps[0];
    ASSERT_EQ(bm.width, c.width);
    ASSERT_EQ(bm.height, c.height);
    const bool mirrored = c.p.x > c.q.x;
    for (int y = 0; y < bm.height; ++y) {
      for (int x = 0; x < bm.width; ++x) {
        int i = x * 4 / bm.width, j = y * 2 / bm.height;
        if (mirrored) i = 3 - i, j = 1 - j;
        EXPECT_EQ(bm.pixel(x, y), (i + j) % 2 == 0) << x << "," << y;
      }
    }
    EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{std::min(c.p.x, c.q.x), std::min(800 - c.p.y, 800 - c.q.y),
                                                   std::min(c.p.x, c.q.x) + std::abs(c.q.x - c.p.x),
                                                   std::min(800 - c.p.y, 800 - c.q.y) + std::abs(c.q.y - c.p.y)}));
  }
}

TEST(Primitives, APassWithoutPagePictureSkipsThem) {
  cgmw::Writer w = cgmtest::pictureStart();
  w.polyline({vdc(1, 1), vdc(5, 5)});
  w.cellArray(vdc(0, 0), vdc(8, 4), vdc(8, 0), 4, 2, 1, 1, std::vector<uint8_t>(4, 0xFF));
  cgm::CgmState st = cgmtest::freshState();
  cgm::PassOutput plain;
  EXPECT_EQ(cgmtest::runPicture(w, st, plain), 0);
}

TEST(Primitives, UnreadablePointsLeaveTheElementOut) {
  // A polygon whose VDC precision is unsupported cannot be read.
  cgm::CgmState st = cgmtest::freshState();
  RecordingOutput out;
  st.state = cgm::MfState::PictureOpen;
  st.cur.vdcFormat = cgm::kVdcUnsupported;
  const uint8_t params[] = {0, 1, 0, 2};
  EXPECT_EQ(cgm::polygon(sizeof params, params, st, out), cgm::kMalformed);
  EXPECT_TRUE(out.records.empty());
}
