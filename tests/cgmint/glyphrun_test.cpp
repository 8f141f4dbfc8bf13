// Other producers' text beyond byte text: strings in UTF-8 and UTF-16, and
// glyph runs for letters stretched, stacked and slanted, on a recording
// output (10 units a character, ascent 8, descent 2; device y = 800 - VDC y).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cgmint/textcode.h"
#include "tests/cgmint/drawtest.h"

namespace {

using cgmtest::Drawn;

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(TextCoding, StringsDecodeByTheirSetMarkOrSwitch) {
  using cgm::TextEncoding;
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding set;
    std::u32string chars;  // empty: byte text
  };
  const Case kCases[] = {
      {"bytes stay bytes", "A\xE9", TextEncoding::Bytes, U""},
      {"utf-8 set", "A\xC3\xA9\xE4\xB8\xAD", TextEncoding::Utf8, U"A\u00E9\u4E2D"},
      {"four-byte utf-8", "\xF0\x9F\x98\x80", TextEncoding::Utf8, U"\U0001F600"},
      {"utf-16 set, big-endian", std::string("\x00" "A\x03\xA9", 4), TextEncoding::Utf16, U"A\u03A9"},
      {"mark: utf-16 big-endian", std::string("\xFE\xFF\x00" "A", 4), TextEncoding::Bytes, U"A"},
      {"mark: utf-16 little-endian", std::string("\xFF\xFE" "A\x00", 4), TextEncoding::Bytes, U"A"},
      {"mark: utf-8", "\xEF\xBB\xBF\xC3\xA9", TextEncoding::Bytes, U"\u00E9"},
      {"surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), TextEncoding::Bytes, U"\U0001F600"},
      {"switch to utf-8", "a\x1B%/I\xC3\xA9", TextEncoding::Bytes, U"a\u00E9"},
      {"switch back", "\x1B%G\xC3\xA9\x1B%@\xE9", TextEncoding::Bytes, U"\u00E9\u00E9"},
      {"bad utf-8", "\xC3(\xFF\xE4\xB8", TextEncoding::Utf8, U"\uFFFD(\uFFFD\uFFFD"},
      // A bad lead byte, a stray continuation byte, an encoded surrogate.
      {"overlong utf-8", "\xC0\xAF\xED\xA0\x80", TextEncoding::Utf8, U"\uFFFD\uFFFD\uFFFD"},
      {"odd utf-16", std::string("\xFE\xFF\x00" "A\x00", 5), TextEncoding::Bytes, U"A\uFFFD"},
      {"lone surrogate", std::string("\xFE\xFF\xDC\x00\x00" "A", 6), TextEncoding::Bytes, U"\uFFFDA"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::u32string> decoded = cgm::decodeText(Bytes(c.bytes), c.set);
    if (c.chars.empty()) {
      EXPECT_FALSE(decoded.has_value());
    } else {
      ASSERT_TRUE(decoded.has_value());
      EXPECT_EQ(*decoded, c.chars);
    }
  }
  EXPECT_EQ(cgm::completeCodeEncoding("%/I"), TextEncoding::Utf8);
  EXPECT_EQ(cgm::completeCodeEncoding("G"), TextEncoding::Utf8);
  EXPECT_EQ(cgm::completeCodeEncoding("%/L"), TextEncoding::Utf16);
  EXPECT_EQ(cgm::completeCodeEncoding("B"), TextEncoding::Bytes);
  EXPECT_EQ(cgm::completeCodeEncoding(""), TextEncoding::Bytes);
}

// One picture of the one-to-one kind in a metafile whose CHARACTER SET LIST
// makes its first set UTF-8.
template <class F>
Drawn DrawUtf8(bool libraryPage, F&& elements) {
  Drawn r;
  r.st.pageEscape = libraryPage;
  cgmw::Writer w = cgmtest::metafileStart();
  const std::pair<int16_t, std::string> sets[] = {{cgm::kCompleteCode, "%/I"}};
  w.characterSetList(sets).characterCodingAnnouncer(1);
  w.beginPicture("P").vdcExtent({0, 0}, {800, 800}).beginPictureBody();
  elements(w);
  r.result = cgmtest::runPicture(w, r.st, r.out);
  return r;
}

// Text beyond ASCII becomes a glyph run of its characters; plain ASCII
// stays byte text; a library page file keeps its byte text whatever its
// character set says.
TEST(GlyphRuns, UnicodeTextIsAGlyphRunOutsideLibraryPages) {
  const auto draw = [](cgmw::Writer& w) {
    w.text({100, 500}, true, "A\xC3\xA9\xE4\xB8\xAD");
    w.text({100, 400}, true, "AB");
  };
  Drawn other = DrawUtf8(false, draw);
  ASSERT_EQ(other.result, 0);
  ASSERT_EQ(other.out.records.size(), 2u);
  EXPECT_EQ(other.out.records[0].opcode, kPpGlyphRun);
  EXPECT_EQ(other.out.records[1].opcode, kPpText);
  ASSERT_EQ(other.out.runs.size(), 1u);
  const cgm::GlyphRun& run = other.out.runs[0];
  EXPECT_EQ(run.codes, U"A\u00E9\u4E2D");
  // Along the base line at y = 300, one advance (10) apart.
  EXPECT_EQ(run.origins, (std::vector<cgm::DevPoint>{{100, 300}, {110, 300}, {120, 300}}));
  EXPECT_EQ(other.out.records[0].rect, (cgm::DevRect{100, 292, 130, 302}));

  Drawn page = DrawUtf8(true, draw);
  ASSERT_EQ(page.result, 0);
  ASSERT_EQ(page.out.records.size(), 2u);
  EXPECT_EQ(page.out.records[0].opcode, kPpText);
  EXPECT_TRUE(page.out.runs.empty());
}

// Where each glyph of "ABC" at device (400, 300) goes, and the run's matrix.
TEST(GlyphRuns, LettersStretchStackAndSlant) {
  struct Case {
    const char* what;
    void (*attributes)(cgmw::Writer&);
    std::vector<cgm::DevPoint> origins;
    std::array<int32_t, 4> matrix;
  };
  const Case kCases[] = {
      {"expanded", [](cgmw::Writer& w) { w.characterExpansionFactor(2.0); },
       {{400, 300}, {410, 300}, {420, 300}}, {0x20000, 0, 0, 0x10000}},
      // Centred on the path; path down hangs from its position, path up
      // stands on it with the first character at the bottom.
      {"down", [](cgmw::Writer& w) { w.textPath(3); },
       {{395, 308}, {395, 318}, {395, 328}}, {0x10000, 0, 0, 0x10000}},
      {"up", [](cgmw::Writer& w) { w.textPath(2); },
       {{395, 300}, {395, 290}, {395, 280}}, {0x10000, 0, 0, 0x10000}},
      // Half the height between characters; the recording output's widths
      // leave the spacing out, so that the letters are centred 5 wide.
      {"up, spaced", [](cgmw::Writer& w) { w.textPath(2).characterHeight(10).characterSpacing(0.5); },
       {{398, 300}, {398, 285}, {398, 270}}, {0x10000, 0, 0, 0x10000}},
      // The up vector (1, 1): the letters lean right by their height.
      {"slanted", [](cgmw::Writer& w) { w.characterOrientation(1, 1, 1, 0); },
       {{400, 300}, {410, 300}, {420, 300}}, {0x10000, 0, -46341, 46341}},
      // Turned a quarter left and slanted: the base line runs up the page.
      {"turned and slanted", [](cgmw::Writer& w) { w.characterOrientation(-1, 1, 0, 1); },
       {{400, 300}, {400, 290}, {400, 280}}, {0, -0x10000, 46341, 46341}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      c.attributes(w);
      w.text({400, 500}, true, "ABC");
    });
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.out.records.size(), 1u);
    ASSERT_EQ(r.out.records[0].opcode, kPpGlyphRun);
    ASSERT_EQ(r.out.runs.size(), 1u);
    EXPECT_EQ(r.out.runs[0].origins, c.origins);
    EXPECT_EQ(PpDecodeGlyphRun([&] {
                std::vector<uint8_t> record(kPpGlyphRunMatrixOffset, 0);
                const auto& payload = r.out.records[0].payload;
                record.insert(record.end(), payload.begin(), payload.end());
                return record;
              }())
                  .matrix,
              c.matrix);
  }
}

// The extreme expansion factors a 16.16 real can hold draw without a fault
// (the most negative one once overflowed the test for a visible stretch).
TEST(GlyphRuns, ExtremeExpansionFactorsDraw) {
  for (double factor : {-32768.0, 32767.0, 0.0}) {
    SCOPED_TRACE(factor);
    Drawn r = cgmtest::drawPicture([&](cgmw::Writer& w) {
      w.characterExpansionFactor(factor);
      w.text({400, 500}, true, "ABC");
    });
    EXPECT_EQ(r.result, 0);
  }
}

// A boxed restricted text stretches its letters to the box's width rather
// than spreading them; a justified one spreads them.
TEST(GlyphRuns, BoxedRestrictedTextStretchesItsLetters) {
  Drawn boxed = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.characterHeight(10).restrictedTextType(cgm::kRestrictBoxedCap);
    w.restrictedText(90, 10, {100, 500}, true, "ABC");
  });
  ASSERT_EQ(boxed.result, 0);
  ASSERT_EQ(boxed.out.runs.size(), 1u);
  EXPECT_EQ(boxed.out.runs[0].stretch, 3.0);
  EXPECT_EQ(boxed.out.runs[0].origins, (std::vector<cgm::DevPoint>{{100, 300}, {130, 300}, {160, 300}}));
  EXPECT_EQ(boxed.out.records[0].rect, (cgm::DevRect{100, 292, 190, 302}));

  Drawn justified = cgmtest::drawPicture([](cgmw::Writer& w) {
    w.characterHeight(10).restrictedTextType(cgm::kRestrictJustified);
    w.restrictedText(90, 10, {100, 500}, true, "ABC");
  });
  ASSERT_EQ(justified.result, 0);
  EXPECT_EQ(justified.out.records[0].opcode, kPpText);
  EXPECT_EQ(justified.out.records[0].rect, (cgm::DevRect{100, 292, 190, 302}));
}

}  // namespace
