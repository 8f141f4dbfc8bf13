// The text of the setup script INSTALL.INF: sections found by name, the
// lines of a section and the quoted fields of a line. Portable; the tables of
// the installer are filled from it by infscript.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inst {

// The longest line the installer reads, counted from its first character
// that is not a blank.
constexpr size_t kMaxLineLength = 131;
// The largest section text the installer reads in one piece.
constexpr size_t kMaxSectionBytes = 32767;
// A setup script is a few kilobytes; anything far larger is not one.
constexpr size_t kMaxScriptBytes = 1 << 20;

// Why a script cannot be used, with the section ("" when the fault lies
// outside any section) and the 1-based line of the file where it was found
// (0 when it concerns the whole file).
struct InfError {
  std::string section;
  int line = 0;
  std::string reason;
};

// One line of a section: its text without the leading blanks and without the
// line end, and its 1-based line number in the file.
struct InfLine {
  std::string_view text;
  int number = 0;
};

struct InfSection {
  std::string header;  // the name between the brackets, as written
  int headerLine = 0;
  std::vector<InfLine> lines;  // comment lines are not kept
  size_t bytes = 0;            // the section's text after its "]"
};

// The sections of a script in file order. Lines may end with CR LF, LF or CR;
// DOS end-of-file marks at the end are dropped. Returns an error for a file
// larger than kMaxScriptBytes or a header without its "]". Lines are kept as
// written: CheckLine judges those of the sections the installer reads, so
// that a section it ignores may hold anything. The views point into `text`,
// which must outlive the result.
struct InfText {
  std::vector<InfSection> sections;
};
std::optional<InfError> ReadInfText(std::string_view text, InfText& out);

// Why the installer cannot read a line (longer than kMaxLineLength, or
// holding control characters other than tabs), or "" when it can.
std::string CheckLine(std::string_view line);

// The first section whose header, compared without regard to case, is the
// beginning of `wanted` ("dir" is taken for "directories"); an empty header
// matches nothing. Null when no section matches: the section is empty.
const InfSection* FindSection(const InfText& text, std::string_view wanted);

// The double-quoted fields of a line in order; text between them is
// ignored. A field without its closing quote makes the line unreadable
// (nullopt).
std::optional<std::vector<std::string>> ParseFields(std::string_view line);

// "BAD INF FILE!" followed by where and why, as the installer shows it.
std::string DescribeInfError(const InfError& error);

}  // namespace inst
