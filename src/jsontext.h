// Texts of the viewer as JSON strings for the command-line tools. The
// viewer's texts are single bytes, so bytes above 127 are written as the
// characters of the same number, which a JSON reader gives back as the same
// bytes when it takes characters up to U+00FF as bytes.
#pragma once

#include <cstdio>
#include <string>

inline std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}
