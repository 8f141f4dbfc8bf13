// Text: the font table a page file starts with, font mapping values,
// character translation, width tables, and the TEXT elements placing their
// pieces on a recording output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cgmint/fontmap.h"
#include "cgmint/textlayout.h"
#include "tests/cgmint/drawtest.h"

namespace {

using cgmtest::Drawn;
using cgmtest::drawPicture;

TEST(FontMapping, ValuesGiveTheSixFields) {
  struct Case {
    const char* value;
    int16_t weight;
    uint8_t italic, family, charset;
    int16_t selector;
    const char* face;
    const char* name;
  };
  static constexpr Case kCases[] = {
      {"700,1,SWISS,ANSI,1,Arial", 700, 1, 0x20, 0, 1, "Arial", "Times-Roman"},
      // What a name WIN.INI does not list maps to.
      {"Courier", 400, 0, 0, 0, 1, "Courier", "Courier"},
      {",,ROMAN,SYMBOL,,Symbol", 400, 0, 0x10, 2, 0, "Symbol", "Times-Roman"},
      {" 400 ; 0 ; modern ; OEM ; 3 ; Courier New", 400, 0, 0x30, 255, 3, "Courier New", "Times-Roman"},
      {"700,0,DECORATIVE,WHATEVER,0,Face\xA5rest", 700, 0, 0x50, 0, 0, "Face", "Times-Roman"},
      // A face starting with an 8-bit character is the Macintosh roman face.
      {"400,0,ROMAN,ANSI,0,\xA5", 400, 0, 0x10, 0, 1, "Tms Rmn", "Times-Roman"},
      {"400,0,ROMAN,ANSI,0,", 400, 0, 0x10, 0, 1, "Courier", "Courier"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    const cgm::FontDefinition f = cgm::mappedFont("Times-Roman", c.value);
    EXPECT_EQ(f.face.weight, c.weight);
    EXPECT_EQ(f.face.italic, c.italic);
    EXPECT_EQ(f.face.pitchAndFamily, c.family);
    EXPECT_EQ(f.face.charset, c.charset);
    EXPECT_EQ(f.selector, c.selector);
    EXPECT_STREQ(f.face.face, c.face);
    EXPECT_STREQ(f.name, c.name);
  }
  // Faces are cut to 31 characters.
  const cgm::FontDefinition longFace = cgm::mappedFont("X", "400,0,,,0," + std::string(40, 'F'));
  EXPECT_EQ(std::strlen(longFace.face.face), 31u);
}

TEST(FontMapping, TheBuiltInTableRunsInGroupsOfTen) {
  struct Case {
    int index;
    const char* name;
    const char* face;
    int16_t weight;
    uint8_t italic, underline;
  };
  static constexpr Case kCases[] = {
      {0, "Times-Roman", "Tms Rmn", 400, 0, 0},          {12, "Times-Bold", "Tms Rmn", 700, 0, 0},
      {13, "Times-Roman", "Tms Rmn", 400, 0, 1},         {18, "Times-BoldItalic", "Tms Rmn", 700, 1, 1},
      {20, "Helvetica", "Helv", 400, 0, 0},              {26, "Helvetica-BoldOblique", "Helv", 700, 1, 0},
      {35, "Courier-Oblique", "Courier", 400, 1, 0},     {39, "Courier", "Courier", 400, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    const cgm::FontDefinition f = cgm::builtInFont(c.index);
    EXPECT_STREQ(f.name, c.name);
    EXPECT_STREQ(f.face.face, c.face);
    EXPECT_EQ(f.face.weight, c.weight);
    EXPECT_EQ(f.face.italic, c.italic);
    EXPECT_EQ(f.face.underline, c.underline);
    EXPECT_EQ(f.face.charset, cgm::kCharsetAnsi);
  }
  const cgm::FontDefinition unnamed = cgm::unnamedFont();
  EXPECT_STREQ(unnamed.face.face, "ROMAN");
  EXPECT_EQ(unnamed.face.charset, cgm::kCharsetOem);
  EXPECT_EQ(unnamed.face.quality, cgm::kQualityDraft);
}

TEST(FontMapping, WidthTableNamesAndTranslation) {
  EXPECT_EQ(cgm::widthTableName("Helvetica-Narrow-BoldOblique"), "HELVETICANARROWBOLDOBLIQUE");
  EXPECT_EQ(cgm::widthTableName("NewCenturySchlbk_Roman"), "NEWCENTURYSCHLBKROMAN");

  const auto translated = [](int16_t selector, std::string text) {
    std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
    cgm::translateCharacters(selector, bytes);
    return text;
  };
  EXPECT_EQ(translated(1, "Caf\x8E"), "Caf\xE9");
  EXPECT_EQ(translated(1, "\xA5\xC9\xFF"), "\xB7\x9F\xFF");  // bullet, ellipsis (none), caron
  EXPECT_EQ(translated(3, "\x8E\xC0\xFF"), "\xE9\xC0 ");
  EXPECT_EQ(translated(0, "\x8E\xFF"), "\x8E\xFF");
  EXPECT_EQ(translated(1, "plain ASCII ~"), "plain ASCII ~");
}

TEST(TextLayout, ScaledTablesMeasureWithSpacing) {
  cgm::WidthTable raw{};
  raw['A'] = 47317;  // 0.722
  raw[' '] = 16384;  // 0.25
  cgm::WidthTable scaled{};
  cgm::scaleWidthTable(raw, cgm::widthScale(kFixedOne, FixFromInt(20), kFixedOne, false), scaled);
  const uint8_t chars[] = {'A', ' ', 'A'};
  EXPECT_EQ(cgm::measureWithTable(scaled, chars, 0), 34);  // 14.44 + 5 + 14.44
  EXPECT_EQ(cgm::measureWithTable(scaled, chars, kFixedOne), 37);
  // The legacy correction widens by about 1.17.
  cgm::scaleWidthTable(raw, cgm::widthScale(kFixedOne, FixFromInt(20), kFixedOne, true), scaled);
  EXPECT_EQ(cgm::measureWithTable(scaled, chars, 0), 40);
}

TEST(TextLayout, VerticalAlignmentsAndRotation) {
  struct Case {
    int16_t vertical;
    int32_t top, bottom;
  };
  static constexpr Case kCases[] = {{0, 92, 102}, {1, 100, 110}, {3, 95, 105}, {4, 92, 102}, {5, 90, 100}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.vertical);
    cgm::TextPiece piece;
    piece.width = 40;
    piece.ascent = 8;
    piece.descent = 2;
    cgm::TextPlacement p;
    p.at = {10, 100};
    p.vertical = c.vertical;
    const auto end = cgm::alignPieces(std::span(&piece, 1), p);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(*end, 50);
    EXPECT_EQ(piece.rect, (cgm::DevRect{10, c.top, 50, c.bottom}));
  }
  cgm::TextPiece piece;
  cgm::TextPlacement bad;
  bad.vertical = 7;
  EXPECT_FALSE(cgm::alignPieces(std::span(&piece, 1), bad).has_value());

  // Base line pointing up the device: a quarter turn counter-clockwise.
  const int32_t up[4] = {-1, 0, 0, -1};
  const auto rotation = cgm::textRotation(up);
  ASSERT_TRUE(rotation.has_value());
  EXPECT_EQ(rotation->degrees, 90);
  const int32_t upright[4] = {0, -1, 1, 0};
  EXPECT_FALSE(cgm::textRotation(upright).has_value());
  piece = {};
  piece.width = 40;
  piece.ascent = 8;
  piece.descent = 2;
  cgm::TextPlacement turned;
  turned.at = {100, 100};
  turned.vertical = 4;
  turned.rotation = rotation;
  ASSERT_TRUE(cgm::alignPieces(std::span(&piece, 1), turned).has_value());
  // The text runs upwards from (100, 100) with its top to the left.
  EXPECT_EQ(piece.rect, (cgm::DevRect{92, 60, 102, 100}));
  EXPECT_EQ(piece.origin, (cgm::DevPoint{92, 100}));
}

// Text in the one-to-one picture: device y = 800 - VDC y.
TEST(TextElements, PiecesOfOneTextAreAlignedTogether) {
  // TEXT "AB" not final, APPEND TEXT "CD" final, right aligned: the text
  // ends at the x of the TEXT element.
  Drawn r = drawPicture([](cgmw::Writer& w) {
    w.textAlignment(3, 4, 0.0, 0.0);
    w.text({300, 500}, false, "AB");
    w.appendText(true, "CD");
  });
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.out.records.size(), 2u);
  EXPECT_EQ(r.out.records[0].rect, (cgm::DevRect{260, 292, 280, 302}));
  EXPECT_EQ(r.out.records[1].rect, (cgm::DevRect{280, 292, 300, 302}));
  EXPECT_EQ(r.out.records[1].payload, (std::vector<uint8_t>{'C', 'D'}));

  // A library page file's centred restricted text is spread over its box.
  Drawn page;
  page.st.pageEscape = true;
  cgmtest::drawInto(page, [](cgmw::Writer& w) {
    w.textAlignment(2, 1, 0.0, 0.0);
    w.restrictedText(100, 20, {400, 500}, true, "ABC");
  });
  ASSERT_EQ(page.result, 0);
  ASSERT_EQ(page.out.records.size(), 1u);
  EXPECT_EQ(page.out.records[0].rect, (cgm::DevRect{350, 300, 450, 310}));
}

// Another metafile's restricted text keeps its own width unless its type
// asks to fill the box (the recording output measures 10 units a character).
TEST(TextElements, OtherMetafilesFitRestrictedTextByItsType) {
  struct Case {
    int16_t type;
    cgm::DevRect rect;
  };
  static constexpr Case kCases[] = {
      {cgm::kRestrictBasic, {385, 300, 415, 310}},
      {cgm::kRestrictIsotropicCap, {385, 300, 415, 310}},
      {cgm::kRestrictBoxedCap, {350, 300, 450, 310}},
      {cgm::kRestrictJustified, {350, 300, 450, 310}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    Drawn r = drawPicture([&](cgmw::Writer& w) {
      w.textAlignment(2, 1, 0.0, 0.0);
      w.characterHeight(10);
      w.restrictedTextType(c.type);
      w.restrictedText(100, 20, {400, 500}, true, "ABC");
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    EXPECT_EQ(r.out.records[0].rect, c.rect);
    // The character height is the text's own again after the element.
    EXPECT_EQ(r.st.cur.text.heightDevice, 10);
  }
}

// Another metafile aligns cap and half by the cap line (CHARACTER HEIGHT
// above the base line) and runs text of path left leftwards from its
// position; a library page file aligns by the character cell and knows no
// path (the recording output's cell: ascent 8, descent 2).
TEST(TextElements, OtherMetafilesAlignByTheCapLineAndRunPathLeft) {
  struct Case {
    bool library;
    int16_t path, vertical;
    cgm::DevRect rect;
    const char* chars;
  };
  static constexpr Case kCases[] = {
      {false, 0, 2, {400, 298, 420, 308}, "AB"},  // cap: the cap line 6 below the cell's top
      {false, 0, 3, {400, 295, 420, 305}, "AB"},  // half: halfway from base to cap
      {false, 1, 4, {380, 292, 400, 302}, "BA"},  // path left: ends at the position
      {true, 0, 2, {400, 300, 420, 310}, "AB"},
      {true, 0, 3, {400, 295, 420, 305}, "AB"},
      {true, 1, 4, {400, 292, 420, 302}, "AB"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.library << " " << c.path << " " << c.vertical);
    Drawn r;
    r.st.pageEscape = c.library;
    cgmtest::drawInto(r, [&](cgmw::Writer& w) {
      w.characterHeight(6);
      w.textPath(c.path);
      w.textAlignment(0, c.vertical, 0.0, 0.0);
      w.text({400, 500}, true, "AB");
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    EXPECT_EQ(r.out.records[0].rect, c.rect);
    EXPECT_EQ(std::string(r.out.records[0].payload.begin(), r.out.records[0].payload.end()), c.chars);
  }
}

// How each restricted text type scales a text 200 wide, cap height 10 and
// cell height 14, into boxes that are wider or narrower than it.
TEST(TextLayout, RestrictedTextTypesScaleToTheirBox) {
  struct Case {
    int16_t type;
    int32_t boxWidth, boxHeight;
    double scale;
    bool fill;
    bool stretch = false;
  };
  static constexpr Case kCases[] = {
      {cgm::kRestrictBasic, 400, 20, 1.0, false},         // fits: as given
      {cgm::kRestrictBasic, 100, 20, 0.5, false},         // too wide: shrunk
      {cgm::kRestrictBasic, 400, 5, 0.5, false},          // too high: shrunk
      {cgm::kRestrictIsotropicCap, 400, 15, 1.5, false},  // grows until the height meets the box
      {cgm::kRestrictIsotropicAll, 400, 28, 2.0, false},
      {cgm::kRestrictIsotropicCap, 300, 40, 1.5, false},  // until the width does
      {cgm::kRestrictBoxedCap, 100, 30, 3.0, false, true},  // height to the box, letters stretched
      {cgm::kRestrictBoxedAll, 100, 7, 0.5, false, true},
      {cgm::kRestrictJustified, 100, 7, 1.0, true},
      {99, 100, 20, 0.5, false},                          // unknown: basic
      {cgm::kRestrictBasic, 0, 20, 1.0, false},           // a box without an area changes nothing
      {cgm::kRestrictJustified, 100, 0, 1.0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.boxWidth << "x" << c.boxHeight);
    const cgm::RestrictedFit fit = cgm::fitRestrictedText(c.type, c.boxWidth, c.boxHeight, 200, 10, 14);
    EXPECT_DOUBLE_EQ(fit.heightScale, c.scale);
    EXPECT_EQ(fit.fillWidth, c.fill);
    EXPECT_EQ(fit.stretchLetters, c.stretch);
  }
}

TEST(TextElements, RotatedTextCarriesItsHeader) {
  Drawn r = drawPicture([](cgmw::Writer& w) {
    w.characterOrientation(-1, 0, 0, 1);  // base line up the page
    w.text({100, 100}, true, "UP");
  });
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.out.records.size(), 1u);
  EXPECT_EQ(r.out.records[0].opcode, kPpRotatedText);
  EXPECT_EQ(r.out.records[0].payload.size(), kPpRotatedHeaderSize + 2);
  EXPECT_EQ(r.out.angles, std::vector<int16_t>{90});
}

TEST(TextElements, BadTextsStopTheElement) {
  // An unknown final flag.
  Drawn r = drawPicture([](cgmw::Writer& w) { w.element(4, 4, w.params().vdc(1).vdc(1).e(2).s("X")); });
  EXPECT_NE(r.result, 0);
  // More than 50 pieces.
  r = drawPicture([](cgmw::Writer& w) {
    w.text({0, 100}, false, "A");
    for (int i = 0; i < 50; ++i) w.appendText(false, "B");
  });
  EXPECT_NE(r.result, 0);
  // An unknown vertical alignment.
  r = drawPicture([](cgmw::Writer& w) {
    w.textAlignment(1, 9, 0.0, 0.0);
    w.text({0, 100}, true, "A");
  });
  EXPECT_NE(r.result, 0);
}

TEST(TextElements, LegacyApplicationDataContinuesTheText) {
  // A legacy picture: BEGIN PICTURE opens the body, and the display pass
  // starts at the picture.
  cgmw::Writer w = cgmtest::metafileStart();
  const uint32_t start = static_cast<uint32_t>(w.size());
  w.beginPicture("P");
  // Legacy documents number CHARACTER HEIGHT 14 and TEXT COLOUR 15.
  w.element(5, 14, w.params().vdc(20));
  w.element(5, 15, w.params().ci(3));
  w.text({100, 500}, true, "AB");
  w.element(7, 2, w.params().i(1).s(""));
  w.text({700, 400}, true, "C");
  w.element(7, 2, w.params().i(4).s(""));
  w.endPicture();
  Drawn r;
  r.st.reset(true);
  // The picture maps 800 by 800 VDC onto the 800-unit square.
  r.st.defaults.extent[1] = {800, 800};
  cgm::PassConfig cfg{start, cgm::kDisplayBuffer, false, cgm::PassKind::Display};
  r.st.state = cgm::MfState::PictureClosed;
  ASSERT_EQ(cgmtest::runBytes(w.take(), r.st, r.out, cgm::displayTables(), cfg).result, 0);
  ASSERT_EQ(r.out.records.size(), 2u);
  EXPECT_EQ(r.out.records[1].rect.left, r.out.records[0].rect.right);
  EXPECT_FALSE(r.st.continueText);
  EXPECT_TRUE(r.st.legacyWidthCorrection);
  EXPECT_EQ(r.st.cur.text.heightDevice, 20);
  EXPECT_EQ(r.st.cur.text.colour, r.st.cur.colours[3].value());
  EXPECT_EQ(r.out.fontChanges, 1);

  // Outside legacy mode APPLICATION DATA means nothing.
  r = drawPicture([](cgmw::Writer& plain) { plain.element(7, 2, plain.params().i(4).s("")); });
  EXPECT_EQ(r.result, 0);
  EXPECT_FALSE(r.st.legacyWidthCorrection);
}

}  // namespace
