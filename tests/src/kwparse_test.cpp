/*
 * Checks how keyword text is split into words and how the recorded entries are packed into a byte
 * block. The same small stop-word table runs through nearly all of it: the tokenizer asks it which
 * terms to mark, the position scan asks it which words to skip, and the list hands it on when an
 * entry is appended. The list tests then look at raw bytes as well as decoded entries, because a
 * block must survive being copied out and read back. Damaged tables and blocks are fed in too, and
 * must give a plain refusal.
 */
#include "src/kwparse.h"

#include <gtest/gtest.h>

#include <set>

#include "src/kwlist.h"
#include "tools/mklib/words.h"

namespace kw {
namespace {

// The library builder's table of these words: lengths 2 to 5, so n = 4.
StopWords Table(const std::set<std::string>& words) {
  StopWordTable t = BuildStopWordTable(words);
  return StopWords(t.bytes, t.pairCount);
}

// Built on the first call and shared by reference afterwards, so the tests read one constant
// table.
const StopWords& Demo() {
  static const StopWords table = Table({"AN", "OF", "AND", "THE", "FROM", "WHICH"});
  return table;
}

// TH and THEM show that neither a prefix nor an extension of THE matches. AAA and ZZZ have a list
// for their length but sort before and after its words, while WHICHX is longer than the longest
// list.
TEST(StopWords, OneCharacterTermsAlwaysAndEveryListOfTheTable) {
  struct Case {
    const char* term;
    bool stop;
  } cases[] = {
      {"A", true},       {"X", true},    {"", true},      {"AN", true},   {"OF", true},    {"AM", false},
      {"THE", true},     {"TH", false},  {"THEM", false}, {"FROM", true}, {"WHICH", true},  // the longest
                                                                                            // list, length n
                                                                                            // + 1
      {"WHICHX", false}, {"ZZZ", false}, {"AAA", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(Demo().contains(c.term), c.stop);
  }
  EXPECT_FALSE(StopWords().contains("THE"));
  // One-character terms count as stop words even with no table behind the object.
  EXPECT_TRUE(StopWords().contains("Q"));
}

TEST(StopWords, ListOutsideTheTableEndsTheScan) {
  // Length 2 claims 50 words at offset 4 of an 8-byte table.
  StopWords damaged({0, 50, 0, 4, 'A', 'N', 'O', 'F'}, 1);
  // The four bytes from offset 4 hold just AN and OF, so OF is found as the second word before the
  // claimed count matters.
  EXPECT_TRUE(damaged.contains("OF"));
  // Fifty words of two letters would need 100 bytes. The search has to give up where the table
  // ends and answer false.
  EXPECT_FALSE(damaged.contains("ZZ"));
  // Seven pairs of four bytes would take 28 bytes and the table has two, so the pair for length 5
  // cannot be read.
  StopWords pairsPastTable({0, 1}, 7);
  EXPECT_FALSE(pairsPastTable.contains("ABCDE"));
}

TEST(NextToken, OperatorsNeedASpaceAfterThem) {
  struct Case {
    const char* text;
    std::vector<std::pair<TokenKind, std::string>> tokens;
  } cases[] = {
      {"pump | valve", {{TokenKind::kTerm, "PUMP"}, {TokenKind::kOr, ""}, {TokenKind::kTerm, "VALVE"}}},
      {"pump |valve", {{TokenKind::kTerm, "PUMP"}, {TokenKind::kTerm, "|VALVE"}}},
      {"  a & Seal|", {{TokenKind::kStopWord, "A"}, {TokenKind::kAnd, ""}, {TokenKind::kTerm, "SEAL|"}}},
      {"the HP-40 pump,",
       {{TokenKind::kStopWord, "THE"}, {TokenKind::kTerm, "HP-40"}, {TokenKind::kTerm, "PUMP,"}}},
      {"   ", {}},
      {"|", {{TokenKind::kStopWord, "|"}}},  // without a space after it, a one-character term
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view text = c.text;
    size_t at = 0;
    for (const auto& [kind, term] : c.tokens) {
      // Each call starts where the previous token ended, which makes the order of the expected
      // tokens part of the check.
      Token t = NextToken(text, at, Demo());
      EXPECT_EQ(t.kind, kind);
      EXPECT_EQ(t.term, term);
      at += t.consumed;
    }
    Token end = NextToken(text, at, Demo());
    EXPECT_EQ(end.kind, TokenKind::kEnd);
    // The consumed counts must add up to the whole text, blanks included. For three spaces there
    // is no token before the end, so the end token itself consumes 3.
    EXPECT_EQ(at + end.consumed, text.size());
  }
}

TEST(WordPositions, SkipStopWordsAndCountFromTheEntryStart) {
  // Three words are recorded, so the text starts at 8 + 12 = 20.
  auto words = WordPositions("#hp-40 the seal_kit, a x9", Demo());
  ASSERT_TRUE(words);
  // The # and the comma are left out of the words, while - and _ stay inside them. hp-40 begins at
  // character 1, giving 20 + 1 = 21; seal_kit at 11 gives 31; x9 at 23 gives 43.
  std::vector<WordPosition> expected{{21, 5}, {31, 8}, {43, 2}};
  EXPECT_EQ(*words, expected);

  std::string many;
  // 39 words is the most one entry may record; the cd added below makes the fortieth and is
  // refused.
  for (int k = 0; k < 39; ++k) many += "ab ";
  EXPECT_TRUE(WordPositions(many, Demo()));
  EXPECT_FALSE(WordPositions(many + "cd", Demo()));
  // This is a single word, so it is the length of the text and not the word count that is refused.
  EXPECT_FALSE(WordPositions(std::string(40000, 'x'), Demo()));
}

TEST(KeywordList, AppendLaysOutEntriesAsTheViewerKeepsThem) {
  KeywordList list;
  // An empty list is 2 bytes of size and 8 closing bytes; the first byte repeats the total of 10.
  ASSERT_EQ(list.bytes().size(), 10u);
  EXPECT_EQ(list.bytes()[0], 10);
  ASSERT_EQ(list.append("Hydraulic PUMP", 0, kPlainEntry, 7, Demo()), 0);
  // 8 + 2 positions + "hydraulic pump" and its NUL (15, padded to 16).
  ASSERT_EQ(list.bytes().size(), 2u + 32 + 8);
  // The first entry starts at 2 and takes 8 + 8 + 16 = 32 bytes, so the next one starts at 34.
  EXPECT_EQ(list.bytes()[2], 34);  // next entry
  Entry e = list.entry(0);
  EXPECT_EQ(e.text, "hydraulic pump");
  EXPECT_EQ(e.level, 1);
  EXPECT_EQ(e.acronym, 0);  // only acronym lines carry a number
  // Two positions of 4 bytes put the text at 8 + 8 = 16, and pump begins 10 characters into it.
  EXPECT_EQ(e.positions, (std::vector<WordPosition>{{16, 9}, {26, 4}}));

  ASSERT_EQ(list.append("the seal", 1, kStopWordEntry, 0, Demo()), 0);
  ASSERT_EQ(list.append("electrostatic discharge", 2, kAcronymLine, 3, Demo()), 0);
  EXPECT_EQ(list.entry(1).level, 2);
  // A plain or stop-word entry is recorded one level above the number passed, an acronym line on
  // that number itself. Here 1 became 2 for the entry and 2 stayed 2 for its line.
  EXPECT_EQ(list.entry(2).level, 2);  // shares the level of its entry
  EXPECT_EQ(list.entry(2).acronym, 3);
  EXPECT_TRUE(list.entry(2).positions.empty());
  EXPECT_EQ(list.level(3), -1);

  auto copy = KeywordList::FromBytes(list.bytes());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->size(), 3u);
  EXPECT_EQ(copy->entry(1).text, "the seal");
}

TEST(KeywordList, RenumberAndRemoveKeepAcronymLinesOnTheirLevel) {
  KeywordList list;
  list.append("pump", 0, kPlainEntry, 0, Demo());
  list.append("esd", 1, kPlainEntry, 0, Demo());
  list.append("electrostatic discharge", 2, kAcronymLine, 2, Demo());
  list.append("seal", 2, kPlainEntry, 0, Demo());
  // Before the removal the levels are 1, 2, 2 and 3. The entries after the removed one move down
  // by one, except the acronym line.
  list.remove(0, 0);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.entry(0).text, "esd");
  EXPECT_EQ(list.level(0), 1);
  EXPECT_EQ(list.level(1), 2);  // kind 3 keeps its level
  EXPECT_EQ(list.level(2), 2);
  EXPECT_EQ(list.renumberLevels(), 2);
  EXPECT_TRUE(KeywordList::FromBytes(list.bytes()));

  list.removeSelected({true, true, true});
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.bytes().size(), 10u);
}

TEST(KeywordList, RefusesEntriesItCannotRecordAndDamagedBlocks) {
  KeywordList list;
  std::string many;
  for (int k = 0; k < 40; ++k) many += "ab ";
  EXPECT_EQ(list.append(many, 0, kPlainEntry, 0, Demo()), 408);
  // A plain entry gets the passed number plus one, so 255 would call for level 256.
  EXPECT_EQ(list.append("pump", 255, kPlainEntry, 0, Demo()), 408);
  EXPECT_TRUE(list.empty());

  // Taken while the list is still empty, for the check on a block cut short at the end.
  std::vector<uint8_t> bytes(list.bytes().begin(), list.bytes().end());
  list.append("pump", 0, kPlainEntry, 0, Demo());
  std::vector<uint8_t> good(list.bytes().begin(), list.bytes().end());
  struct Damage {
    const char* what;
    size_t at;
    uint8_t value;
  } damages[] = {{"size", 0, 99},
                 {"next entry backwards", 2, 1},
                 {"next entry past the end", 2, 200},
                 {"positions past the entry", 4, 9}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Each case damages a fresh copy in one byte, so a refusal can be traced to that byte.
    std::vector<uint8_t> bad = good;
    bad[d.at] = d.value;
    EXPECT_FALSE(KeywordList::FromBytes(bad));
  }
  // Eight bytes are fewer than the ten of an empty list.
  EXPECT_FALSE(KeywordList::FromBytes(std::span(bytes).first(8)));
}

}  // namespace
}  // namespace kw
