#include "tools/fontmetrics/fntwfaces.h"

#include <string>

namespace {

// The Macintosh system faces have no free metric-compatible face. Each takes
// the standard face it resembles most in build and width: Chicago (a heavy
// sans-serif screen face) Helvetica Bold, Geneva Helvetica and Geneva Bold
// Helvetica Bold, Monaco (monospaced) Courier, New York (a Times-like serif)
// Times Roman, Venice (a calligraphic script) Zapf Chancery.
constexpr std::array<FntwFace, kFntwFaceCount> kFaces = {{
    {"AVANTGARDEBOOK", "URWGothic-Book.afm"},
    {"AVANTGARDEDEMI", "URWGothic-Demi.afm"},
    {"AVANTGARDEDEMIOBLIQUE", "URWGothic-DemiOblique.afm"},
    {"AVANTGARDEBOOKOBLIQUE", "URWGothic-BookOblique.afm"},
    {"BOOKMANDEMI", "URWBookman-Demi.afm"},
    {"BOOKMANDEMIITALIC", "URWBookman-DemiItalic.afm"},
    {"BOOKMANLIGHT", "URWBookman-Light.afm"},
    {"BOOKMANLIGHTITALIC", "URWBookman-LightItalic.afm"},
    {"CHICAGO", "NimbusSans-Bold.afm"},
    {"COURIER", "NimbusMonoPS-Regular.afm"},
    {"COURIERBOLD", "NimbusMonoPS-Bold.afm"},
    {"COURIERBOLDOBLIQUE", "NimbusMonoPS-BoldItalic.afm"},
    {"COURIEROBLIQUE", "NimbusMonoPS-Italic.afm"},
    {"GENEVA", "NimbusSans-Regular.afm"},
    {"GENEVABOLD", "NimbusSans-Bold.afm"},
    {"HELVETICABOLDOBLIQUE", "NimbusSans-BoldItalic.afm"},
    {"HELVETICABOLD", "NimbusSans-Bold.afm"},
    {"HELVETICANARROW", "NimbusSansNarrow-Regular.afm"},
    {"HELVETICA", "NimbusSans-Regular.afm"},
    {"HELVETICAOBLIQUE", "NimbusSans-Italic.afm"},
    {"HELVETICANARROWBOLD", "NimbusSansNarrow-Bold.afm"},
    {"HELVETICANARROWBOLDOBLIQUE", "NimbusSansNarrow-BoldOblique.afm"},
    {"HELVETICANARROWOBLIQUE", "NimbusSansNarrow-Oblique.afm"},
    {"MONACO", "NimbusMonoPS-Regular.afm"},
    {"NEWCENTURYSCHLBKROMAN", "C059-Roman.afm"},
    {"NEWCENTURYSCHLBKBOLD", "C059-Bold.afm"},
    {"NEWCENTURYSCHLBKBOLDITALIC", "C059-BdIta.afm"},
    {"NEWCENTURYSCHLBKITALIC", "C059-Italic.afm"},
    {"NEWYORK", "NimbusRoman-Regular.afm"},
    {"PALATINOROMAN", "P052-Roman.afm"},
    {"PALATINOBOLD", "P052-Bold.afm"},
    {"PALATINOBOLDITALIC", "P052-BoldItalic.afm"},
    {"PALATINOITALIC", "P052-Italic.afm"},
    {"SYMBOL", "StandardSymbolsPS.afm"},
    {"TIMESBOLD", "NimbusRoman-Bold.afm"},
    {"TIMESBOLDITALIC", "NimbusRoman-BoldItalic.afm"},
    {"TIMESROMAN", "NimbusRoman-Regular.afm"},
    {"TIMESITALIC", "NimbusRoman-Italic.afm"},
    {"VENICE", "Z003-MediumItalic.afm"},
    {"ZAPFDINGBATS", "D050000L.afm"},
    {"ZAPFCHANCERYMEDIUMITALIC", "Z003-MediumItalic.afm"},
}};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const std::array<FntwFace, kFntwFaceCount>& FntwFaces() { return kFaces; }

const FntwFace* FindFntwFace(std::string_view fontName) {
  std::string key;
  for (char c : fontName) {
    if (c != '-' && c != '_') key += Upper(c);
  }
  for (const FntwFace& face : kFaces) {
    if (face.resource == key) return &face;
  }
  return nullptr;
}
