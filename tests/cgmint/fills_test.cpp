// Hatch and pattern interiors of other producers' metafiles: the standard
// hatch styles, and PATTERN TABLE and PATTERN SIZE as a pattern brush of
// device pixels; a library page file keeps its own hatches and solid
// pattern interiors.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cgmint/drawtest.h"

using cgmtest::Appended;
using cgmtest::Drawn;
using cgmtest::vdc;

TEST(Fills, HatchIndexesDrawTheStandardStyles) {
  // CGM hatch index, the brush's hatch style in another metafile
  // (horizontal, vertical, backward and forward diagonal, cross, diagonal
  // cross) and in a library page file.
  struct Case {
    int index;
    int16_t other, library;
  };
  const Case cases[] = {{1, 0, 0}, {2, 1, 1}, {3, 3, 2}, {4, 2, 3}, {5, 4, 4}, {6, 5, 5}, {9, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    for (const bool library : {false, true}) {
      Drawn r;
      r.st.pageEscape = library;
      cgmtest::drawInto(r, [&](cgmw::Writer& w) {
        w.interiorStyle(3);
        w.hatchIndex(6);
        w.hatchIndex(c.index);  // 9 is no hatch the device shows: 6 stays
        w.polygon({vdc(0, 0), vdc(50, 0), vdc(50, 50)});
      });
      ASSERT_EQ(r.result, 0);
      ASSERT_FALSE(r.out.brushDefs.empty());
      EXPECT_EQ(r.out.brushDefs.back().hatch, library ? c.library : c.other) << (library ? "library" : "other");
    }
  }
}

TEST(Fills, PatternInteriorsFillWithTheirTableEntry) {
  const auto patterned = [](cgmw::Writer& w) {
    using cgmw::Colour;
    const Colour cells[] = {Colour::index(2), Colour::index(3), Colour::index(4), Colour::index(2)};
    w.patternTable(1, 2, 2, 0, cells);
    w.patternSize(0, 20, 20, 0);
    w.interiorStyle(2);
    w.patternIndex(1);
    w.polygon({vdc(0, 0), vdc(100, 0), vdc(100, 100)});
  };
  const Drawn r = cgmtest::drawPicture(patterned);
  ASSERT_EQ(r.result, 0);
  const auto def = std::find_if(r.out.records.begin(), r.out.records.end(),
                                [](const Appended& a) { return a.opcode == kPpPatternDef; });
  ASSERT_NE(def, r.out.records.end());
  std::vector<uint8_t> record = {kPpPatternDef, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  record.insert(record.end(), def->payload.begin(), def->payload.end());
  const PpPatternDef pattern = PpDecodePatternDef(record);
  ASSERT_EQ(pattern.width, 20);
  ASSERT_EQ(pattern.height, 20);
  const auto at = [&](int x, int y) { return pattern.colours[std::size_t(y * 20 + x)]; };
  EXPECT_EQ(at(0, 0), cgm::rgbValue(255, 0, 0));
  EXPECT_EQ(at(15, 0), cgm::rgbValue(0, 255, 0));
  EXPECT_EQ(at(0, 15), cgm::rgbValue(0, 0, 255));
  EXPECT_EQ(at(15, 15), cgm::rgbValue(255, 0, 0));
  // The polygon that follows fills with slot 0, the pattern's brush.
  ASSERT_EQ(r.out.records.back().opcode, kPpPolygonInline);
  EXPECT_EQ(r.out.records.back().slot, 0);

  // A library page file has no pattern: the interior is solid.
  Drawn library;
  library.st.pageEscape = true;
  cgmtest::drawInto(library, patterned);
  ASSERT_EQ(library.result, 0);
  EXPECT_TRUE(std::none_of(library.out.records.begin(), library.out.records.end(),
                           [](const Appended& a) { return a.opcode == kPpPatternDef; }));
  ASSERT_FALSE(library.out.brushDefs.empty());
  EXPECT_EQ(library.out.brushDefs.back().style, kBrushSolid);
}
