// The search by number: the pattern the user types, the documents whose
// part numbers match it, and what the OK and Reset buttons leave in the
// library. Portable; the viewer's dialog and the command-line search both
// run it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/srchengine.h"

namespace numsrch {

// The Number field is read up to this many characters.
constexpr size_t kFieldRead = 29;

enum class Mode {
  kNone,      // an empty field: nothing is searched
  kInvalid,   // blanks only
  kReset,     // stars (and blanks) only: the number search is cleared
  kPrefix,    // the number begins with the pattern
  kContains,  // the pattern occurs anywhere in the number
};

const char* ModeName(Mode mode);

struct Pattern {
  Mode mode = Mode::kNone;
  std::string text;  // upper case; trailing blanks are part of it
};

// Reads the field as the OK button does: leading blanks are skipped, and a
// star after some characters ends a prefix; leading stars make the rest,
// later stars included, a pattern to look for inside the number.
Pattern ParsePattern(std::string_view field);

// The part number of a document list item: its text up to the TAB.
std::string_view ItemNumber(std::string_view itemText);

// The documents (1-based, ascending) whose numbers match, ignoring case.
std::vector<uint16_t> Match(const Pattern& pattern, std::span<const std::string> numbers);

// What a library keeps of its number search.
struct State {
  // The matching documents, ascending; none when no number search limits
  // the list.
  std::optional<std::vector<uint16_t>> result;
  int listMode = 0;  // 2 shows the number search
};

// What a button of the dialog did.
struct Outcome {
  Pattern pattern;
  bool close = false;    // the dialog closes
  bool changed = false;  // the document list must be shown again
  std::vector<uint16_t> matches;
  std::vector<srch::Message> messages;
};

// The Reset button, or a pattern of stars: no number search, the list in
// Last Number Search mode. True when the shown list changes.
bool Reset(State& state);

// The OK button with the field's text over the documents' part numbers.
// Blanks only are error 408 and no match is the no-documents box; both
// keep the dialog open and the state as it was. A pattern every document
// matches leaves no result, so that no limit is kept for nothing.
Outcome Ok(std::string_view field, std::span<const std::string> numbers, State& state);

}  // namespace numsrch
