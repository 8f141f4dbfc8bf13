// Text drawn through the interpreter's public interface: fonts mapped by
// WIN.INI, widths from the width table resources, grey bars for tiny text,
// the translation to the Windows character set, rotated text, the printer
// and the text hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cgmint/cgmfont.h"
#include "cgmint/cgmtext.h"
#include "tests/cgmint/opened.h"
#include "tools/cgmwrite/cgmwrite.h"

namespace {

using namespace cgmapitest;

// Sets a WIN.INI value for the life of the object and puts back what was
// there before.
class ProfileValue {
 public:
  ProfileValue(const char* section, const char* key, const char* value) : section_(section), key_(key) {
    char old[256] = {};
    if (GetProfileStringA(section, key, "\x01", old, sizeof old) && std::string(old) != "\x01") old_ = old;
    WriteProfileStringA(section, key, value);
  }
  ~ProfileValue() { WriteProfileStringA(section_.c_str(), key_.c_str(), old_ ? old_->c_str() : nullptr); }
  ProfileValue(const ProfileValue&) = delete;
  ProfileValue& operator=(const ProfileValue&) = delete;

 private:
  std::string section_, key_;
  std::optional<std::string> old_;
};

struct TextSeen {
  PpRect rect;
  std::string chars;
};

std::vector<TextSeen> Texts(HGLOBAL picture) {
  std::vector<TextSeen> seen;
  PpEnumText(&seen, picture, 0, [](void* data, const PpRect* rect, const char* chars, int count, int) {
    static_cast<std::vector<TextSeen>*>(data)->push_back({*rect, std::string(chars, static_cast<std::size_t>(count))});
    return 0;
  });
  return seen;
}

int DarkPixels(const Canvas& canvas, const PpRect& r) {
  int dark = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = canvas.at(x, y);
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++dark;
    }
  }
  return dark;
}

// One picture over a 200 x 200 extent (one VDC unit a pixel) with `body`,
// written as a library's page file (with its page-size escape), whose text
// rules these tests hold.
template <class F>
PageFile TextPage(F&& body) {
  cgmw::Writer w;
  w.beginMetafile("TEXT BOOK");
  w.escape(-600, "0 0 200 200");
  w.characterCodingAnnouncer(1);  // 8-bit characters
  const std::string fonts[] = {"Times-Roman", "Courier", "Nothing-Mapped", "Symbol", "ZapfDingbats"};
  w.fontList(fonts);
  PageFile f;
  f.positions.push_back(static_cast<uint32_t>(w.size()));
  w.beginPicture("P1");
  w.vdcExtent({0, 0}, {kSide, kSide});
  w.beginPictureBody();
  w.textAlignment(1, 4, 0.0, 0.0);
  w.characterHeight(16);
  body(w);
  w.endPicture();
  w.endMetafile();
  f.bytes = w.take();
  return f;
}

class TextDrawing : public ::testing::Test {
 protected:
  ProfileValue times_{"ZarvikFonts", "Times-Roman", "400,0,ROMAN,ANSI,1,Times New Roman"};
  ProfileValue courier_{"ZarvikFonts", "Courier", "400,0,MODERN,ANSI,1,Courier New"};
  ProfileValue unmapped_{"ZarvikFonts", "Nothing-Mapped", nullptr};
  ProfileValue symbol_{"ZarvikFonts", "Symbol", "400,0,DECORATIVE,SYMBOL,0,Symbol"};
};

TEST_F(TextDrawing, WidthsComeFromTheTablesOfTheMappedFonts) {
  Opened o(TextPage([](cgmw::Writer& w) {
    w.textFontIndex(1);
    w.text({20, 150}, true, "AW a");
    w.textFontIndex(2);
    w.text({20, 100}, true, "ABCD");
    w.textFontIndex(3);
    w.text({20, 60}, true, "ABCD");
    w.characterHeight(3);
    w.text({20, 20}, true, "tiny text");
  }));
  ASSERT_GT(o.Open(), 0);
  HGLOBAL picture = o.Draw(1);
  ASSERT_NE(picture, nullptr);

  const FontTable& fonts = o.context->cgm.fonts;
  EXPECT_STREQ(fonts.entries[1].def.face.face, "Times New Roman");
  // A name WIN.INI does not map is drawn as Courier.
  EXPECT_STREQ(fonts.entries[3].def.name, "Courier");
  EXPECT_STREQ(fonts.entries[3].def.face.face, "Courier");
  EXPECT_EQ(fonts.entries[3].def.selector, 1);

  const std::vector<TextSeen> texts = Texts(picture);
  ASSERT_EQ(texts.size(), 4u);
  // The font size is the character height times the height factor.
  const double size = 16.0 * fonts.entries[1].k / 65536.0;
  // Times-Roman: A 0.722, W 0.944, space 0.25, a 0.444 of the font size.
  EXPECT_NEAR(texts[0].rect.right - texts[0].rect.left, 2.36 * size, 1.0);
  EXPECT_EQ(texts[0].rect.left, 20);
  // Courier is 0.6 for every character, mapped or not.
  EXPECT_NEAR(texts[1].rect.right - texts[1].rect.left, 2.4 * size, 1.0);
  EXPECT_EQ(texts[2].rect.right - texts[2].rect.left, texts[1].rect.right - texts[1].rect.left);
  // The base line is at the text position.
  EXPECT_LT(texts[0].rect.top, 50);
  EXPECT_GT(texts[0].rect.bottom, 50);

  EXPECT_GT(DarkPixels(o.canvas, texts[0].rect), 20);
  EXPECT_GT(DarkPixels(o.canvas, texts[1].rect), 20);
  // Text of 5 pixels or less is a grey bar.
  const PpRect bar = texts[3].rect;
  ASSERT_LE(bar.bottom - bar.top, 5);
  EXPECT_EQ(o.canvas.at((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2), RGB(128, 128, 128));
}

TEST_F(TextDrawing, MacintoshCharactersAreStoredInTheWindowsSet) {
  Opened o(TextPage([](cgmw::Writer& w) {
    w.textFontIndex(1);
    w.text({20, 150}, true, "Caf\x8E");
  }));
  ASSERT_GT(o.Open(), 0);
  HGLOBAL picture = o.Draw(1);
  ASSERT_NE(picture, nullptr);
  const std::vector<TextSeen> texts = Texts(picture);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].chars, "Caf\xE9");
}

TEST_F(TextDrawing, RotatedTextAndThePrinter) {
  const PageFile page = TextPage([](cgmw::Writer& w) {
    w.textFontIndex(1);
    w.characterOrientation(-1, 0, 0, 1);  // up the page
    w.text({100, 40}, true, "RISING TEXT");
    w.characterOrientation(0, 1, 1, 0);
    w.characterHeight(3);
    w.text({20, 20}, true, "tiny text");
  });
  Opened o(page);
  ASSERT_GT(o.Open(), 0);
  HGLOBAL picture = o.Draw(1);
  ASSERT_NE(picture, nullptr);
  const std::vector<TextSeen> texts = Texts(picture);
  ASSERT_EQ(texts.size(), 2u);
  const PpRect up = texts[0].rect;
  EXPECT_GT(up.bottom - up.top, up.right - up.left);
  EXPECT_GT(DarkPixels(o.canvas, up), 20);

  // On paper tiny text is left out.
  Opened printed(page);
  ASSERT_GT(printed.Open(), 0);
  HGLOBAL p = cgm_DrawPicture(1, 3, printed.cache.data(), printed.context, printed.canvas.dc(), nullptr, kSide,
                              kSide, nullptr, kPpPrinter, 0);
  ASSERT_NE(p, nullptr);
  const PpRect tiny = Texts(p)[1].rect;
  EXPECT_EQ(printed.canvas.at((tiny.left + tiny.right) / 2, (tiny.top + tiny.bottom) / 2), kWhite);
}

// Symbol text is drawn in a face that has glyphs for its codes (Greek
// letters here), upright and turned, whichever face the system gives for the
// symbol face: one without them draws every character as the same box.
TEST_F(TextDrawing, SymbolTextIsDrawnInAFaceWithItsGlyphs) {
  for (const int16_t index : {int16_t{4}, int16_t{5}}) {  // Symbol, and ZapfDingbats (mapped to Wingdings)
    SCOPED_TRACE(index);
    Opened o(TextPage([index](cgmw::Writer& w) {
      w.textFontIndex(index);
      w.characterHeight(24);
      w.text({20, 150}, true, "abgd");
      w.characterOrientation(-1, 0, 0, 1);
      w.text({150, 40}, true, "abgd");
    }));
    ASSERT_GT(o.Open(), 0);
    HGLOBAL picture = o.Draw(1);
    ASSERT_NE(picture, nullptr);

    const LOGFONTA log = FontEntryLogFont(o.context->cgm.fonts.entries[static_cast<std::size_t>(index)], 24);
    HFONT font = CreateFontIndirectA(&log);
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(o.canvas.dc(), font);
    // A glyph for every printable code, and four of their own for "abgd",
    // not four boxes alike.
    char printable[0x7F - 0x21];
    for (std::size_t i = 0; i < sizeof printable; ++i) printable[i] = static_cast<char>(0x21 + i);
    WORD all[sizeof printable] = {};
    WORD glyphs[4] = {};
    EXPECT_EQ(GetGlyphIndicesA(o.canvas.dc(), printable, sizeof printable, all, GGI_MARK_NONEXISTING_GLYPHS),
              sizeof printable);
    EXPECT_EQ(GetGlyphIndicesA(o.canvas.dc(), "abgd", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 4u);
    SelectObject(o.canvas.dc(), previous);
    DeleteObject(font);
    EXPECT_EQ(std::count(std::begin(all), std::end(all), WORD{0xFFFF}), 0) << log.lfFaceName;
    EXPECT_EQ(std::set<WORD>(std::begin(glyphs), std::end(glyphs)).size(), 4u);

    const std::vector<TextSeen> texts = Texts(picture);
    ASSERT_EQ(texts.size(), 2u);
    for (const TextSeen& t : texts) EXPECT_GT(DarkPixels(o.canvas, t.rect), 20);
  }
}

int CALLBACK CollectFonts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM fonts) {
  if (record->iType == EMR_EXTCREATEFONTINDIRECTW)
    reinterpret_cast<std::vector<LOGFONTW>*>(fonts)->push_back(
        reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record)->elfw.elfLogFont);
  return 1;
}

// Turned text is drawn in the character set of the upright text, which its
// codes were translated for: another set would read codes 128 to 255 as
// other characters. A metafile keeps the fonts as they were asked for.
TEST_F(TextDrawing, TurnedTextKeepsTheCharacterSetOfItsFont) {
  Opened o(TextPage([](cgmw::Writer& w) {
    w.textFontIndex(1);
    w.characterOrientation(-1, 0, 0, 1);
    w.text({100, 40}, true, "Caf\x8E");
  }));
  ASSERT_GT(o.Open(), 0);
  HGLOBAL picture = o.Draw(1);
  ASSERT_NE(picture, nullptr);

  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  PpPlayTarget target{dc, kPpMetafile, -1, &o.context->cgm.bundles};
  target.measure = o.canvas.dc();
  EXPECT_EQ(PpPlay(target, picture, {0, 0, kSide, kSide}, CgmPlayerTable()), 0);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  std::vector<LOGFONTW> fonts;
  EnumEnhMetaFile(nullptr, metafile, CollectFonts, &fonts, nullptr);
  DeleteEnhMetaFile(metafile);

  const auto turned = std::find_if(fonts.begin(), fonts.end(), [](const LOGFONTW& f) { return f.lfEscapement != 0; });
  ASSERT_NE(turned, fonts.end());
  EXPECT_EQ(turned->lfEscapement, 900);
  EXPECT_EQ(turned->lfCharSet, o.context->cgm.fonts.entries[1].def.face.charset);
}

// The ink of a right-aligned line ends where its rectangle ends, at 100 and
// 400 percent: the characters are spread to the width the text declares.
// The line ends in a W, whose ink reaches to within 0.012 em of its advance.
TEST_F(TextDrawing, TheInkOfARightAlignedLineEndsAtItsRectangle) {
  const PageFile page = TextPage([](cgmw::Writer& w) {
    w.textFontIndex(1);
    w.characterHeight(8);
    w.textAlignment(3, 4, 0.0, 0.0);
    w.text({45, 190}, true, "AWAW");
  });
  for (int percent : {100, 400}) {
    SCOPED_TRACE(percent);
    Opened o(page);
    ASSERT_GT(o.Open(), 0);
    ASSERT_EQ(cgm_SetScale(o.context, 3, o.cache.data(), 0, 0, kSide, kSide, percent * 65536 / 100), 0);
    HGLOBAL picture = o.Draw(1);
    ASSERT_NE(picture, nullptr);
    const std::vector<TextSeen> texts = Texts(picture);
    ASSERT_EQ(texts.size(), 1u);
    const PpRect r = texts[0].rect;
    EXPECT_EQ(r.right, 45 * percent / 100);
    int inkRight = -1;
    for (int y = std::max<int>(r.top, 0); y < r.bottom; ++y) {
      for (int x = kSide - 1; x > inkRight; --x) {
        if (GetRValue(o.canvas.at(x, y)) < 192) {
          inkRight = x;
          break;
        }
      }
    }
    EXPECT_NEAR(inkRight + 1, r.right, 1);
  }
}

struct HookCall {
  int record;
  int picture;
  std::string chars;
  RECT rect;
};
std::vector<HookCall> g_calls;

int Highlighter(HDC, int record, int picture, const char* chars, int count, const RECT* rect, const int* advances,
                PpHighlight* highlights, int* highlightCount) {
  g_calls.push_back({record, picture, std::string(chars, static_cast<std::size_t>(count)), *rect});
  // The second word of the second text.
  if (record == 1) {
    highlights[0] = {rect->left + advances[0] + advances[1] + advances[2], rect->right};
    *highlightCount = 1;
  }
  return 0;
}

TEST_F(TextDrawing, TheHookSeesEveryTextAndItsHighlightsAreInverted) {
  Opened o(TextPage([](cgmw::Writer& w) {
    w.textFontIndex(1);
    w.text({20, 150}, true, "FIRST");
    w.text({20, 100}, true, "AN EXAMPLE");
  }));
  ASSERT_GT(o.Open(), 0);
  g_calls.clear();
  cgm_SetTextHook(o.context, Highlighter);
  HGLOBAL picture = o.Draw(1);
  cgm_SetTextHook(o.context, nullptr);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].record, 0);
  EXPECT_EQ(g_calls[1].record, 1);
  EXPECT_EQ(g_calls[1].picture, 1);
  EXPECT_EQ(g_calls[1].chars, "AN EXAMPLE");
  const std::vector<TextSeen> texts = Texts(picture);
  EXPECT_EQ(g_calls[1].rect.bottom, texts[1].rect.bottom + 3);
  // Inverted white is black: most of the highlighted word is dark, most of
  // the first word is not.
  const PpRect first = texts[1].rect;
  const PpRect word = {static_cast<int16_t>(first.left + (first.right - first.left) / 3), first.top, first.right,
                       static_cast<int16_t>(first.bottom)};
  const int area = (word.right - word.left) * (word.bottom - word.top);
  EXPECT_GT(DarkPixels(o.canvas, word), area / 2);
  const int plainArea = (texts[0].rect.right - texts[0].rect.left) * (texts[0].rect.bottom - texts[0].rect.top);
  EXPECT_LT(DarkPixels(o.canvas, texts[0].rect), plainArea / 2);
}

}  // namespace
