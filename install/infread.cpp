/*
 * Splits script text into sections and lines, and supplies the lookups and checks applied to them
 * afterwards. ReadInfText comes first; FindSection then picks a section from its result, while
 * CheckLine and ParseFields each judge a single line. Failures travel as InfError values, which
 * DescribeInfError turns into the message.
 */
#include "install/infread.h"

namespace inst {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Adds the text after a header's "]" or a whole line to the section, unless
// it is empty or a comment.
void AddLine(InfSection& section, std::string_view text, int number) {
  text = SkipBlanks(text);
  if (text.empty() || text.front() == ';') return;
  section.lines.push_back({text, number});
}

}  // namespace

std::optional<InfError> ReadInfText(std::string_view text, InfText& out) {
  out.sections.clear();
  if (text.size() > kMaxScriptBytes) {
    return InfError{"", 0, "the file is larger than " + std::to_string(kMaxScriptBytes) + " bytes"};
  }
  // Editors of the time ended a text file with Ctrl+Z; it is no part of the
  // last line.
  while (!text.empty() && text.back() == '\x1a') text.remove_suffix(1);

  // Null until the first header, so text before it is dropped.
  InfSection* current = nullptr;
  size_t sectionStart = 0;  // offset just after the current header's "]"
  size_t pos = 0;
  int number = 0;
  while (pos < text.size()) {
    ++number;
    const size_t lineStart = pos;
    size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    // CR LF, LF or CR ends the line.
    pos = end;
    // Both tests run in turn, so CR LF is consumed as one line end and the line numbers stay
    // right.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;

    const std::string_view raw = text.substr(lineStart, end - lineStart);
    const std::string_view line = SkipBlanks(raw);
    if (line.empty() || line.front() != '[') {
      if (current) AddLine(*current, line, number);
      continue;
    }
    const size_t close = line.find(']');
    if (close == std::string_view::npos) {
      return InfError{"", number, "the section header has no closing bracket"};
    }
    // The size is known only once the next header begins. It must be stored before the push_back
    // below, which may move the sections and leave this pointer dangling.
    if (current) current->bytes = lineStart - sectionStart;
    out.sections.push_back({std::string(line.substr(1, close - 1)), number, {}, 0});
    current = &out.sections.back();
    // Skipped blanks count too: for "  [dir]" starting at offset 10, this is 10 + 2 + 4 + 1 = 17.
    sectionStart = lineStart + static_cast<size_t>(line.data() - raw.data()) + close + 1;
    AddLine(*current, line.substr(close + 1), number);
  }
  if (current) current->bytes = text.size() - sectionStart;
  return std::nullopt;
}

std::string CheckLine(std::string_view line) {
  if (line.size() > kMaxLineLength) {
    return "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
  }
  for (const char c : line) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return "the line holds a control character";
  }
  return "";
}

const InfSection* FindSection(const InfText& text, std::string_view wanted) {
  for (const InfSection& s : text.sections) {
    // The length test also keeps wanted[i] within bounds in the loop below.
    if (s.header.empty() || s.header.size() > wanted.size()) continue;
    bool same = true;
    for (size_t i = 0; i < s.header.size() && same; ++i) same = Lower(s.header[i]) == Lower(wanted[i]);
    if (same) return &s;
  }
  return nullptr;
}

// A line reading "a" x "" yields two fields, the second empty, so later fields keep their index. A
// line without quotes yields an empty list, not nullopt.
std::optional<std::vector<std::string>> ParseFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while ((pos = line.find('"', pos)) != std::string_view::npos) {
    const size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    fields.emplace_back(line.substr(pos + 1, close - pos - 1));
    pos = close + 1;
  }
  return fields;
}

std::string DescribeInfError(const InfError& error) {
  std::string text = "BAD INF FILE!\n\n";
  if (!error.section.empty()) text += "Section [" + error.section + "], ";
  if (error.line > 0) text += (error.section.empty() ? "Line " : "line ") + std::to_string(error.line) + ": ";
  text += error.reason + ".";
  return text;
}

}  // namespace inst
