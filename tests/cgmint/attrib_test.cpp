// Attribute elements: the values they keep, the conversions of widths and
// colours, and when the drawing output's lookups run again.
#include <gtest/gtest.h>

#include "tests/cgmint/drawtest.h"

using cgmtest::Drawn;
using cgmtest::RecordingOutput;
using cgmtest::vdc;

namespace {

// A legacy page file's picture: its BEGIN PICTURE opens the body as well,
// and the pass starts there (its BEGIN METAFILE ends the scan).
template <class F>
Drawn runLegacy(F&& elements) {
  Drawn r;
  r.st.reset(true);
  // The stream has no BEGIN METAFILE to bring the state this far, so it is set by hand; BEGIN
  // PICTURE is then met where it is expected.
  r.st.state = cgm::MfState::Description;
  cgmw::Writer w;
  w.beginPicture("P");
  // An extent of 800 keeps one VDC unit at one device unit, so a width of 5 is still 5 when the
  // tests read it back.
  w.vdcExtent({0, 0}, {800, 800});
  elements(w);
  // No END METAFILE follows: a display pass over one picture is complete at END PICTURE.
  w.endPicture();
  cgm::PassConfig cfg;
  cfg.kind = cgm::PassKind::Display;
  r.result = cgmtest::runBytes(w.take(), r.st, r.out, cgm::displayTables(), cfg).result;
  return r;
}

}  // namespace

TEST(Attributes, LineAndEdgeTypesBecomePenStyles) {
  // Private (negative) types are dashes, except in a library page file,
  // whose profile draws every type outside 1 to 5 solid.
  struct Case {
    int type;
    bool library;
    int16_t style;
  };
  // Types 1 to 5 give the style one below them, so 5 gives 4. 7 and 0 fall outside and become 0,
  // solid. -3 gives 1, dashes, or 0 in a library page file.
  constexpr Case kCases[] = {{1, false, 0}, {2, false, 1}, {5, false, 4}, {7, false, 0}, {0, false, 0},
                             {-3, true, 0}, {-3, false, 1}, {-1, false, 1}, {4, true, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << (c.library ? " library" : ""));
    Drawn r;
    // This flag is what marks a library page file, and it has to be set before the pass runs,
    // hence drawInto on a prepared state.
    r.st.pageEscape = c.library;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.lineType(c.type);
      w.polyline({vdc(0, 0), vdc(10, 0)});
      w.edgeType(c.type);
      // Edges have to be made visible, or the polygon would not ask for an edge pen and the pen
      // count below would prove nothing.
      w.edgeVisibility(1);
      w.polygon({vdc(0, 0), vdc(10, 0), vdc(10, 10)});
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.lineDefs.size(), 1u);
    EXPECT_EQ(r.out.lineDefs[0].style, c.style);
    ASSERT_EQ(r.out.pens.size(), 1u);  // the edge pen is the line pen
  }
}

TEST(Attributes, WidthsAndSizesBecomeDeviceUnits) {
  struct Case {
    int16_t mode;  // 0 absolute, 1 scaled
    double value;
    int16_t width;
  };
  // Results are rounded and never fall below 1: the factor 2.5 gives 3, while 0.2 would round to 0
  // and is raised to 1, as is the negative width -5.
  constexpr Case kCases[] = {
      {0, 0, 1},    // a zero absolute width is one pixel
      {0, 4, 4},    // one VDC unit is one device unit here
      {0, -5, 1},
      {1, 1.0, 1},  // scaled: a factor of the one-unit nominal width
      {1, 2.5, 3},
      {1, 0.2, 1},
      {1, 6.0, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - kCases);
    Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      w.lineWidthSpecificationMode(c.mode);
      w.edgeWidthSpecificationMode(c.mode);
      w.markerSizeSpecificationMode(c.mode);
      // The mode also decides how the parameter is written, as a VDC integer or as a real factor,
      // so the writer call has to match the mode set above.
      if (c.mode == 0) {
        w.lineWidth(static_cast<int32_t>(c.value));
        w.edgeWidth(static_cast<int32_t>(c.value));
        w.markerSize(static_cast<int32_t>(c.value));
      } else {
        w.lineWidthScaled(c.value);
        w.edgeWidthScaled(c.value);
        w.markerSizeScaled(c.value);
      }
    });
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.st.cur.line.width, c.width);
    EXPECT_EQ(r.st.cur.edge.width, c.width);
    EXPECT_EQ(r.st.cur.marker.size, c.width);
    EXPECT_EQ(r.out.maxLineWidth, c.width);
  }
}

TEST(Attributes, AbsoluteWidthsFollowTheVerticalScale) {
  cgm::CgmState st = cgmtest::freshState();
  RecordingOutput out;
  cgmw::Writer w = cgmtest::metafileStart();
  w.beginPicture("P");
  w.vdcExtent({0, 0}, {1000, 1000});  // 0.8 device units per VDC unit
  w.lineWidthSpecificationMode(0);
  w.beginPictureBody();
  w.lineWidth(10);
  ASSERT_EQ(cgmtest::runPicture(w, st, out), 0);
  // The map's base of 800 over an extent of 1000 gives the factor 0.8, and 10 * 0.8 = 8.
  EXPECT_EQ(st.cur.line.width, 8);
}

TEST(Attributes, HatchIndexesTheDeviceCannotShowKeepThePrevious) {
  // Indexes 9, -5 and 7 are refused and leave the 3 set before them; 20, -4 and 30 replace it.
  constexpr std::pair<int, int16_t> kCases[] = {{3, 3}, {9, 3}, {20, 20}, {-4, -4}, {-5, 3}, {7, 3}, {30, 30}};
  for (const auto& [index, kept] : kCases) {
    SCOPED_TRACE(index);
    // The name index is a structured binding, and the init-capture gives the lambda a variable of
    // its own.
    Drawn r = cgmtest::drawPicture([&, index = index](cgmw::Writer& w) {
      w.hatchIndex(3);
      w.hatchIndex(index);
    });
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.st.cur.fill.hatch, kept);
  }
}

TEST(Attributes, LibraryColourTableStopsBeforeTheLastEntry) {
  std::vector<cgmw::Rgb> colours;
  // The red value 10 * k tells the entries apart, so a shifted entry would show: table entry 252
  // must hold red 20.
  for (uint32_t k = 0; k < 10; ++k) colours.push_back({10 * k, 1, 2});
  Drawn r;
  r.st.pageEscape = true;
  // Ten colours from 250 on would run to 259, past the table's end. In a library page file writing
  // already stops after 254.
  cgmtest::drawInto(r, [&](cgmw::Writer& w) { w.colourTable(250, colours); });
  ASSERT_EQ(r.result, 0);
  for (std::size_t k = 250; k <= 254; ++k) {
    EXPECT_EQ(r.st.cur.colours[k], (cgm::ColourEntry{0, static_cast<uint8_t>(10 * (k - 250)), 1, 2})) << k;
  }
  // Entry 255 keeps its empty value although a colour was supplied for it, and 249 shows that
  // nothing was written below the start.
  EXPECT_EQ(r.st.cur.colours[255], cgm::ColourEntry{});
  EXPECT_EQ(r.st.cur.colours[249], cgm::ColourEntry{});
}

TEST(Attributes, IndexedColoursComeFromTheTableInEffect) {
  Drawn r = cgmtest::drawPicture([](cgmw::Writer& w) {
    const cgmw::Rgb teal[] = {{0, 128, 128}};
    w.colourTable(70, teal);
    w.lineColour(cgmw::Colour::index(70));
    w.fillColour(cgmw::Colour::index(4));  // blue of the default table
    // From here on colours are given as direct values. The two indexed colours set earlier keep
    // the values they were resolved to.
    w.colourSelectionMode(1);
    w.edgeColour(cgmw::Colour::direct({9, 8, 7}));
  });
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.st.cur.line.colour, cgm::rgbValue(0, 128, 128));
  EXPECT_EQ(r.st.cur.fill.colour, cgm::rgbValue(0, 0, 255));
  EXPECT_EQ(r.st.cur.edge.colour, cgm::rgbValue(9, 8, 7));
}

TEST(Attributes, LegacyDocumentsUseTheirFixedGreyScale) {
  struct Case {
    uint32_t index;
    cgm::ColourValue line;
    cgm::ColourValue fill;
  };
  // Lines know just black and white, turning white at index 3, while fills have two greys between.
  // Index 40 gives the same as 3.
  constexpr Case kCases[] = {
      {0, 0x000000, 0x000000},
      {1, 0x000000, 0x7F7F7F},
      {2, 0x000000, 0xBEBEBE},
      {3, 0xFFFFFF, 0xFFFFFF},
      {40, 0xFFFFFF, 0xFFFFFF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    Drawn r = runLegacy([&](cgmw::Writer& w) {
      w.lineColour(cgmw::Colour::index(c.index));
      w.fillColour(cgmw::Colour::index(c.index));
      w.lineWidth(5);
    });
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.st.cur.line.colour, c.line);
    // No edge colour is written in this picture: in legacy mode the line colour sets the edge
    // colour as well.
    EXPECT_EQ(r.st.cur.edge.colour, c.line);
    EXPECT_EQ(r.st.cur.fill.colour, c.fill);
    // Legacy line widths are the edge widths too.
    EXPECT_EQ(r.st.cur.line.width, 5);
    EXPECT_EQ(r.st.cur.edge.width, 5);
  }
}

TEST(Attributes, PenLookupsRunAgainOnlyAfterALineAttributeChanged) {
  Drawn r = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.polyline({vdc(0, 0), vdc(10, 0)});
    w.polyline({vdc(0, 5), vdc(10, 5)});  // same pen: no lookup
    w.lineColour(cgmw::Colour::index(2));
    w.polyline({vdc(0, 9), vdc(10, 9)});
    w.fillColour(cgmw::Colour::index(3));  // another group
    w.polyline({vdc(0, 12), vdc(10, 12)});
    w.backgroundColour({0, 0, 128});  // every current colour changes
    w.polyline({vdc(0, 15), vdc(10, 15)});
  });
  ASSERT_EQ(r.result, 0);
  // Five polylines need three lookups: the first line, the one after the line colour and the one
  // after the background colour.
  ASSERT_EQ(r.out.lineDefs.size(), 3u);
  EXPECT_EQ(r.out.lineDefs[0].colour, cgm::rgbValue(0, 0, 0));
  EXPECT_EQ(r.out.lineDefs[1].colour, cgm::rgbValue(255, 0, 0));
  // The background element alone moves the line from red to yellow, so a pen kept from before it
  // would draw the wrong colour.
  EXPECT_EQ(r.out.lineDefs[2].colour, cgm::rgbValue(255, 255, 0));
  ASSERT_EQ(r.out.records.size(), 5u);
  EXPECT_EQ(r.out.records[1].slot, r.out.records[0].slot);
  EXPECT_NE(r.out.records[2].slot, r.out.records[0].slot);
}

TEST(Attributes, TextValuesAreKeptForTheTextModule) {
  Drawn r = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.textFontIndex(45);
    w.characterHeight(12);
    w.characterOrientation(0, 1, 1, 0);
    w.textAlignment(2, 3, 0.5, 0.25);
    w.textColour(cgmw::Colour::index(4));
  });
  ASSERT_EQ(r.result, 0);
  const cgm::TextAttributes& t = r.st.cur.text;
  // The requested font 45 is not kept as given but ends up as index 1.
  EXPECT_EQ(t.fontIndex, 1);
  EXPECT_EQ(t.heightDevice, 12);
  // Device y grows downwards, so the up vector points to negative y.
  EXPECT_EQ(t.orientation[1], -1);
  EXPECT_EQ(t.alignHorizontal, 2);
  // The alignment 0.25 is held in fixed point, where kFixedOne stands for 1.
  EXPECT_EQ(t.alignContinuousV, kFixedOne / 4);
  EXPECT_EQ(t.colour, cgm::rgbValue(0, 0, 255));
}

TEST(Attributes, DefaultsReplacementSetsTheValuesEveryPictureStartsWith) {
  cgm::CgmState st = cgmtest::freshState();
  RecordingOutput out;
  cgmw::Writer w = cgmtest::metafileStart();
  cgmw::Writer inner = w.sub();
  // Neither element appears in the picture itself, so the values found afterwards can have come
  // from the replacement alone.
  inner.interiorStyle(1);
  inner.edgeVisibility(1);
  w.metafileDefaultsReplacement(inner.bytes());
  w.beginPicture("P");
  w.beginPictureBody();
  ASSERT_EQ(cgmtest::runPicture(w, st, out), 0);
  EXPECT_EQ(st.defaults.fill.interiorStyle, 1);
  // Reading the current value, not the default, shows that the picture took over the defaults when
  // it began.
  EXPECT_EQ(st.cur.edge.visibility, 1);
}
