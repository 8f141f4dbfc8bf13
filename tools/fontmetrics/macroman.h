// The Macintosh Roman character set as PostScript glyph names, the encoding
// by which the font width tables are indexed.
#pragma once

#include <array>
#include <string_view>

// Glyph names of one code, the preferred first; faces name a few glyphs
// differently (the Omega of text faces is "uni03A9"). An empty list marks a
// code without a character (control codes and DEL).
struct MacRomanGlyph {
  std::array<std::string_view, 3> names;
};

// Entry `code` gives the glyph names of that Macintosh Roman code.
const std::array<MacRomanGlyph, 256>& MacRomanGlyphs();
