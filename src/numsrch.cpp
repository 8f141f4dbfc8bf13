/*
 * Turns the text of a number field into a pattern, finds the documents whose numbers match it and
 * updates the library's search state. Ok runs the whole path: ParsePattern picks the mode, Match
 * collects document numbers, and the state is replaced only when something matched or a reset was
 * asked for. The Outcome tells the caller what to show and whether to close. No dialog is touched
 * here, so messages are returned as data.
 */
#include "src/numsrch.h"

#include <algorithm>
#include <cctype>

#include "res/resource.h"

namespace numsrch {

namespace {

// toupper is undefined for negative values, so a char above 127 must pass through unsigned char.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The form with both ends also compares lengths, so texts of different length are never the
  // same.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::kNone:
      return "none";
    case Mode::kInvalid:
      return "invalid";
    case Mode::kReset:
      return "reset";
    case Mode::kPrefix:
      return "prefix";
    case Mode::kContains:
      return "contains";
  }
  return "none";
}

Pattern ParsePattern(std::string_view field) {
  // Cut before anything else, so a star beyond the 29th character has no effect.
  field = field.substr(0, std::min(field.size(), kFieldRead));
  if (field.empty()) return {};
  std::string text(field);
  std::transform(text.begin(), text.end(), text.begin(), Upper);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {Mode::kInvalid, {}};
  const size_t star = text.find('*', first);
  if (star == std::string::npos) return {Mode::kPrefix, text.substr(first)};
  // Text from the star on is dropped, but blanks before it stay: " ab *c" becomes the prefix "AB
  // ".
  if (star > first) return {Mode::kPrefix, text.substr(first, star - first)};
  // Skips any mix of leading stars and blanks. "* *ab*c" looks for "AB*C", where the remaining
  // star is an ordinary character.
  const size_t rest = text.find_first_not_of(" *", star);
  if (rest == std::string::npos) return {Mode::kReset, {}};
  return {Mode::kContains, text.substr(rest)};
}

// Without a TAB, find gives npos and the whole text is the number.
std::string_view ItemNumber(std::string_view itemText) { return itemText.substr(0, itemText.find('\t')); }

std::vector<uint16_t> Match(const Pattern& pattern, std::span<const std::string> numbers) {
  std::vector<uint16_t> matches;
  if (pattern.mode != Mode::kPrefix && pattern.mode != Mode::kContains) return matches;
  const std::string_view p = pattern.text;
  // The bound keeps k + 1 within 16 bits; the last document that can be reported is 65535.
  for (size_t k = 0; k < numbers.size() && k < 0xFFFF; ++k) {
    const std::string_view number = numbers[k];
    bool match = false;
    if (pattern.mode == Mode::kPrefix) {
      match = number.size() >= p.size() && SameIgnoringCase(number.substr(0, p.size()), p);
    } else {
      // Tries each start that leaves room for the whole pattern, so a number shorter than the
      // pattern is never cut up. "AB" is found in "xab1" at position 1.
      for (size_t at = 0; !match && at + p.size() <= number.size(); ++at)
        match = SameIgnoringCase(number.substr(at, p.size()), p);
    }
    if (match) matches.push_back(static_cast<uint16_t>(k + 1));
  }
  return matches;
}

bool Reset(State& state) {
  // Must be worked out before the state is overwritten below.
  const bool changed = state.result.has_value() || state.listMode != 2;
  state.result.reset();
  state.listMode = 2;
  return changed;
}

Outcome Ok(std::string_view field, std::span<const std::string> numbers, State& state) {
  Outcome out;
  out.pattern = ParsePattern(field);
  switch (out.pattern.mode) {
    case Mode::kNone:
      out.close = true;
      return out;
    case Mode::kInvalid:
      out.messages.push_back({ERR_LIMITS, 0, 0, 0, 0});
      return out;
    case Mode::kReset:
      out.changed = Reset(state);
      out.close = true;
      return out;
    case Mode::kPrefix:
    case Mode::kContains:
      break;
  }
  out.matches = Match(out.pattern, numbers);
  // Returns before the state is touched, so an earlier search result survives a search that finds
  // nothing.
  if (out.matches.empty()) {
    out.messages.push_back({0, IDS_NOMATCH_CAPTION, IDS_NOMATCH_NUMBERS, 0, 0});
    return out;
  }
  // A result that keeps every document limits nothing. The list must also
  // be shown again when it was in another mode, or the dialog's radio
  // buttons would name a list that is not the one shown.
  const bool all = out.matches.size() == numbers.size();
  // Compares with the old state, so it comes before the assignments. If all 5 of 5 documents
  // match, no result was kept and the list was already in mode 2, nothing needs to be shown again.
  // A partial match always counts as a change, even when it equals the last result.
  out.changed = !all || state.result.has_value() || state.listMode != 2;
  state.result = all ? std::nullopt : std::optional(out.matches);
  state.listMode = 2;
  out.close = true;
  return out;
}

}  // namespace numsrch
