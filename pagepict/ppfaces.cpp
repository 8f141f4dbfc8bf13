#include "pagepict/ppfaces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// The Windows face names the font mapping uses and the URW faces that are
// metric-compatible with them; the Windows build's prefix maps them alike.
struct Replacement {
  std::string_view windows;
  std::string_view urw;
};
constexpr Replacement kReplacements[] = {
    {"Times New Roman", "Nimbus Roman"}, {"Tms Rmn", "Nimbus Roman"},
    {"Times", "Nimbus Roman"},           {"Arial", "Nimbus Sans"},
    {"Helv", "Nimbus Sans"},             {"Helvetica", "Nimbus Sans"},
    {"Arial Narrow", "Nimbus Sans Narrow"}, {"Helvetica-Narrow", "Nimbus Sans Narrow"},
    {"Courier New", "Nimbus Mono PS"},   {"Courier", "Nimbus Mono PS"},
    {"Symbol", "Standard Symbols PS"},   {"Wingdings", "D050000L"},
    {"ZapfDingbats", "D050000L"},        {"Century Gothic", "URW Gothic"},
    {"AvantGarde", "URW Gothic"},        {"Bookman Old Style", "URW Bookman"},
    {"Bookman", "URW Bookman"},          {"Century Schoolbook", "C059"},
    {"NewCenturySchlbk", "C059"},        {"Book Antiqua", "P052"},
    {"Palatino", "P052"},                {"ZapfChancery", "Z003"},
};

// A face without a name is the device's default text face.
constexpr std::string_view kDefaultFamily = "Nimbus Sans";

// Unicode of the Windows code page 1252 codes 0x80 to 0x9F.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t Unicode(uint8_t code) { return code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : code; }

// Face names compare without regard to case, as Windows compares them.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Family(std::string_view windows) {
  if (windows.empty()) return kDefaultFamily;
  for (const Replacement& r : kReplacements) {
    if (SameName(r.windows, windows)) return r.urw;
  }
  return windows;
}

// The files of the URW faces, for a regular, bold, italic and bold italic
// request. Opening them by name spares fontconfig's configuration and
// cache, which would otherwise be most of a small page's drawing time; a
// family not here, or a file not installed, is left to fontconfig.
struct FaceFiles {
  std::string_view family;
  std::array<std::string_view, 4> files;
};
constexpr FaceFiles kUrwFaceFiles[] = {
    {"Nimbus Roman", {"NimbusRoman-Regular", "NimbusRoman-Bold", "NimbusRoman-Italic", "NimbusRoman-BoldItalic"}},
    {"Nimbus Sans", {"NimbusSans-Regular", "NimbusSans-Bold", "NimbusSans-Italic", "NimbusSans-BoldItalic"}},
    {"Nimbus Sans Narrow",
     {"NimbusSansNarrow-Regular", "NimbusSansNarrow-Bold", "NimbusSansNarrow-Oblique",
      "NimbusSansNarrow-BoldOblique"}},
    {"Nimbus Mono PS",
     {"NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic", "NimbusMonoPS-BoldItalic"}},
    {"URW Gothic", {"URWGothic-Book", "URWGothic-Demi", "URWGothic-BookOblique", "URWGothic-DemiOblique"}},
    {"URW Bookman", {"URWBookman-Light", "URWBookman-Demi", "URWBookman-LightItalic", "URWBookman-DemiItalic"}},
    {"C059", {"C059-Roman", "C059-Bold", "C059-Italic", "C059-BdIta"}},
    {"P052", {"P052-Roman", "P052-Bold", "P052-Italic", "P052-BoldItalic"}},
    {"Standard Symbols PS", {"StandardSymbolsPS", "StandardSymbolsPS", "StandardSymbolsPS", "StandardSymbolsPS"}},
    {"D050000L", {"D050000L", "D050000L", "D050000L", "D050000L"}},
    {"Z003", {"Z003-MediumItalic", "Z003-MediumItalic", "Z003-MediumItalic", "Z003-MediumItalic"}},
};

// The file of a URW face, or empty. Weights from 600 (demibold) up take the
// bold file, as fontconfig's nearest match does for these families.
std::string UrwFaceFile(std::string_view family, int weight, bool italic) {
  for (const FaceFiles& f : kUrwFaceFiles) {
    if (!SameName(f.family, family)) continue;
    const std::size_t style = (weight >= 600 ? 1u : 0u) + (italic ? 2u : 0u);
    return std::string(BRISEL_OTF_DIR) + "/" + std::string(f.files[style]) + ".otf";
  }
  return {};
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

}  // namespace

// A face is open twice: Cairo draws with one, and the measuring here uses
// the other. Measuring sets a size on its face and loads glyphs, while
// Cairo sets its own size and turning on the face it draws with and keeps
// them between calls; on one shared face the advances of a picture came out
// turned by the last rotated text of an earlier picture, and Cairo could
// have loaded glyphs at a size it did not set.
class PpFace {
 public:
  PpFace(FT_Face drawn, FT_Face measured, bool symbol) : face_(measured), symbol_(symbol) {
    cairo_ = cairo_ft_font_face_create_for_ft_face(drawn, 0);
    for (int c = 0; c < 256; ++c) glyphs_[static_cast<std::size_t>(c)] = Lookup(static_cast<uint8_t>(c));
  }
  cairo_font_face_t* cairo() const { return cairo_; }
  unsigned long glyph(uint8_t code) const { return glyphs_[code]; }

  PpFaceMetrics metrics(int em) const {
    const double units = std::max<double>(face_->units_per_EM, 1);
    double ascent = face_->ascender, descent = -face_->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    return {static_cast<int>(std::lround(ascent * em / units)), static_cast<int>(std::lround(descent * em / units))};
  }

  int capHeight() const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (!os2 || os2->version < 2 || face_->units_per_EM == 0) return 0;
    return static_cast<int>(std::lround(os2->sCapHeight * 1000.0 / face_->units_per_EM));
  }

  unsigned long glyphOf(char32_t c) const {
    if (symbol_ && c < 256) return glyphs_[c];
    return FT_Get_Char_Index(face_, c);
  }

  int advanceOf(char32_t c) const {
    const unsigned long g = glyphOf(c);
    if (!g || face_->units_per_EM == 0) return -1;
    if (FT_Load_Glyph(face_, static_cast<FT_UInt>(g), FT_LOAD_NO_SCALE) != 0) return -1;
    return static_cast<int>(std::lround(static_cast<double>(face_->glyph->advance.x) * 1000.0 / face_->units_per_EM));
  }

  // The hinted advance of the glyph of `code` at `em` pixels. Each is
  // loaded the first time it is asked for: a picture's text uses a few
  // dozen codes, and loading all 256 glyphs of every size used was a
  // good part of a small file's time.
  int advance(int em, uint8_t code) {
    auto& widths = advances_[em];
    if (!widths) {
      widths = std::make_unique<std::array<int, 256>>();
      widths->fill(kNotLoaded);
    }
    int& advance = (*widths)[code];
    if (advance == kNotLoaded) {
      advance = 0;
      FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(std::clamp(em, 1, 32767)));
      if (FT_Load_Glyph(face_, static_cast<FT_UInt>(glyphs_[code]), FT_LOAD_DEFAULT) == 0)
        advance = static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    }
    return advance;
  }

 private:
  unsigned long Lookup(uint8_t code) const {
    if (const FT_UInt g = FT_Get_Char_Index(face_, Unicode(code))) return g;
    if (!symbol_) return 0;
    // A symbol face keeps its glyphs under its own codes, which the
    // symbol character map puts in the private area.
    for (int i = 0; i < face_->num_charmaps; ++i) {
      if (FT_Set_Charmap(face_, face_->charmaps[i]) != 0) continue;
      FT_UInt g = FT_Get_Char_Index(face_, code);
      if (!g) g = FT_Get_Char_Index(face_, 0xF000u + code);
      if (g) return g;
    }
    return 0;
  }

  FT_Face face_;
  bool symbol_;
  cairo_font_face_t* cairo_ = nullptr;
  std::array<unsigned long, 256> glyphs_{};
  static constexpr int kNotLoaded = -1;
  std::map<int, std::unique_ptr<std::array<int, 256>>> advances_;
};

namespace {

// The file (and the index of the face in it) fontconfig matches to a
// family, weight and slant; an empty name when none.
std::pair<std::string, int> FontconfigFile(const std::string& family, int weight, bool italic) {
  // Fontconfig's configuration is released at exit; the faces hold no
  // fontconfig objects.
  static const bool released = std::atexit(FcFini) == 0;
  (void)released;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  std::pair<std::string, int> found;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found.first = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
  }
  if (match) FcPatternDestroy(match);
  return found;
}

FT_Face OpenFace(const std::pair<std::string, int>& file) {
  FT_Face face = nullptr;
  if (!file.first.empty() && Library() && FT_New_Face(Library(), file.first.c_str(), file.second, &face) != 0)
    face = nullptr;
  return face;
}

}  // namespace

PpFace* PpFindFace(const PpLogFont& font) {
  static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<PpFace>> faces;
  const std::string family(Family(std::string_view(font.face.data())));
  const int weight = font.weight == 0 ? 400 : font.weight;
  const bool italic = font.italic != 0;
  auto& slot = faces[{family, weight, italic}];
  if (slot) return slot.get();

  std::pair<std::string, int> file{UrwFaceFile(family, weight, italic), 0};
  FT_Face face = OpenFace(file);
  if (!face) {
    file = FontconfigFile(family, weight, italic);
    face = OpenFace(file);
  }
  FT_Face measured = face ? OpenFace(file) : nullptr;
  if (!measured && face) FT_Done_Face(face);
  if (!measured) {
    // Without any face file text cannot be drawn; a face of no glyphs keeps
    // the callers simple.
    static std::unique_ptr<PpFace> none;
    return none.get();
  }
  const bool symbol = font.charset == 2 || family == "Standard Symbols PS" || family == "D050000L";
  slot = std::make_unique<PpFace>(face, measured, symbol);
  return slot.get();
}


cairo_font_face_t* PpCairoFace(PpFace* face) { return face ? face->cairo() : nullptr; }

PpFaceMetrics PpMetrics(PpFace* face, int em) {
  if (!face) return {em * 4 / 5, em - em * 4 / 5};
  return face->metrics(em);
}

int PpCapHeight(PpFace* face) { return face ? face->capHeight() : 0; }

int PpAdvance(PpFace* face, int em, uint8_t code) { return face ? face->advance(em, code) : 0; }

unsigned long PpGlyph(PpFace* face, uint8_t code) { return face ? face->glyph(code) : 0; }

unsigned long PpGlyphOf(PpFace* face, char32_t c) { return face ? face->glyphOf(c) : 0; }

int PpAdvanceOf(PpFace* face, char32_t c) { return face ? face->advanceOf(c) : -1; }
