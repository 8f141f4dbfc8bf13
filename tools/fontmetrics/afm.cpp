#include "tools/fontmetrics/afm.h"

#include <charconv>
#include <fstream>
#include <string>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseInt(std::string_view s, int& value) {
  s = Trim(s);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// The widths of AFM files are integers in practice, but the format allows
// fractions; they are rounded to the nearest unit.
bool ParseWidth(std::string_view s, int& value) {
  s = Trim(s);
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size() || d < 0 || d > 100000) return false;
  value = static_cast<int>(d + 0.5);
  return true;
}

// One "C code ; WX width ; N name ; ..." line. Fields other than C, WX and N
// are not needed for widths and are skipped.
bool ParseMetricsLine(std::string_view line, AfmFont& font) {
  int code = -1;
  int width = -1;
  std::string_view name;
  while (!line.empty()) {
    size_t semi = line.find(';');
    std::string_view field = Trim(line.substr(0, semi));
    line = semi == std::string_view::npos ? std::string_view() : line.substr(semi + 1);
    size_t space = field.find(' ');
    std::string_view key = field.substr(0, space);
    std::string_view value = space == std::string_view::npos ? std::string_view() : field.substr(space + 1);
    if (key == "C") {
      if (!ParseInt(value, code)) return false;
    } else if (key == "WX") {
      if (!ParseWidth(value, width)) return false;
    } else if (key == "N") {
      name = Trim(value);
    }
  }
  if (width < 0) return false;
  if (!name.empty()) font.widthByName.emplace(std::string(name), width);
  if (code >= 0 && code <= 255) font.widthByCode[code] = width;
  return true;
}

}  // namespace

std::optional<AfmFont> ParseAfm(std::string_view text, std::string& error) {
  AfmFont font;
  bool inMetrics = false;
  bool sawMetrics = false;
  int lineNumber = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNumber;
    if (inMetrics) {
      if (line.starts_with("EndCharMetrics")) {
        inMetrics = false;
      } else if (line.starts_with("C ") || line.starts_with("CH ")) {
        if (!ParseMetricsLine(line, font)) {
          error = "malformed metrics at line " + std::to_string(lineNumber);
          return std::nullopt;
        }
      }
    } else if (line.starts_with("StartCharMetrics")) {
      inMetrics = true;
      sawMetrics = true;
    } else if (line.starts_with("FontName ")) {
      font.fontName = std::string(Trim(line.substr(9)));
    } else if (line.starts_with("IsFixedPitch ")) {
      font.fixedPitch = Trim(line.substr(13)) == "true";
    } else if (line.starts_with("EncodingScheme ")) {
      font.fontSpecific = Trim(line.substr(15)) == "FontSpecific";
    }
  }
  if (!sawMetrics) {
    error = "no StartCharMetrics section";
    return std::nullopt;
  }
  return font;
}

std::optional<AfmFont> LoadAfm(const std::string& path, std::string& error) {
  // Read in one piece into a buffer of the file's size: a stream that
  // grows as it copies touches several times as much fresh memory, which
  // costs a converter started for one small file a noticeable part of its
  // time.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size < 0 || !in.seekg(0) || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::optional<AfmFont> font = ParseAfm(text, error);
  if (!font) error = path + ": " + error;
  return font;
}
