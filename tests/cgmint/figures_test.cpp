// Figures: the primitives between BEGIN and END FIGURE fill as one area
// (a path inside another is a hole), lines and connecting edges close into
// regions, edges are drawn as each primitive gives them; a library page
// file's figures fill each primitive on its own as before.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cgmint/drawtest.h"

using cgmtest::Appended;
using cgmtest::Drawn;
using cgmtest::vdc;

namespace {

// Whether a device point is inside a filled polygon by the even-odd rule
// the players fill with.
bool insideEvenOdd(const std::vector<PpPoint>& poly, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const double xi = poly[i].x, yi = poly[i].y, xj = poly[j].x, yj = poly[j].y;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

std::vector<const Appended*> filled(const Drawn& r) {
  std::vector<const Appended*> out;
  for (const Appended& a : r.out.records)
    if (a.opcode == kPpPolygonInline || a.opcode == kPpPolygonBlock || a.opcode == kPpRectangleFilled) out.push_back(&a);
  return out;
}

void twoSquares(cgmw::Writer& w) {
  w.interiorStyle(1);
  w.fillColour(cgmw::Colour::index(2));
  w.beginFigure();
  w.rectangle(vdc(100, 100), vdc(300, 300));
  w.polygon({vdc(150, 150), vdc(250, 150), vdc(250, 250), vdc(150, 250)});
  w.endFigure();
}

}  // namespace

TEST(Figures, ClosedPrimitivesFillAsOneAreaWithHoles) {
  const Drawn r = cgmtest::drawPicture(twoSquares);
  ASSERT_EQ(r.result, 0);
  const std::vector<const Appended*> fills = filled(r);
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(fills[0]->opcode, kPpPolygonInline);
  const std::vector<PpPoint> poly = fills[0]->points();
  EXPECT_TRUE(insideEvenOdd(poly, 120, 200));   // between the squares
  EXPECT_FALSE(insideEvenOdd(poly, 200, 200));  // in the hole
  EXPECT_FALSE(insideEvenOdd(poly, 350, 200));  // outside
  EXPECT_TRUE(r.st.skipped.empty());
}

TEST(Figures, CirclesAndArcsJoinTheBoundary) {
  const Drawn r = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.interiorStyle(1);
    w.beginFigure();
    w.rectangle(vdc(100, 100), vdc(300, 300));
    w.circle(vdc(200, 200), 50);
    w.endFigure();
  });
  ASSERT_EQ(r.result, 0);
  const std::vector<const Appended*> fills = filled(r);
  ASSERT_EQ(fills.size(), 1u);
  const std::vector<PpPoint> poly = fills[0]->points();
  EXPECT_TRUE(insideEvenOdd(poly, 120, 120));
  EXPECT_FALSE(insideEvenOdd(poly, 200, 200));  // in the circle's hole
  EXPECT_TRUE(std::none_of(r.out.records.begin(), r.out.records.end(),
                           [](const Appended& a) { return a.opcode == kPpCircleFilled; }));
}

TEST(Figures, LinesAndConnectingEdgesCloseIntoRegions) {
  const Drawn r = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.interiorStyle(1);
    w.edgeVisibility(1);
    w.beginFigure();
    // Region 1: two lines joined by a connecting edge, closed at the end.
    w.polyline({vdc(100, 100), vdc(300, 100)});
    w.connectingEdge();
    w.polyline({vdc(300, 300), vdc(100, 300)});
    w.element(3, 10);  // NEW REGION
    // Region 2: a triangle of one line, apart from the first.
    w.polyline({vdc(400, 100), vdc(500, 100), vdc(450, 200)});
    w.endFigure();
  });
  ASSERT_EQ(r.result, 0);
  EXPECT_TRUE(r.st.skipped.empty());
  const std::vector<const Appended*> fills = filled(r);
  ASSERT_EQ(fills.size(), 1u);
  const std::vector<PpPoint> poly = fills[0]->points();
  EXPECT_TRUE(insideEvenOdd(poly, 200, 200));
  EXPECT_TRUE(insideEvenOdd(poly, 450, 130));
  EXPECT_FALSE(insideEvenOdd(poly, 350, 200));
  // The connecting edge is drawn as an edge from (300, 100) down to
  // (300, 300), after the fill, as the lines are.
  const auto fill = std::find_if(r.out.records.begin(), r.out.records.end(),
                                 [&](const Appended& a) { return &a == fills[0]; });
  const auto segment = [&](uint8_t opcode, cgm::DevRect rect) {
    return std::find_if(fill, r.out.records.end(),
                        [&](const Appended& a) { return a.opcode == opcode && a.rect == rect; }) != r.out.records.end();
  };
  EXPECT_TRUE(segment(cgm::kSegmentVertical, {300, 100, 300, 300}));
  EXPECT_TRUE(segment(cgm::kSegmentHorizontal, {100, 100, 300, 100}));
}

TEST(Figures, LibraryPagesFillEachPrimitiveOnItsOwn) {
  Drawn r;
  r.st.pageEscape = true;
  cgmtest::drawInto(r, twoSquares);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(filled(r).size(), 2u);
}
