// The font mapping files the installer chooses from: each gives every font
// that has a width table a face of its kind, in the six-field form.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "cgmint/fontmap.h"
#include "tools/fontmetrics/fntwfaces.h"

namespace {

// The keys and values of the [ZarvikFonts] section of an INI file.
std::map<std::string, std::string> FontSection(const std::string& path) {
  // A file that fails to open gives an empty map, which the callers notice through their size and
  // count checks.
  std::ifstream in(path);
  std::map<std::string, std::string> values;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    // Files with CRLF line ends can leave a '\r' after getline; with it the section header would
    // not match and each value would end in it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Another section's header turns collection off again, so its keys stay out of the map.
      inSection = line == "[ZarvikFonts]";
      continue;
    }
    const std::size_t eq = line.find('=');
    // The split is at the first '=', so a value may contain more of them. Spaces are kept, and a
    // repeated key takes its last value.
    if (inSection && eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

TEST(FontMappingFiles, EveryTableFontHasAFaceOfItsKind) {
  for (const char* file : {"font.ini", "fontplus.ini", "fontttfp.ini"}) {
    SCOPED_TRACE(file);
    const auto section = FontSection(std::string(BRISEL_SOURCE_DIR) + "/res/fontmap/" + file);
    // Equal sizes here, a face found for each key and the count of distinct resources after the
    // loop together prove that keys and width tables match one to one.
    ASSERT_EQ(section.size(), FntwFaces().size());
    std::map<std::string, int> covered;
    for (const auto& [name, value] : section) {
      SCOPED_TRACE(name);
      const FntwFace* face = FindFntwFace(name);
      ASSERT_NE(face, nullptr);
      // Counted by resource rather than by key: two keys that found the same face would leave this
      // map smaller than the face table.
      ++covered[std::string(face->resource)];
      const cgm::FontDefinition f = cgm::mappedFont(name, value);
      EXPECT_STREQ(f.name, name.c_str());  // not the Courier fallback
      const bool symbol = name == "Symbol" || name == "ZapfDingbats";
      EXPECT_EQ(f.face.charset, symbol ? cgm::kCharsetSymbol : cgm::kCharsetAnsi);
      // The two symbol fonts have their own character set, so their codes pass without the Mac to
      // ANSI translation that the text fonts need.
      EXPECT_EQ(f.selector, symbol ? 0 : cgm::kTranslateMacToAnsi);
      const bool bold = name.find("Bold") != std::string::npos || name.find("Demi") != std::string::npos;
      const bool slanted = name.find("Oblique") != std::string::npos || name.find("Italic") != std::string::npos;
      // The check runs one way: a Bold or Demi name must have weight 700, but a name with neither
      // may have another weight.
      EXPECT_TRUE(!bold || f.face.weight == 700);
      EXPECT_TRUE(!slanted || f.face.italic == 1);
    }
    EXPECT_EQ(covered.size(), FntwFaces().size());
  }
}

// Other producers' FONT LIST names by family, weight and slant; each lands
// on a font that the mapping files and the width tables know.
TEST(FontMappingFiles, OtherProducersNamesFindTheirStandardFont) {
  struct Case {
    const char* name;
    const char* standard;
  };
  // Case and separators do not matter, and an unknown family falls back to Helvetica with its
  // weight and slant kept: "Frutiger Bold Italic" gives Helvetica-BoldOblique. "sans-serif"
  // contains "serif" but must not end up as Times-Roman.
  static constexpr Case kCases[] = {
      {"Helvetica", "Helvetica"},
      {"HelveticaOblique", "Helvetica-Oblique"},
      {"Helvetica-BoldOblique", "Helvetica-BoldOblique"},
      {"Helvetica Bold", "Helvetica-Bold"},
      {"HELVETICA-OBLIQUE", "Helvetica-Oblique"},
      {"Arial", "Helvetica"},
      {"Arial Unicode MS", "Helvetica"},
      {"Times-Roman", "Times-Roman"},
      {"Times Roman", "Times-Roman"},
      {"Times-BoldItalic", "Times-BoldItalic"},
      {"Times New Roman Italic", "Times-Italic"},
      {"Courier", "Courier"},
      {"COURIER", "Courier"},
      {"Courier-Oblique", "Courier-Oblique"},
      {"Courier New Bold", "Courier-Bold"},
      {"Symbol", "Symbol"},
      {"ZapfDingbats", "ZapfDingbats"},
      {"Palatino-BoldItalic", "Palatino-BoldItalic"},
      {"AvantGarde-Demi", "AvantGarde-Demi"},
      {"HERSHEY:SIMPLEX_ROMAN", "Helvetica"},
      {"HERSHEY:CARTOGRAPHIC_ROMAN", "Helvetica"},
      {"Hershey Simplex", "Helvetica"},
      {"Hershey Complex Italic", "Times-Italic"},
      {"Hershey Triplex", "Times-Bold"},
      {"HERSHEY:SIMPLEX_GREEK", "Symbol"},
      {"HERSHEY:COMPLEX_SCRIPT", "ZapfChancery-MediumItalic"},
      {"serif", "Times-Roman"},
      {"sans-serif", "Helvetica"},
      {"monospace", "Courier"},
      {"NOT_USED", "Helvetica"},
      {"Hardware", "Helvetica"},
      {"Frutiger Bold Italic", "Helvetica-BoldOblique"},
      {"", "Helvetica"},
  };
  // One mapping file is enough here, since the test above holds all three to the same set of width
  // tables.
  const auto section = FontSection(std::string(BRISEL_SOURCE_DIR) + "/res/fontmap/font.ini");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string standard = cgm::standardFontName(c.name);
    EXPECT_EQ(standard, c.standard);
    EXPECT_NE(FindFntwFace(standard), nullptr);
    // The map lookup is exact, so the returned name must match the file's key in case and hyphens
    // too.
    EXPECT_EQ(section.count(standard), 1u);
  }
}

}  // namespace
