/*
 * Tests the character width tables on two sides: the generated resource files on disk, and the AFM
 * reader and table builder fed with small texts. A table has 256 entries indexed by character
 * code, with widths as 16.16 fractions of an em, where 65536 is one em. AFM widths are thousandths
 * of an em, so an entry is the AFM width times 65.536, rounded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/fontmetrics/afm.h"
#include "tools/fontmetrics/fntwfaces.h"
#include "tools/fontmetrics/widthtable.h"

namespace {

// The generated resource files, read as the viewer reads them: 256
// little-endian 16.16 values.
std::vector<int32_t> ReadTable(const std::string& name) {
  std::ifstream in(std::string(BRISEL_FNTW_DIR) + "/" + name + ".fnt", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int32_t> table;
  // A missing file or one of the wrong size gives an empty table, so callers must assert the size
  // of 256 before they index it.
  if (bytes.size() != kWidthTableBytes) return table;
  for (size_t i = 0; i < 256; ++i) {
    uint32_t v = 0;
    // The bytes are joined by shifting, lowest first, so the result does not depend on the byte
    // order of the machine running the test.
    for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
    table.push_back(static_cast<int32_t>(v));
  }
  return table;
}

struct WidthCase {
  const char* font;
  int code;
  int32_t width;
};

// For example, 16384 is 0.25 em and 39322 is 0.6 em. NEWYORK, MONACO and GENEVA are expected to
// show the widths of TIMESROMAN, COURIER and HELVETICA for the codes tested.
constexpr WidthCase kWidthCases[] = {
    {"TIMESROMAN", ' ', 16384},  {"TIMESROMAN", 'A', 47317},  {"TIMESROMAN", 'W', 61866},
    {"TIMESROMAN", 'a', 29098},  {"TIMESROMAN", 'i', 18219},  {"TIMESROMAN", 0x8E, 29098},
    {"HELVETICA", ' ', 18219},   {"HELVETICA", 'A', 43713},   {"HELVETICA", 'a', 36438},
    {"HELVETICA", 'i', 14549},   {"COURIER", 'm', 39322},     {"COURIER", 0xF0, 39322},
    {"NEWYORK", 'W', 61866},     {"MONACO", 'i', 39322},      {"GENEVA", 'A', 43713},
};

}  // namespace

TEST(FontWidthTables, KnownWidthsHold) {
  for (const WidthCase& c : kWidthCases) {
    SCOPED_TRACE(std::string(c.font) + " code " + std::to_string(c.code));
    std::vector<int32_t> table = ReadTable(c.font);
    ASSERT_EQ(table.size(), 256u);
    EXPECT_EQ(table[static_cast<size_t>(c.code)], c.width);
  }
}

TEST(FontWidthTables, EveryFaceHasATableAndControlCodesAreZero) {
  std::ifstream rc(std::string(BRISEL_FNTW_DIR) + "/fntw.rc");
  std::string rcText((std::istreambuf_iterator<char>(rc)), std::istreambuf_iterator<char>());
  ASSERT_EQ(FntwFaces().size(), 41u);
  for (const FntwFace& face : FntwFaces()) {
    std::string name(face.resource);
    SCOPED_TRACE(name);
    std::vector<int32_t> table = ReadTable(name);
    ASSERT_EQ(table.size(), 256u);
    // The blank and FNTW after the name keep HELVETICA from being found in the line of a longer
    // name that begins with it.
    EXPECT_NE(rcText.find(name + " FNTW \""), std::string::npos);
    for (int code = 0; code < 0x20; ++code) EXPECT_EQ(table[static_cast<size_t>(code)], 0) << code;
    EXPECT_EQ(table[0x7F], 0);
    EXPECT_GT(table[' '], 0);
  }
}

TEST(FontWidthTables, CourierIsFixedPitchForEveryCharacter) {
  std::vector<int32_t> table = ReadTable("COURIER");
  ASSERT_EQ(table.size(), 256u);
  for (size_t code = 0x20; code < 256; ++code) {
    if (code == 0x7F) continue;
    // 0.6 times 65536 is 39321.6, rounded up. Codes from 0x80 on must have this width too.
    EXPECT_EQ(table[code], 39322) << code;
  }
}

TEST(FontWidthTables, FontNamesFindTheirFaceIgnoringCaseAndSeparators) {
  // FindFntwFace returns null for an unknown name such as Optima, so the pointer is asserted
  // before it is used.
  ASSERT_NE(FindFntwFace("Times-Roman"), nullptr);
  EXPECT_EQ(FindFntwFace("Times-Roman")->resource, "TIMESROMAN");
  ASSERT_NE(FindFntwFace("helvetica_narrow-bold"), nullptr);
  EXPECT_EQ(FindFntwFace("helvetica_narrow-bold")->resource, "HELVETICANARROWBOLD");
  EXPECT_EQ(FindFntwFace("Optima"), nullptr);
}

TEST(AfmReader, SymbolFacesUseTheirOwnCodesAndTextFacesGlyphNames) {
  std::string error;
  // FontSpecific makes the C number the table index: alpha lands at 97, the code of 'a', and a
  // code that is not listed stays 0.
  auto symbol = ParseAfm(
      "FontName Sym\nEncodingScheme FontSpecific\nStartCharMetrics 2\n"
      "C 97 ; WX 631 ; N alpha ; B 0 0 1 1 ;\nC 32 ; WX 250 ; N space ;\nEndCharMetrics\n",
      error);
  ASSERT_TRUE(symbol) << error;
  WidthTable table = BuildWidthTable(*symbol);
  EXPECT_EQ(table['a'], 41353);  // 0.631 em
  EXPECT_EQ(table['b'], 0);

  // Without FontSpecific the glyph name decides and the C number does not: quoteright says 39 but
  // goes to 0xD5, and eacute gets a place although its code is -1.
  auto text = ParseAfm(
      "FontName Txt\nStartCharMetrics 2\nC -1 ; WX 500 ; N eacute ;\n"
      "C 39 ; WX 333 ; N quoteright ;\nC -1 ; WX 180 ; N quotesingle ;\nEndCharMetrics\n",
      error);
  ASSERT_TRUE(text) << error;
  table = BuildWidthTable(*text);
  EXPECT_EQ(table[0x8E], 32768);  // eacute
  EXPECT_EQ(table['\''], 11796);  // the Macintosh apostrophe is quotesingle
  EXPECT_EQ(table[0xD5], 21823);  // quoteright
}

TEST(AfmReader, MalformedInputIsRefused) {
  constexpr const char* kBad[] = {
      "FontName X\n",                                              // no metrics section
      "StartCharMetrics 1\nC 65 ; WX abc ; N A ;\nEndCharMetrics\n",  // width not a number
      "StartCharMetrics 1\nC 65 ; N A ;\nEndCharMetrics\n",          // no width
      "StartCharMetrics 1\nC x ; WX 5 ; N A ;\nEndCharMetrics\n",    // code not a number
  };
  for (const char* text : kBad) {
    SCOPED_TRACE(text);
    // Declared inside the loop, so a message left by an earlier text cannot satisfy the check for
    // this one.
    std::string error;
    EXPECT_FALSE(ParseAfm(text, error));
    EXPECT_FALSE(error.empty());
  }
}
