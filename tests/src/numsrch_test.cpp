/*
 * Checks how the text of a number field becomes a search pattern, which document numbers that
 * pattern matches, and what the outcome does to the library's result and list mode. One table runs
 * field text through ParsePattern and Match; the other starts from a given State, applies Ok or
 * Reset, and compares the state left behind, the close and changed flags and the message text.
 * Both work on the same six numbers, and matches are positions counted from 1.
 */
#include "src/numsrch.h"

#include <gtest/gtest.h>

namespace numsrch {
namespace {

// Changing or reordering these shifts the expected positions in both tables. All six contain a
// "1", which the rows about a match of every document depend on.
const std::vector<std::string> kNumbers = {"102-A", "1020", "A102", "X 10", "qd-1021", "10"};

TEST(NumberPattern, FieldReadAsTheOkButtonReadsIt) {
  struct Case {
    std::string field;
    Mode mode;
    std::string pattern;
    std::vector<uint16_t> matches;
  } cases[] = {
      {"102", Mode::kPrefix, "102", {1, 2}},
      {"*102", Mode::kContains, "102", {1, 2, 3, 5}},
      {"10*", Mode::kPrefix, "10", {1, 2, 6}},
      {"10", Mode::kPrefix, "10", {1, 2, 6}},
      {"10*5", Mode::kPrefix, "10", {1, 2, 6}},  // the rest after the star is not read
      {"   102", Mode::kPrefix, "102", {1, 2}},
      {"QD-", Mode::kPrefix, "QD-", {5}},  // case does not matter
      {"x 1", Mode::kPrefix, "X 1", {4}},
      {"X ", Mode::kPrefix, "X ", {4}},  // trailing blanks are part of the pattern
      {"10 ", Mode::kPrefix, "10 ", {}},
      {" * *x 10", Mode::kContains, "X 10", {4}},
      {"*10*", Mode::kContains, "10*", {}},  // later stars are looked for too
      {"*", Mode::kReset, "", {}},
      {" * ** ", Mode::kReset, "", {}},
      {"*" + std::string(28, ' ') + "Q", Mode::kReset, "", {}},  // only 29 characters are read
      {"   ", Mode::kInvalid, "", {}},
      {"", Mode::kNone, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field \"" + c.field + "\"");
    // A star plus 28 blanks already makes 29 characters, so the Q after them is the 30th and is
    // dropped, leaving a bare star and a reset.
    const Pattern p = ParsePattern(c.field);
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.text, c.pattern);
    // Match is called for the reset, invalid and empty modes too and must then return no
    // positions.
    EXPECT_EQ(Match(p, kNumbers), c.matches);
  }
  // The number is the part of a list line before the first tab, or the whole line if it has none.
  EXPECT_EQ(ItemNumber("QD-1020\tRev C\rFuel Valve"), "QD-1020");
  EXPECT_EQ(ItemNumber("QD-1020"), "QD-1020");
}

// Joins caption and text with ": ", so a message with an empty caption starts with the colon, as
// in the row for blanks. No messages give an empty string.
std::string Texts(const Outcome& out) {
  std::string texts;
  for (const srch::Message& m : out.messages) texts += srch::MessageCaption(m) + ": " + srch::MessageText(m);
  return texts;
}

// A state written as its result's numbers (none: no result) and list mode.
struct Shown {
  std::vector<uint16_t> result;
  int listMode;
  // An empty vector stands for no result at all, so these rows cannot express a result that is
  // present but empty.
  State state() const { return {result.empty() ? std::nullopt : std::optional(result), listMode}; }
};

TEST(NumberSearch, OkAndResetLeaveTheLibraryAsTheListMustShowIt) {
  struct Case {
    const char* name;
    Shown before;
    std::string field;  // "@reset": the Reset button
    bool close;
    bool changed;
    Shown after;
    std::string box;
  } cases[] = {
      {"a match limits the list", {{}, 0}, "102", true, true, {{1, 2}, 2}, ""},
      {"no match keeps the dialog and the result",
       {{4}, 2},
       "zzz",
       false,
       false,
       {{4}, 2},
       "No matching documents!: No documents found for the selected numbers"},
      {"blanks are error 408", {{4}, 0}, "  ", false, false, {{4}, 0}, ": Invalid Limits specification."},
      {"an empty field closes without searching", {{4}, 0}, "", true, false, {{4}, 0}, ""},
      {"a star clears the search", {{4}, 2}, "*", true, true, {{}, 2}, ""},
      {"a match of every document drops the result", {{4}, 2}, "*1", true, true, {{}, 2}, ""},
      {"every document again changes nothing", {{}, 2}, "*1", true, false, {{}, 2}, ""},
      {"every document from another list mode", {{}, 1}, "*1", true, true, {{}, 2}, ""},
      {"Reset without a result in this mode", {{}, 2}, "@reset", true, false, {{}, 2}, ""},
      {"Reset from another list mode", {{}, 0}, "@reset", true, true, {{}, 2}, ""},
      {"Reset with a result", {{1}, 2}, "@reset", true, true, {{}, 2}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State state = c.before.state();
    Outcome out;
    if (c.field == "@reset") {
      // Reset reports just whether the state changed; close is filled in here so that its rows can
      // share the checks below.
      out.changed = Reset(state);
      out.close = true;
    } else {
      out = Ok(c.field, kNumbers, state);
    }
    EXPECT_EQ(out.close, c.close);
    EXPECT_EQ(out.changed, c.changed);
    // Compared on failing rows as well: a search without a match must leave the earlier result {4}
    // in place.
    EXPECT_EQ(state.result, c.after.state().result);
    EXPECT_EQ(state.listMode, c.after.listMode);
    EXPECT_EQ(Texts(out), c.box);
  }
}

}  // namespace
}  // namespace numsrch
