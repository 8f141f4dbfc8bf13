// The elements of metafiles from other producers: curves, polygon sets,
// three-point and reversed arcs, colour cell arrays and clipping, checked on
// a recording output with the one-to-one mapping (device y = 800 - VDC y);
// the elements a picture leaves out; several metafiles in one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>

#include "cgmint/cgmscan.h"
#include "cgmint/elemname.h"
#include "tests/cgmint/corpusutil.h"
#include "tests/cgmint/drawtest.h"

using cgmtest::Appended;
using cgmtest::Drawn;
using cgmtest::vdc;

namespace {

// Every point of the polyline records of a picture, in order.
std::vector<PpPoint> linePoints(const Drawn& r) {
  std::vector<PpPoint> all;
  for (const Appended& a : r.out.records) {
    if (a.opcode != kPpPolyline) continue;
    const std::vector<PpPoint> p = a.points();
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

int count(const Drawn& r, uint8_t opcode) {
  return static_cast<int>(std::count_if(r.out.records.begin(), r.out.records.end(),
                                        [&](const Appended& a) { return a.opcode == opcode; }));
}

// The largest distance of the points from a curve given as f(x, y) = 0 with
// |grad f| about 1 near it.
template <class F>
double farthest(const std::vector<PpPoint>& points, F&& f) {
  double worst = 0;
  for (const PpPoint& p : points) worst = std::max(worst, std::abs(f(double(p.x), double(p.y))));
  return worst;
}

// Whether the device point lies in the sweep of an arc record, which the
// player draws counterclockwise on the screen from its start to its end.
bool inSweep(const Appended& arc, PpPoint p) {
  const double cx = (arc.rect.left + arc.rect.right) / 2.0, cy = (arc.rect.top + arc.rect.bottom) / 2.0;
  const auto angle = [&](double x, double y) {
    const double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + 2 * std::numbers::pi : a;
  };
  const double from = angle(PpGetI16(arc.payload, 0), PpGetI16(arc.payload, 2));
  const double to = angle(PpGetI16(arc.payload, 4), PpGetI16(arc.payload, 6));
  const double at = angle(p.x, p.y);
  const double sweep = std::fmod(to - from + 4 * std::numbers::pi, 2 * std::numbers::pi);
  return std::fmod(at - from + 4 * std::numbers::pi, 2 * std::numbers::pi) <= sweep;
}

}  // namespace

TEST(Curves, PolybezierFollowsBothContinuities) {
  const std::vector<cgmw::Point> seven = {vdc(100, 100), vdc(100, 300), vdc(300, 300), vdc(300, 100),
                                          vdc(300, 0),   vdc(500, 0),   vdc(500, 100)};
  const std::vector<cgmw::Point> eight = {vdc(100, 100), vdc(100, 300), vdc(300, 300), vdc(300, 100),
                                          vdc(400, 100), vdc(400, 300), vdc(600, 300), vdc(600, 100)};
  struct Case {
    int continuity;
    const std::vector<cgmw::Point>* points;
    int lines;
  };
  const Case cases[] = {{2, &seven, 1}, {1, &eight, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.continuity);
    const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) { w.polybezier(c.continuity, *c.points); });
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(count(r, kPpPolyline), c.lines);
    const std::vector<PpPoint> p = linePoints(r);
    ASSERT_GT(p.size(), c.points->size());
    EXPECT_EQ(p.front(), (PpPoint{100, 100}));
    const cgmw::Point last = c.points->back();
    EXPECT_EQ(p.back(), (PpPoint{static_cast<int16_t>(last.x), static_cast<int16_t>(800 - last.y)}));
    // The first piece's middle: B(1/2) = (200, 250) on the device.
    EXPECT_NE(std::find_if(p.begin(), p.end(),
                           [](PpPoint q) { return std::abs(q.x - 200) <= 5 && std::abs(q.y - 250) <= 1; }),
              p.end());
    EXPECT_TRUE(r.st.skipped.empty());
  }
}

TEST(Curves, ThreePointAndReversedArcsRunThroughTheRightSide) {
  // The circle of centre (400, 400) and radius 100 in VDC in every case.
  struct Case {
    const char* name;
    std::function<void(cgmw::Writer&)> element;
    uint8_t opcode;
    PpPoint inside, outside;  // device points on the circle
  };
  const Case cases[] = {
      // Clockwise in VDC over the top: through the top, not the bottom.
      {"3 point", [](cgmw::Writer& w) { w.circularArc3Point({300, 400}, {400, 500}, {500, 400}); }, kPpArc,
       {400, 300}, {400, 500}},
      // Counterclockwise in VDC under the bottom.
      {"3 point ccw", [](cgmw::Writer& w) { w.circularArc3Point({300, 400}, {400, 300}, {500, 400}); }, kPpArc,
       {400, 500}, {400, 300}},
      {"3 point close",
       [](cgmw::Writer& w) {
         w.interiorStyle(1);
         w.circularArc3PointClose({300, 400}, {400, 500}, {500, 400}, 1);
       },
       kPpClosedArcFilled, {400, 300}, {400, 500}},
      // East to north counterclockwise is the short quarter; reversed, the
      // long way round through the south.
      {"centre", [](cgmw::Writer& w) { w.circularArcCentre({400, 400}, {1, 0}, {0, 1}, 100); }, kPpArc,
       {471, 329}, {400, 500}},
      {"reversed", [](cgmw::Writer& w) { w.circularArcCentreReversed({400, 400}, {1, 0}, {0, 1}, 100); }, kPpArc,
       {400, 500}, {471, 329}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn r = cgmtest::drawPicture(c.element);
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    Appended arc = r.out.records[0];
    EXPECT_EQ(arc.opcode, c.opcode);
    EXPECT_EQ(arc.rect, (cgm::DevRect{300, 300, 500, 500}));
    // The filled form carries the rectangle again before its ends.
    if (arc.opcode == kPpClosedArcFilled) arc.payload.erase(arc.payload.begin(), arc.payload.begin() + 8);
    EXPECT_TRUE(inSweep(arc, c.inside));
    EXPECT_FALSE(inSweep(arc, c.outside));
  }
}

TEST(Curves, ThreeCollinearPointsDrawAStraightLine) {
  const Drawn r = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.circularArc3Point(vdc(100, 100), vdc(200, 100), vdc(300, 100));
    w.circularArc3PointClose(vdc(100, 100), vdc(200, 100), vdc(300, 100), 0);
  });
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.out.records.size(), 1u);
  EXPECT_EQ(r.out.records[0].opcode, kPpSegmentTop);
  EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{100, 100, 300, 100}));
}

TEST(Curves, ConicArcsAndSplinesLieOnTheirCurves) {
  const std::vector<cgmw::Point> quarterCtrl = {{500, 400}, {500, 500}, {400, 500}};
  const double clamped[] = {0, 0, 0, 1, 1, 1};
  const double weights[] = {1, std::numbers::sqrt2 / 2, 1};
  const std::vector<cgmw::Point> zigzag = {{100, 100}, {200, 300}, {300, 100}, {400, 300}};
  const double linearKnots[] = {0, 0, 1, 2, 3, 3};
  struct Case {
    const char* name;
    std::function<void(cgmw::Writer&)> element;
    std::function<double(double, double)> distance;  // device units from the curve
    PpPoint first, last;
  };
  const Case cases[] = {
      // y = 100 + 600 t (1 - t) * ... : the parabola with apex (400, 400).
      {"parabolic", [](cgmw::Writer& w) { w.parabolicArc({400, 700}, {100, 100}, {700, 100}); },
       [](double x, double y) { return (800 - y) - (100 + 300 * (1 - std::pow((x - 400) / 300, 2))); }, {100, 700},
       {700, 700}},
      {"hyperbolic",
       [](cgmw::Writer& w) { w.hyperbolicArc({400, 400}, {500, 400}, {400, 500}, {200, -100}, {200, 100}); },
       [](double x, double y) {
         const double u = (x - 400) / 100, v = (400 - y) / 100;
         return 100 * (std::sqrt(1 + v * v) - u);
       },
       {516, 458}, {516, 342}},
      {"rational quarter circle",
       [&](cgmw::Writer& w) { w.nonUniformRationalBSpline(3, quarterCtrl, clamped, weights, 0, 1); },
       [](double x, double y) { return std::hypot(x - 400, y - 400) - 100; }, {500, 400}, {400, 300}},
      {"linear B-spline", [&](cgmw::Writer& w) { w.nonUniformBSpline(2, zigzag, linearKnots, 0, 3); },
       [](double x, double y) {
         // The zigzag between y = 500 and y = 700 with slope 2.
         const double phase = std::fmod(x - 100, 200);
         return (800 - y) - (phase <= 100 ? 100 + 2 * phase : 300 - 2 * (phase - 100));
       },
       {100, 700}, {400, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn r = cgmtest::drawPicture(c.element);
    ASSERT_EQ(r.result, 0);
    const std::vector<PpPoint> p = linePoints(r);
    ASSERT_GE(p.size(), 4u);
    EXPECT_LE(farthest(p, c.distance), 2.0);
    EXPECT_LE(std::abs(p.front().x - c.first.x) + std::abs(p.front().y - c.first.y), 2);
    EXPECT_LE(std::abs(p.back().x - c.last.x) + std::abs(p.back().y - c.last.y), 2);
  }
}

TEST(Curves, PolygonSetsFillAsOneAreaAndDrawOnlyTheirVisibleEdges) {
  // An outer square and a hole; the outer square's bottom edge is invisible.
  const std::vector<cgmw::Point> points = {vdc(100, 100), vdc(500, 100), vdc(500, 500), vdc(100, 500),
                                           vdc(200, 200), vdc(300, 200), vdc(300, 300), vdc(200, 300)};
  const std::vector<int16_t> flags = {0, 1, 1, 3, 1, 1, 1, 3};
  for (int visibility : {0, 1}) {
    SCOPED_TRACE(visibility);
    const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      w.interiorStyle(1);
      w.edgeVisibility(static_cast<int16_t>(visibility));
      w.polygonSet(points, flags);
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_GE(r.out.records.size(), 1u);
    // One polygon: both squares, each closed, and the bridge back.
    const Appended& fill = r.out.records[0];
    ASSERT_EQ(fill.opcode, kPpPolygonInline);
    EXPECT_EQ(fill.payload[0], cgm::kNullPen);
    const std::vector<PpPoint> p = fill.points();
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[4], p[0]);
    EXPECT_EQ(p[9], p[5]);
    // The edges: the outer square from its second corner round to the
    // first (one run) and the whole hole.
    if (visibility == 0) {
      EXPECT_EQ(r.out.records.size(), 1u);
      continue;
    }
    ASSERT_EQ(count(r, kPpPolyline), 2);
    EXPECT_EQ(r.out.records[1].points().size(), 4u);
    EXPECT_EQ(r.out.records[1].points().front(), (PpPoint{500, 100}));
    EXPECT_EQ(r.out.records[2].points().size(), 5u);
  }
}

namespace {

// Packs cell values of `bits` each, rows from a 16-bit boundary.
std::vector<uint8_t> packRows(const std::vector<std::vector<uint32_t>>& rows, int bits) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    std::vector<bool> stream;
    for (uint32_t v : row)
      for (int b = bits - 1; b >= 0; --b) stream.push_back(((v >> b) & 1u) != 0);
    while (stream.size() % 16) stream.push_back(false);
    for (std::size_t i = 0; i < stream.size(); i += 8) {
      uint8_t byte = 0;
      for (int k = 0; k < 8; ++k) byte = static_cast<uint8_t>(byte << 1 | (stream[i + k] ? 1 : 0));
      out.push_back(byte);
    }
  }
  return out;
}

}  // namespace

TEST(Curves, ColourCellArraysAtEveryPrecisionAndMode) {
  // Two rows of three cells in colours 2 (red), 3 (green), 4 (blue) of the
  // default table, then 4, 4, 2.
  const uint32_t red = cgm::rgbValue(255, 0, 0), green = cgm::rgbValue(0, 255, 0), blue = cgm::rgbValue(0, 0, 255);
  const std::vector<uint32_t> expected = {red, green, blue, blue, blue, red};
  struct Case {
    int precision;  // local colour precision written
    bool direct;
    bool runs;
  };
  const Case cases[] = {
      {0, false, false}, {4, false, false}, {8, false, false}, {16, false, false}, {24, false, false},
      {32, false, false}, {8, false, true}, {0, true, false},  {1, true, false},   {4, true, true},
      {16, true, false}, {32, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.precision << (c.direct ? " direct" : " indexed") << (c.runs ? " runs" : ""));
    const int bits = c.precision ? c.precision : 8;
    const uint32_t top = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // A cell's values: its index, or three components at full or no strength.
    const auto cell = [&](uint32_t colour, std::vector<uint32_t>& out) {
      if (!c.direct) {
        out.push_back(colour == red ? 2 : colour == green ? 3 : 4);
        return;
      }
      for (int k = 0; k < 3; ++k) out.push_back(((colour >> (8 * k)) & 0xFF) ? top : 0);
    };
    std::vector<std::vector<uint32_t>> rows(2);
    std::vector<int> widths;  // bits of each value written
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < 3; ++i) {
        const uint32_t colour = expected[static_cast<std::size_t>(row * 3 + i)];
        if (c.runs) {
          // Cells 4 and 5 form one run of two.
          if (row == 1 && i == 1) continue;
          rows[static_cast<std::size_t>(row)].push_back(row == 1 && i == 0 ? 2 : 1);
        }
        cell(colour, rows[static_cast<std::size_t>(row)]);
      }
    }
    // Runs: a 16-bit count before each colour; pack by hand.
    std::vector<uint8_t> data;
    if (!c.runs) {
      data = packRows(rows, bits);
    } else {
      for (const auto& row : rows) {
        std::vector<bool> stream;
        const std::size_t per = c.direct ? 4 : 2;
        for (std::size_t i = 0; i < row.size(); ++i) {
          const int w = i % per == 0 ? 16 : bits;
          for (int b = w - 1; b >= 0; --b) stream.push_back(((row[i] >> b) & 1u) != 0);
        }
        while (stream.size() % 16) stream.push_back(false);
        for (std::size_t i = 0; i < stream.size(); i += 8) {
          uint8_t byte = 0;
          for (int k = 0; k < 8; ++k) byte = static_cast<uint8_t>(byte << 1 | (stream[i + k] ? 1 : 0));
          data.push_back(byte);
        }
      }
    }
    const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      if (c.direct) w.colourSelectionMode(1);
      w.cellArray(vdc(0, 0), vdc(300, 200), vdc(300, 0), 3, 2, c.precision, c.runs ? 0 : 1, data);
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.colourBitmaps.size(), 1u);
    const cgm::ColourBitmap& bm = r.out.colourBitmaps[0];
    // Beyond 30000 pixels: one pixel a cell.
    ASSERT_EQ(bm.width, 3);
    ASSERT_EQ(bm.height, 2);
    EXPECT_EQ(bm.pixels, expected);
    EXPECT_TRUE(r.st.skipped.empty());
  }
}

TEST(Curves, ShortOrUnknownCellDataLeavesTheCellArrayOut) {
  const uint8_t cells[] = {2, 3};  // two of six cells
  const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
    w.cellArray(vdc(0, 0), vdc(30, 20), vdc(30, 0), 3, 2, 8, 1, cells);
    w.cellArray(vdc(0, 0), vdc(30, 20), vdc(30, 0), 1, 1, 7, 1, cells);  // 7 bits a cell
    w.polyline({vdc(1, 1), vdc(9, 1)});
  });
  ASSERT_EQ(r.result, 0);
  EXPECT_TRUE(r.out.colourBitmaps.empty());
  ASSERT_EQ(r.out.records.size(), 1u);
  ASSERT_EQ(r.st.skipped.used, 1);
  EXPECT_EQ(r.st.skipped.kinds[0].count, 2u);
}

TEST(Skipped, UnknownAndMalformedElementsAreLeftOutAndNamed) {
  cgmw::Writer w = cgmtest::pictureStart();
  // Structure and hints: walked over without a word.
  w.beginApplicationStructure("A1", "grobject", 0);
  w.applicationStructureAttribute("region", std::vector<uint8_t>{0, 0});
  w.beginApplicationStructureBody();
  w.beginFigure();
  w.polyline({vdc(1, 1), vdc(9, 1)});
  w.endFigure();
  w.endApplicationStructure();
  w.element(5, 37, w.params().ix(2));  // LINE CAP
  // Left out: a drawing primitive without a handler, twice, an element of a
  // class no standard has, and a circle without its radius.
  const std::vector<cgmw::Point> one = {vdc(5, 5)};
  w.generalizedDrawingPrimitive(1, one, "");
  w.generalizedDrawingPrimitive(1, one, "");
  w.element(12, 3, w.params().i(1));
  w.element(4, 12, w.params().point(vdc(5, 5)));
  // What follows is still drawn.
  w.polyline({vdc(1, 2), vdc(9, 2)});
  cgmtest::Drawn r;
  r.result = cgmtest::runPicture(w, r.st, r.out);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(count(r, kPpSegmentTop), 2);
  ASSERT_EQ(r.st.skipped.used, 3);
  std::vector<std::string> named;
  for (int i = 0; i < r.st.skipped.used; ++i)
    named.push_back(cgm::elementName(r.st.skipped.kinds[i].cls, r.st.skipped.kinds[i].id) + " x" +
                    std::to_string(r.st.skipped.kinds[i].count));
  EXPECT_EQ(named, (std::vector<std::string>{"GENERALIZED DRAWING PRIMITIVE x2", "CLASS 12 ELEMENT 3 x1",
                                             "CIRCLE x1"}));
  EXPECT_EQ(r.st.skipped.total(), 4u);
}

TEST(Skipped, EachPictureStartsWithAnEmptyLog) {
  cgmw::Writer w = cgmtest::pictureStart();
  w.element(4, 27, w.params().i(1));  // POLYSYMBOL
  w.endPicture();
  w.beginPicture("Q");
  w.beginPictureBody();
  w.polyline({vdc(1, 2), vdc(9, 2)});
  w.endPicture();
  w.endMetafile();
  const std::vector<uint8_t> bytes = w.take();
  cgm::CgmState st = cgmtest::freshState();
  const std::vector<uint32_t> pictures = cgmtest::scanPictures(bytes, st);
  ASSERT_EQ(pictures.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    cgmtest::RecordingOutput out;
    const cgm::PassConfig cfg{pictures[k], cgm::kDisplayBuffer, false, cgm::PassKind::Display};
    st.state = cgm::MfState::PictureClosed;
    ASSERT_EQ(cgmtest::runBytes(bytes, st, out, cgm::displayTables(), cfg).result, 0);
    EXPECT_EQ(st.skipped.total(), k == 0 ? 1u : 0u);
  }
}

TEST(Scan, EveryMetafileOfAFileIsReadAndWhatFollowsTheLastIsIgnored) {
  const auto metafile = [](int pictures) {
    cgmw::Writer w = cgmtest::metafileStart();
    for (int i = 0; i < pictures; ++i) {
      w.beginPicture("P");
      w.vdcExtent({0, 0}, {100, 100});
      w.beginPictureBody();
      w.endPicture();
    }
    w.endMetafile();
    return w.take();
  };
  std::vector<uint8_t> file = metafile(2);
  const std::vector<uint8_t> second = metafile(3);
  file.insert(file.end(), second.begin(), second.end());
  // Padding and a trailer after the last END METAFILE.
  for (int b : {0, 0, 0x4E, 0x55, 0x4C, 0x4C}) file.push_back(static_cast<uint8_t>(b));
  cgm::CgmState st = cgmtest::freshState();
  cgm::MemorySource src(file);
  const cgm::ScanResult scan = cgm::scanMetafile(src, st, false);
  EXPECT_TRUE(scan.passOk);
  EXPECT_EQ(scan.pictures, 5);
  // The third picture is the second metafile's first.
  const uint32_t firstSize = static_cast<uint32_t>(file.size() - 6 - second.size());
  EXPECT_EQ(cgm::picturePosition(scan.index, 3), firstSize + cgm::picturePosition(scan.index, 1).value_or(0));
}

TEST(Clipping, OtherMetafilesClipToTheClipRectangle) {
  struct Case {
    const char* name;
    bool library;
    int indicator;  // -1: not given
    bool rectangle;
    PpPoint from, to;  // the line drawn from (-100, 200) to (900, 200) in VDC
  };
  constexpr Case kCases[] = {
      {"clip rectangle", false, 1, true, {100, 600}, {300, 600}},
      {"the VDC extent by default", false, -1, false, {0, 600}, {800, 600}},
      {"clipping off", false, 0, true, {-100, 600}, {900, 600}},
      {"library page", true, 1, true, {-100, 600}, {900, 600}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn r;
    r.st.pageEscape = c.library;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      if (c.rectangle) w.clipRectangle({100, 100}, {300, 300});
      if (c.indicator >= 0) w.clipIndicator(static_cast<int16_t>(c.indicator));
      w.polyline({{-100, 200}, {900, 200}, {900, 250}});
      w.interiorStyle(1);
      w.polygon({{200, 200}, {400, 200}, {400, 400}, {200, 400}});
      const std::vector<cgmw::Point> markers = {{250, 250}, {700, 700}};
      w.polymarker(markers);
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_GE(r.out.records.size(), 3u);
    const std::vector<PpPoint> line = r.out.records[0].opcode == kPpPolyline
                                          ? r.out.records[0].points()
                                          : std::vector<PpPoint>{};
    const bool clipped = c.from.x != -100;
    if (clipped) {
      // Cut to the one horizontal part inside: a segment record.
      EXPECT_EQ(r.out.records[0].opcode, kPpSegmentTop);
      EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{c.from.x, c.from.y, c.to.x, c.to.y}));
    } else {
      ASSERT_EQ(line.size(), 3u);
      EXPECT_EQ(line[0], c.from);
    }
    const Appended& fill = r.out.records[1];
    ASSERT_EQ(fill.opcode, kPpPolygonInline);
    const std::vector<PpPoint> p = fill.points();
    const bool cut = c.rectangle && clipped;
    std::vector<cgm::DevPoint> corners;
    for (const PpPoint& q : p) corners.push_back({q.x, q.y});
    EXPECT_EQ(cgm::BoundsOf(corners), (cut ? cgm::DevRect{200, 500, 300, 600} : cgm::DevRect{200, 400, 400, 600}));
    const Appended& marks = r.out.records.back();
    ASSERT_EQ(marks.opcode, kPpPolymarker);
    EXPECT_EQ(marks.points().size(), cut ? 1u : 2u);
  }
}

TEST(Clipping, CirclesEllipsesAndArcsCrossingTheClipRectangleAreCut) {
  // Each shape is centred on the clip rectangle's right edge (x = 300 on the
  // device): its records may not reach beyond it. Inside the rectangle the
  // player's own shape records stay.
  struct Case {
    const char* name;
    std::function<void(cgmw::Writer&, cgmw::Point)> draw;
    uint8_t whole;  // the record of the shape inside
  };
  const Case cases[] = {
      {"circle", [](cgmw::Writer& w, cgmw::Point c) { w.circle(c, 50); }, kPpCircleFilled},
      {"ellipse", [](cgmw::Writer& w, cgmw::Point c) { w.ellipse(c, {c.x + 50, c.y}, {c.x, c.y + 30}); },
       kPpEllipseFilled},
      {"arc", [](cgmw::Writer& w, cgmw::Point c) { w.circularArcCentre(c, {0, 1}, {0, -1}, 50); }, kPpArc},
      {"pie", [](cgmw::Writer& w, cgmw::Point c) { w.circularArcCentreClose(c, {0, 1}, {0, -1}, 50, 0); },
       kPpClosedArcFilled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      w.clipRectangle(vdc(100, 100), vdc(300, 300));
      w.interiorStyle(1);
      w.edgeVisibility(1);
      c.draw(w, vdc(300, 200));
      c.draw(w, vdc(200, 200));
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_GE(r.out.records.size(), 2u);
    for (std::size_t i = 0; i + 1 < r.out.records.size(); ++i) {
      const Appended& a = r.out.records[i];
      EXPECT_NE(a.opcode, c.whole);
      for (const PpPoint& p : a.points()) EXPECT_LE(p.x, 300);
      EXPECT_LE(a.rect.right, 301);
    }
    EXPECT_EQ(r.out.records.back().opcode, c.whole);
  }
}

TEST(Clipping, PagePicturesCarryTheClipRectangleToThePlayerForOtherMetafilesOnly) {
  // A writer of page pictures: text, which the interpreter cannot cut, is
  // cut by the player, which the clip records before text tell where.
  struct PageOutput : cgmtest::RecordingOutput {
    bool clipsInPlayer() const override { return true; }
  };
  for (const bool library : {false, true}) {
    SCOPED_TRACE(library);
    PageOutput out;
    cgm::CgmState st = cgmtest::freshState();
    st.pageEscape = library;
    cgmw::Writer w = cgmtest::pictureStart();
    w.text(vdc(100, 100), true, "AB");
    w.clipRectangle(vdc(0, 0), vdc(200, 200));
    w.text(vdc(100, 150), true, "CD");
    w.clipIndicator(0);
    w.text(vdc(100, 180), true, "EF");
    ASSERT_EQ(cgmtest::runPicture(w, st, out), 0);
    std::vector<cgmtest::Appended> clips;
    std::copy_if(out.records.begin(), out.records.end(), std::back_inserter(clips),
                 [](const Appended& a) { return a.opcode == kPpClip; });
    if (library) {
      EXPECT_TRUE(clips.empty());
      continue;
    }
    // The VDC extent, the clip rectangle, then none; each before its text.
    ASSERT_EQ(clips.size(), 3u);
    std::vector<PpClipDef> defs;
    for (const Appended& a : clips) {
      std::vector<uint8_t> record = {kPpClip, 0};
      record.insert(record.end(), a.payload.begin(), a.payload.end());
      defs.push_back(PpDecodeClipDef(record));
    }
    EXPECT_EQ(defs[0], (PpClipDef{true, {0, 0, 800, 800}}));
    EXPECT_EQ(defs[1], (PpClipDef{true, {0, 0, 200, 200}}));
    EXPECT_EQ(defs[2], PpClipDef{});
    EXPECT_EQ(out.records.front().opcode, kPpClip);
  }
}

TEST(Colours, OtherMetafilesColourTablesGoBeyondTwoHundredAndFiftySixEntries) {
  for (bool library : {false, true}) {
    SCOPED_TRACE(library);
    Drawn r;
    r.st.pageEscape = library;
    cgmw::Writer w = cgmtest::metafileStart();
    w.colourIndexPrecision(16);
    w.beginPicture("P");
    w.vdcExtent({0, 0}, {800, 800});
    w.beginPictureBody();
    const cgmw::Rgb colours[] = {{10, 20, 30}, {40, 50, 60}};
    w.colourTable(300, colours);
    w.interiorStyle(1);
    w.fillColour(cgmw::Colour::index(301));
    w.rectangle({10, 10}, {20, 20});
    r.result = cgmtest::runPicture(w, r.st, r.out);
    ASSERT_EQ(r.result, 0);
    ASSERT_FALSE(r.out.brushDefs.empty());
    // A library page's table ends at entry 254: the foreground takes over.
    EXPECT_EQ(r.out.brushDefs.back().colour, library ? r.st.cur.colours[1].value() : cgm::rgbValue(40, 50, 60));
  }
}
