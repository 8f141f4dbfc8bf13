// Reading of Adobe font metric (AFM) files: the advance widths of a face's
// glyphs by name and by the face's own encoding.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct AfmFont {
  std::string fontName;
  bool fixedPitch = false;
  // True for faces whose codes are their own (symbols, dingbats) rather than
  // a standard text encoding; their glyph names are not character names.
  bool fontSpecific = false;
  std::map<std::string, int, std::less<>> widthByName;  // in 1/1000 em
  std::map<int, int> widthByCode;                       // encoded glyphs only
};

// Parses the text of an AFM file; returns nothing when the text has no
// StartCharMetrics section or a metrics line is malformed, with a message in
// `error`.
std::optional<AfmFont> ParseAfm(std::string_view text, std::string& error);

// Reads and parses an AFM file; returns nothing, with a message in `error`,
// when it cannot be read or parsed.
std::optional<AfmFont> LoadAfm(const std::string& path, std::string& error);
