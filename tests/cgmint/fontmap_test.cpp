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
  std::ifstream in(path);
  std::map<std::string, std::string> values;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      inSection = line == "[ZarvikFonts]";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (inSection && eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

TEST(FontMappingFiles, EveryTableFontHasAFaceOfItsKind) {
  for (const char* file : {"font.ini", "fontplus.ini", "fontttfp.ini"}) {
    SCOPED_TRACE(file);
    const auto section = FontSection(std::string(BRISEL_SOURCE_DIR) + "/res/fontmap/" + file);
    ASSERT_EQ(section.size(), FntwFaces().size());
    std::map<std::string, int> covered;
    for (const auto& [name, value] : section) {
      SCOPED_TRACE(name);
      const FntwFace* face = FindFntwFace(name);
      ASSERT_NE(face, nullptr);
      ++covered[std::string(face->resource)];
      const cgm::FontDefinition f = cgm::mappedFont(name, value);
      EXPECT_STREQ(f.name, name.c_str());  // not the Courier fallback
      const bool symbol = name == "Symbol" || name == "ZapfDingbats";
      EXPECT_EQ(f.face.charset, symbol ? cgm::kCharsetSymbol : cgm::kCharsetAnsi);
      EXPECT_EQ(f.selector, symbol ? 0 : cgm::kTranslateMacToAnsi);
      const bool bold = name.find("Bold") != std::string::npos || name.find("Demi") != std::string::npos;
      const bool slanted = name.find("Oblique") != std::string::npos || name.find("Italic") != std::string::npos;
      EXPECT_TRUE(!bold || f.face.weight == 700);
      EXPECT_TRUE(!slanted || f.face.italic == 1);
    }
    EXPECT_EQ(covered.size(), FntwFaces().size());
  }
}

}  // namespace
