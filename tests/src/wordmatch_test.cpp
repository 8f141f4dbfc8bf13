#include "src/wordmatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace found {
namespace {

struct Line {
  const char* text;
  uint8_t kind = kw::kPlainEntry;
  uint16_t acronym = 0;
};

kw::KeywordList ListOf(std::initializer_list<Line> lines) {
  kw::KeywordList list;
  uint8_t level = 0;
  for (const Line& line : lines) {
    EXPECT_EQ(list.append(line.text, level, line.kind, line.acronym, kw::StopWords()), 0);
    level = static_cast<uint8_t>(list.level(list.size() - 1));
  }
  return list;
}

std::vector<std::string> Texts(std::string_view text, const std::vector<Span>& spans) {
  std::vector<std::string> out;
  for (const Span& s : spans) out.emplace_back(text.substr(s.offset, s.length));
  return out;
}

TEST(FoundWords, TextWordsAreRunsOfTwoOrMoreWordCharacters) {
  const std::string text = "A pump, HP-40 x_y;q _ 7-B.";
  EXPECT_EQ(Texts(text, TextWords(text)), (std::vector<std::string>{"pump", "HP-40", "x_y", "7-B"}));
  EXPECT_TRUE(TextWords("").empty());
  EXPECT_TRUE(TextWords("a b, c").empty());
}

TEST(FoundWords, KeywordWordsMatchIgnoringCaseWithSignsSetAside) {
  struct Case {
    const char* entry;
    const char* text;
    std::vector<std::string> matched;
  } cases[] = {
      {"pump", "PUMP, Pump and pump", {"PUMP", "Pump", "pump"}},
      {"PUMP", "the pump", {"pump"}},
      // A leading hyphen or underscore, a trailing hyphen, or both.
      {"pump", "-pump _pump pump- -pump-", {"pump", "pump", "pump", "pump"}},
      // Only one sign is set aside at each end.
      {"pump", "--pump __pump pump--", {}},
      // A compound is one word: its parts are not found on their own.
      {"pump", "hydraulic-pump pump-house pump_1", {}},
      {"hydraulic-pump", "Hydraulic-Pump hydraulic pump", {"Hydraulic-Pump"}},
      // Signs are set aside only when the lengths differ.
      {"-pump", "-pump pump", {"-pump"}},
      {"pump-", "pump- pump", {"pump-"}},
      {"pump valve", "valve, pump and pumps", {"valve", "pump"}},
      {"pump | seal", "seal pump", {"seal", "pump"}},
      {"#40 hp", "HP-40 hp 40", {"hp", "40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " in " + c.text);
    const Keywords keywords(ListOf({{c.entry}}));
    EXPECT_EQ(Texts(c.text, Matches(c.text, 0, keywords, {})), c.matched);
  }
}

TEST(FoundWords, AcronymLinesMatchOnlyThroughTheWordPositionsOfTheirElement) {
  const std::string text = "Check the hydraulic power unit HPU.";
  const kw::KeywordList list = ListOf({{"hpu"}, {"hydraulic power unit", kw::kAcronymLine, 7}});
  const qdoc::WordPosition positions[] = {
      {7, 2, 10, 20},  // this element: "hydraulic power unit"
      {7, 1, 0, 5},    // another element
      {8, 2, 0, 5},    // an acronym the list does not carry
      {7, 2, 31, 50},  // runs past the text: cut to "HPU."
      {7, 2, 200, 3},  // starts past the text
      {7, 2, 6, 0},    // no characters
  };
  EXPECT_EQ(Texts(text, Matches(text, 2, Keywords(list), positions)),
            (std::vector<std::string>{"HPU", "hydraulic power unit", "HPU."}));
  // Without an acronym line the table finds nothing.
  EXPECT_EQ(Texts(text, Matches(text, 2, Keywords(ListOf({{"hpu"}})), positions)),
            (std::vector<std::string>{"HPU"}));
  EXPECT_TRUE(Keywords(kw::KeywordList()).empty());
}

TEST(FoundWords, IntervalsSpanTheAdvancesOfTheMatchedCharacters) {
  const int advances[] = {5, 6, 7, 8};
  EXPECT_EQ(IntervalOf(100, advances, {1, 2}), (Interval{105, 118}));
  EXPECT_EQ(IntervalOf(100, advances, {0, 4}), (Interval{100, 126}));
  EXPECT_EQ(IntervalOf(100, advances, {3, 9}), (Interval{118, 126})) << "cut at the last advance";
}

TEST(FoundWords, IntervalSetDropsInsideMergesOverlapsAndHoldsTwentyFive) {
  struct Case {
    const char* name;
    std::vector<Interval> added;
    std::vector<Interval> held;
  } cases[] = {
      {"inside one held", {{10, 20}, {12, 15}, {10, 20}}, {{10, 20}}},
      {"separate and touching", {{0, 5}, {10, 15}, {5, 10}}, {{0, 5}, {10, 15}, {5, 10}}},
      {"overlapping several", {{0, 10}, {20, 30}, {40, 50}, {5, 25}}, {{40, 50}, {0, 30}}},
      {"covering one", {{10, 20}, {0, 30}}, {{0, 30}}},
      {"empty", {{5, 5}, {9, 3}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntervalSet set;
    for (const Interval& i : c.added) set.add(i);
    EXPECT_EQ(std::vector<Interval>(set.items().begin(), set.items().end()), c.held);
  }

  // Thirty separate matches in one element: the first 25 are inverted, and
  // a full set takes nothing more, not even a stretch that would merge.
  std::string text;
  for (int i = 0; i < 30; ++i) text += "pump ";
  const std::vector<int> advances(text.size(), 10);
  IntervalSet set;
  for (const Span& match : Matches(text, 0, Keywords(ListOf({{"Pump"}})), {}))
    set.add(IntervalOf(20, advances, match));
  ASSERT_EQ(set.items().size(), IntervalSet::kMaxIntervals);
  EXPECT_EQ(set.items().front(), (Interval{20, 60}));
  EXPECT_EQ(set.items().back(), (Interval{1220, 1260}));
  set.add({0, 1000});
  EXPECT_EQ(set.items().size(), IntervalSet::kMaxIntervals);
  EXPECT_EQ(set.items().front(), (Interval{20, 60}));
}

}  // namespace
}  // namespace found
