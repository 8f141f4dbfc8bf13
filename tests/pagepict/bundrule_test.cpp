/*
 * Checks the rules that turn a wanted pen or brush into one the device can show. They are plain
 * functions from values to values, so tables of cases are enough and no device context is needed.
 * Pens are adjusted by device kind and number of colours, while line types and interior styles are
 * mapped by number alone.
 */
#include "cgmint/bundrule.h"

#include <gtest/gtest.h>

namespace {

// Red is in the low byte, as in a COLORREF: Rgb(0xA0, 0xB0, 0xFF) is 0x00FFB0A0.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

}  // namespace

TEST(BundleRules, PenColoursAreAdjustedForTheDevice) {
  enum Pen { kLine, kEdge };
  struct Case {
    const char* name;
    Pen pen;
    int kind;
    // -1 is what GDI reports for a device with more than 256 colours.
    int colours;
    uint32_t colour;
    uint32_t wantColour;
    int16_t wantStyle;
  };
  // One low component is enough to keep a colour, as with pure blue. The printer cases with 2
  // colours still get greys, so the dashed styles belong to the two-colour screen.
  constexpr Case cases[] = {
      {"true colour screen: light grey darkens", kLine, kPpScreen, -1, Rgb(0xC0, 0xC0, 0xC0),
       Rgb(0x9F, 0x9F, 0x9F), kPenSolid},
      {"256 colours count as many", kLine, kPpScreen, 256, Rgb(0xA0, 0xB0, 0xFF), Rgb(0x9F, 0x9F, 0x9F),
       kPenSolid},
      {"pure blue stays blue", kLine, kPpScreen, -1, Rgb(0, 0, 0xFF), Rgb(0, 0, 0xFF), kPenSolid},
      {"magenta stays magenta", kLine, kPpScreen, -1, Rgb(0xFF, 0, 0xFF), Rgb(0xFF, 0, 0xFF), kPenSolid},
      {"white stays white", kLine, kPpScreen, -1, Rgb(0xFF, 0xFF, 0xFF), Rgb(0xFF, 0xFF, 0xFF), kPenSolid},
      {"high byte is left alone", kLine, kPpScreen, -1, 0x01C0C0C0, 0x01C0C0C0, kPenSolid},
      {"printer: very light to BF grey", kLine, kPpPrinter, 2, Rgb(0xD0, 0xE0, 0xF0), Rgb(0xBF, 0xBF, 0xBF),
       kPenSolid},
      {"printer: light to 9F grey", kLine, kPpPrinter, 2, Rgb(0xA0, 0xA8, 0xB0), Rgb(0x9F, 0x9F, 0x9F),
       kPenSolid},
      {"printer: dark stays", kLine, kPpPrinter, -1, Rgb(0x20, 0x90, 0xFF), Rgb(0x20, 0x90, 0xFF), kPenSolid},
      {"2 colours: red becomes dash-dot-dot black", kLine, kPpScreen, 2, Rgb(0xFF, 0, 0), 0, kPenDashDotDot},
      {"2 colours: light becomes dotted black", kLine, kPpScreen, 2, Rgb(0xE0, 0xE0, 0xE0), 0, kPenDot},
      {"2 colours: black stays solid", kLine, kPpScreen, 2, 0, 0, kPenSolid},
      {"2 colours: edge light becomes 7F grey", kEdge, kPpScreen, 2, Rgb(0xE0, 0xE0, 0xE0),
       Rgb(0x7F, 0x7F, 0x7F), kPenSolid},
      {"2 colours: edge dark becomes dash-dot-dot", kEdge, kPpScreen, 2, Rgb(0x40, 0x40, 0x40), 0,
       kPenDashDotDot},
      {"edge on colour screen as lines", kEdge, kPpScreen, -1, Rgb(0xC0, 0xC0, 0xC0), Rgb(0x9F, 0x9F, 0x9F),
       kPenSolid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pen goes in solid and one pixel wide, so another style can only come from the
    // adjustment, and the width must survive it.
    const PpPenDef in = {kPenSolid, 1, c.colour};
    const PpPenDef out =
        c.pen == kLine ? AdjustLinePen(in, c.kind, c.colours) : AdjustEdgePen(in, c.kind, c.colours);
    EXPECT_EQ(out.colour, c.wantColour);
    EXPECT_EQ(out.style, c.wantStyle);
    EXPECT_EQ(out.width, 1);
  }
}

TEST(BundleRules, LineTypesAndInteriorStylesMapToGdiStyles) {
  EXPECT_EQ(PenStyleForLineType(1), kPenSolid);
  EXPECT_EQ(PenStyleForLineType(3), kPenDot);
  EXPECT_EQ(PenStyleForLineType(5), kPenDashDotDot);
  // Numbers outside the known line types fall back to a solid pen.
  EXPECT_EQ(PenStyleForLineType(7), kPenSolid);
  EXPECT_EQ(PenStyleForLineType(0), kPenSolid);

  struct Case {
    int16_t interior, hatch;
    PpBrushDef want;
  };
  // The hatch counts from 1 and the result from 0, so 4 becomes 3; 20 and -1 are out of range and
  // give 0. Interiors 1 and 2 ignore the hatch, and unknown interiors become hollow but keep the
  // colour.
  constexpr Case cases[] = {
      {1, 0, {kBrushSolid, 0x123, 0}},    {2, 4, {kBrushSolid, 0x123, 0}},
      {3, 4, {kBrushHatched, 0x123, 3}},  {3, 6, {kBrushHatched, 0x123, 5}},
      {3, 20, {kBrushHatched, 0x123, 0}}, {3, -1, {kBrushHatched, 0x123, 0}},
      {0, 0, {kBrushHollow, 0x123, 0}},   {4, 0, {kBrushHollow, 0x123, 0}},
      {9, 0, {kBrushHollow, 0x123, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "interior " << c.interior << " hatch " << c.hatch);
    EXPECT_EQ(BrushForInterior(c.interior, c.hatch, 0x123), c.want);
  }
}
