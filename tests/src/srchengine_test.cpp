/*
 * Checks the search engine against small libraries built in memory. A test picks index terms with
 * their posting lists, turns them into the bytes of a master file, opens those bytes as a library
 * with a global search, and then either evaluates a single entry or drives a search of several
 * steps. The engine works on the search record held beside it, so tests set limits, kind or
 * acronym expansion there and read levels and keyword lines back from it. Steps depend on the ones
 * before them: an accepted entry narrows the current results, while a refused one has to leave the
 * record as it was. The last tests cover acronym expansion and damaged or inconsistent index data.
 */
#include "src/srchengine.h"

#include <gtest/gtest.h>

#include <numeric>

#include "src/srchlib.h"
#include "tools/mklib/masterfile.h"

namespace srch {
namespace {

// Both ends are included, so Range(20, 40) holds 21 numbers. The last number must not be below the
// first, as the size is computed from their difference.
std::vector<uint16_t> Range(uint16_t first, uint16_t last) {
  std::vector<uint16_t> v(last - first + 1);
  std::iota(v.begin(), v.end(), first);
  return v;
}

// A library written by the builder's master index writer: its documents
// carry only numbers, its terms are exactly the ones a test needs.
std::vector<uint8_t> MasterWith(std::vector<IndexTerm> terms, uint16_t termsPerBlock,
                                uint16_t documents = 2100, std::vector<AcronymDef> acronyms = {},
                                const std::string& version = "1.5") {
  MasterIndexData m;
  m.date = "961231";
  m.version = version;
  m.acronyms = std::move(acronyms);
  m.volumeLabel = "SEARCHTEST";
  m.functions = {"Maintenance"};
  m.types = {"Manual"};
  m.stopWords = {"AN", "OF", "THE", "WITH"};
  // The default of 2100 documents covers the largest posting a test uses, 2000. The count has to
  // stay below 65535, because a 16-bit counter could not pass that value to end the loop.
  for (uint16_t k = 1; k <= documents; ++k)
    m.documents.push_back({"D" + std::to_string(k), "", "Doc", 1, 1, "d.doc"});
  // Callers may append terms in any order: a test that adds MANY after ZULU gets it between
  // INTERCONNECTS and PUMP. The position decides which block a term falls into, so block examples
  // must be worked out on the sorted list.
  std::sort(terms.begin(), terms.end(),
            [](const IndexTerm& a, const IndexTerm& b) { return a.term < b.term; });
  m.terms = std::move(terms);
  m.termsPerBlock = termsPerBlock;
  std::string error;
  auto bytes = WriteMasterIndex(m, error);
  // An ASSERT cannot be used in a function that returns a value, so a failed write is recorded
  // here and empty bytes go back to the caller, whose own checks then fail as well.
  EXPECT_TRUE(bytes) << error;
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// Keeps together what one search needs. The engine is declared last and is therefore destroyed
// first, while the library and the search it was built from still exist.
struct Opened {
  std::vector<uint8_t> bytes;
  Library library;
  OpenSearch search;
  std::unique_ptr<Engine> engine;

  explicit Opened(std::vector<uint8_t> file) : bytes(std::move(file)) {
    EXPECT_EQ(OpenLibrary(std::make_unique<MemoryFile>(bytes), library), "");
    EXPECT_EQ(OpenGlobalSearch(library, search), "");
    // The order matters: the engine takes its record and index from the opened search and its stop
    // words from the opened library, and the acronyms can be connected only once the engine
    // exists.
    engine = std::make_unique<Engine>(search.record, search.index, library.stopWords);
    ConnectAcronyms(*engine, library, search);
  }
  // An evaluation without a value comes back as {99}, a list no case expects, so a failure cannot
  // pass for an entry that simply found nothing. Messages are dropped unless the caller hands in a
  // vector.
  std::vector<uint16_t> evaluate(std::string_view entry, std::vector<Message>* messages = nullptr) {
    std::vector<Message> local;
    auto e = engine->evaluate(entry, messages ? *messages : local);
    return e ? e->numbers : std::vector<uint16_t>{99};
  }
};

// Terms around the 12-character key INTERCONNECT: with two terms per block
// the 14-character term ends block 0 and the block after it is keyed with
// the first 12 characters of the next term.
std::vector<IndexTerm> KeyTerms() {
  // The postings overlap on purpose: PUMP and SEAL share 2 and 4, PUMP and VALVE share 1, 3 and 5,
  // SEAL and VALVE share nothing, and ZULU stands alone with 8.
  return {
      {"ALPHA", {1, 2}},         {"INTERCONNECTED", {3}}, {"INTERCONNECTION", {4}}, {"INTERCONNECTS", {5}},
      {"PUMP", {1, 2, 3, 4, 5}}, {"SEAL", {2, 4, 6}},     {"VALVE", {1, 3, 5, 7}},  {"ZULU", {8}}};
}

TEST(SearchLookup, TermsAroundTwelveCharacterKeys) {
  Opened lib(MasterWith(KeyTerms(), 2));
  struct Case {
    const char* entry;
    std::vector<uint16_t> numbers;
  } cases[] = {
      {"AARDVARK", {}},       {"alpha", {1, 2}},    {"InterConnected", {3}}, {"interconnection", {4}},
      {"interconnects", {5}}, {"interconnect", {}}, {"zulu", {8}},           {"zzz", {}},
  };
  // The entries that find nothing cover three places: AARDVARK sorts before the first term, ZZZ
  // after the last, and INTERCONNECT equals a block's 12-character key without being a term
  // itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(lib.evaluate(c.entry), c.numbers);
  }
  // A term found in its own block reads that block only.
  const uint64_t before = lib.search.index.blocksRead();
  // With two terms per block SEAL is the second term of the block that starts with PUMP, so its
  // block has to be chosen by range and not by an equal key.
  lib.evaluate("seal");
  EXPECT_EQ(lib.search.index.blocksRead(), before + 1);
}

// A block layout the builder avoids: the 12-character term ends block 0
// and block 1 starts with a longer term of the same 12 characters.
std::vector<uint8_t> TwelveCharacterBoundary() {
  ByteWriter blocks, postings;
  std::vector<uint32_t> offsets;
  const std::pair<std::string, uint16_t> terms[] = {
      {"ALPHA", 1}, {"INTERCONNECT", 2}, {"INTERCONNECTED", 3}, {"ZULU", 4}};
  for (size_t k = 0; k < 4; ++k) {
    // A block begins at every second term, which gives ALPHA with INTERCONNECT and INTERCONNECTED
    // with ZULU.
    if (k % 2 == 0) offsets.push_back(static_cast<uint32_t>(blocks.size()));
    blocks.text(terms[k].first);
    blocks.u8(0);
    blocks.u16(1);
    // Taken before the term's posting is appended, so the offset points at that posting relative
    // to the start of the postings: 0, 2, 4 and 6.
    blocks.u32(static_cast<uint32_t>(postings.size()));
    postings.u16(terms[k].second);
  }
  // The builder supplies a complete file around one dummy term. The hand-made index is appended
  // behind it, and the header is then pointed at the new parts.
  std::vector<uint8_t> file = MasterWith({{"PLACEHOLDER", {1}}}, 2);
  ByteWriter out;
  out.raw(file);
  // Each size is read just before its part is appended and is therefore that part's offset from
  // the start of the file. Reading it after the append would point past the part.
  const uint32_t directory = static_cast<uint32_t>(out.size());
  WriteDirectory(out, std::vector<std::string>{"ALPHA", "INTERCONNECTED"}, offsets,
                 static_cast<uint32_t>(blocks.size()));
  const uint32_t blockBase = static_cast<uint32_t>(out.size());
  out.raw(blocks.bytes());
  const uint32_t postingsBase = static_cast<uint32_t>(out.size());
  out.raw(postings.bytes());
  // Patching overwrites header bytes in place, so the appended offsets stay valid.
  out.patch16(188, 2);
  out.patch16(190, 2);
  out.patch16(192, 3);
  out.patch32(194, directory);
  out.patch32(198, blockBase);
  out.patch32(206, postingsBase);
  return out.take();
}

// INTERCONNECT equals the shortened key of block 1 but is stored at the end of block 0. A lookup
// that settled for block 1 would find nothing, so the result 2 shows that block 0 was searched
// too. The other two entries make sure that terms really in block 1 are still found there.
TEST(SearchLookup, TwelveCharacterTermBeforeAnEqualKeyIsRetriedInThePreviousBlock) {
  Opened lib(TwelveCharacterBoundary());
  EXPECT_EQ(lib.evaluate("interconnect"), (std::vector<uint16_t>{2}));
  EXPECT_EQ(lib.evaluate("interconnected"), (std::vector<uint16_t>{3}));
  EXPECT_EQ(lib.evaluate("zulu"), (std::vector<uint16_t>{4}));
}

// In the first case pump and seal give {2, 4}, valve and zulu give nothing, and the union is {2,
// 4}. Plain left-to-right reading would apply zulu last and leave nothing. A misplaced operator
// adds a message, yet the remaining terms still deliver their numbers.
TEST(SearchEvaluate, AndBindsTighterThanOrAndSyntaxErrorsGoOn) {
  Opened lib(MasterWith(KeyTerms(), 3));
  struct Case {
    const char* entry;
    std::vector<uint16_t> numbers;
    size_t syntaxErrors;
  } cases[] = {
      {"pump seal | valve zulu", {2, 4}, 0},  // (pump and seal) or (valve and zulu)
      {"pump seal | valve alpha", {1, 2, 4}, 0},
      {"pump & valve", {1, 3, 5}, 0},
      {"| pump", {1, 2, 3, 4, 5}, 1},  // a bar at the start
      {"& seal", {2, 4, 6}, 1},
      {"seal | | zulu", {2, 4, 6, 8}, 1},  // two bars in a row
      {"the | seal", {2, 4, 6}, 0},        // after a stop word: no error
      {"of & | seal", {2, 4, 6}, 0},
      {"pump |seal", {}, 0},             // "|SEAL" is a term
      {"pump the valve", {1, 3, 5}, 0},  // the stop word does not end the group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::vector<Message> messages;
    EXPECT_EQ(lib.evaluate(c.entry, &messages), c.numbers);
    EXPECT_EQ(messages.size(), c.syntaxErrors);
    for (const Message& m : messages) EXPECT_EQ(m.error, 409);
  }
}

// One row of a search script. The results are those held after the step, so for a refused step
// they repeat the results of the row before.
struct StepCase {
  std::string entry;
  bool clear;
  bool accepted;
  std::vector<uint16_t> results;
  std::string box;  // caption: text of the one box shown, if any
};

// Rows run on the same engine and build on each other, so the first mismatch in a script is the
// one to look at; later ones may only follow from it.
void RunSteps(Opened& lib, const std::vector<StepCase>& steps) {
  for (const StepCase& s : steps) {
    SCOPED_TRACE(s.entry);
    Engine::Step step = lib.engine->add(s.entry, s.clear);
    EXPECT_EQ(step.accepted, s.accepted);
    EXPECT_EQ(lib.engine->results(), s.results);
    std::string box;
    // The boxes are joined without a separator, so a second, unexpected message also makes the
    // comparison fail.
    for (const Message& m : step.messages) box += MessageCaption(m) + ": " + MessageText(m);
    EXPECT_EQ(box, s.box);
  }
}

// The list limit lies between MANY and TOOMANY: 1999 numbers are accepted as a first step and 2000
// are refused. The refused rows mostly ask for a cleared search, which shows that the old search
// is given up only once the new entry has been accepted.
TEST(SearchSteps, FirstStepLimitAndRefusedStepsKeepTheSearch) {
  std::vector<IndexTerm> terms = KeyTerms();
  terms.push_back({"MANY", Range(1, 1999)});
  terms.push_back({"TOOMANY", Range(1, 2000)});
  Opened lib(MasterWith(terms, 4));
  RunSteps(
      lib,
      {
          {"pump", false, true, {1, 2, 3, 4, 5}, ""},
          {"seal", false, true, {2, 4}, ""},
          {"toomany",
           true,
           false,
           {2, 4},
           "List Too Large!: Sorry, the list of 2000 Elements is too large to display."},
          {"zzz", true, false, {2, 4}, "Empty list!: Sorry, the list is empty. Please try something else."},
          {"   ", true, false, {2, 4}, "Empty list!: Sorry, the list is empty. Please try something else."},
          {"the of",
           true,
           false,
           {2, 4},
           "STOPWORD PROBLEM:  Sorry, an Entry of just STOP Words Will Create an Empty Keyword List"},
          {"the of",
           false,
           false,
           {2, 4},
           "STOPWORD EMPTY LIST PROBLEM: Sorry, STOP WORD Entries Create an Empty Keyword List"},
          {"zulu", false, true, {}, ""},  // narrowing to nothing is a step
      });
  // Only pump, seal and the final zulu were accepted, hence level 3 with three keyword lines,
  // although the last step left no documents.
  EXPECT_EQ(lib.search.record.currentLevel, 3);
  EXPECT_EQ(lib.search.record.keywords.size(), 3u);
  EXPECT_EQ(CountLabel(Kind::kGlobal, lib.engine->results().size()), "Documents &Found: 0");

  // The accepted entry with the clear flag replaces the three earlier steps. A stop word beside a
  // real term is no problem: the entry is kept with its full text and marked by its kind.
  RunSteps(lib, {{"many", true, true, Range(1, 1999), ""}, {"the seal", false, true, {2, 4, 6}, ""}});
  EXPECT_EQ(lib.search.record.currentLevel, 2);
  ASSERT_EQ(lib.search.record.keywords.size(), 2u);
  EXPECT_EQ(lib.search.record.keywords.entry(0).kind, kw::kPlainEntry);
  EXPECT_EQ(lib.search.record.keywords.entry(1).kind, kw::kStopWordEntry);
  EXPECT_EQ(lib.search.record.keywords.entry(1).text, "the seal");

  // Forty words are more than an entry records: the step is refused whole.
  std::string forty;
  for (int k = 0; k < 40; ++k) forty += "pump ";
  Engine::Step step = lib.engine->add(forty, false);
  EXPECT_FALSE(step.accepted);
  ASSERT_EQ(step.messages.size(), 1u);
  EXPECT_EQ(MessageText(step.messages[0]), "Invalid Limits specification.");
  EXPECT_EQ(lib.search.record.currentLevel, 2);
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{2, 4, 6}));
}

TEST(SearchSteps, RevertReadsNoIndexAndDeleteRunsTheRestAgain) {
  Opened lib(MasterWith(KeyTerms(), 2));
  RunSteps(lib, {{"pump | seal", false, true, {1, 2, 3, 4, 5, 6}, ""},
                 {"valve | seal", false, true, {1, 2, 3, 4, 5, 6}, ""},
                 {"pump", false, true, {1, 2, 3, 4, 5}, ""},
                 {"alpha", false, true, {1, 2}, ""}});
  const uint64_t blocks = lib.search.index.blocksRead();
  // The argument is the zero-based keyword line to return to; the three lines after it are
  // dropped. Since the block counter stays put, the results must come from what was kept for that
  // step and not from a new lookup.
  ASSERT_TRUE(lib.engine->revert(0).accepted);
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lib.search.record.currentLevel, 1);
  EXPECT_EQ(lib.search.record.keywords.size(), 1u);
  EXPECT_EQ(lib.search.index.blocksRead(), blocks);

  // Valve has 7 as well, but the first step holds only 1 to 6, so {1, 3, 5} is left.
  RunSteps(lib, {{"valve", false, true, {1, 3, 5}, ""}, {"seal | zulu", false, true, {}, ""}});
  // Without the first step the rest runs again: valve, then seal or zulu.
  ASSERT_TRUE(lib.engine->remove({true, false, false}).accepted);
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{}));
  EXPECT_EQ(lib.search.record.currentLevel, 2);
  // One flag stands for each keyword line, and true removes it. Valve now runs as the first step
  // and regains 7, which the removed step had cut off.
  ASSERT_TRUE(lib.engine->remove({false, true}).accepted);
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{1, 3, 5, 7}));
  // The remaining line is renumbered: it was entered as step 2 and is now step 1.
  EXPECT_EQ(lib.search.record.keywords.entry(0).level, 1);

  // Every line selected clears the search; the next entry is a new search.
  ASSERT_TRUE(lib.engine->remove({true}).accepted);
  EXPECT_EQ(lib.search.record.currentLevel, 0);
  EXPECT_TRUE(lib.search.record.keywords.empty());
  RunSteps(lib, {{"zulu", false, true, {8}, ""}});
}

// TOOMANY passes as a second step because only the five numbers shared with pump remain. Once pump
// is removed it becomes the first step, meets the limit of the list with its 2000 numbers and
// fails. Unlike a refused entry, a failed re-run leaves no search behind.
TEST(SearchSteps, FailedRerunClearsTheSearch) {
  std::vector<IndexTerm> terms = KeyTerms();
  terms.push_back({"TOOMANY", Range(1, 2000)});
  Opened lib(MasterWith(terms, 4));
  RunSteps(lib, {{"pump", false, true, {1, 2, 3, 4, 5}, ""}, {"toomany", false, true, {1, 2, 3, 4, 5}, ""}});
  Engine::Step step = lib.engine->remove({true, false});
  EXPECT_FALSE(step.accepted);
  EXPECT_TRUE(step.messages.empty());  // a re-run shows no box
  EXPECT_EQ(lib.search.record.currentLevel, 0);
  EXPECT_TRUE(lib.search.record.keywords.empty());
  EXPECT_TRUE(lib.search.record.hits.empty());
}

TEST(SearchSteps, GlobalKeywordListCarriedIntoADocumentRunsAgainThere) {
  Opened global(MasterWith(KeyTerms(), 2));
  RunSteps(global,
           {{"pump | zulu", false, true, {1, 2, 3, 4, 5, 8}, ""}, {"valve", false, true, {1, 3, 5}, ""}});
  // The document's own index: pump on pages 2 to 9, valve on odd pages.
  Opened document(MasterWith({{"PUMP", Range(2, 9)}, {"VALVE", {1, 3, 5, 7, 9, 11}}, {"ZULU", {12}}}, 2));
  // Kind and limits have to be in the record before the re-run, which applies them.
  document.search.record.kind = Kind::kDocument;
  document.search.record.lowerLimit = 1;
  document.search.record.upperLimit = 12;
  // Only the keyword lines and the level are carried over, because the global results are document
  // numbers and mean nothing as pages. The re-run finds 2 to 9 and 12 for the first line, and
  // valve narrows that to {3, 5, 7, 9}.
  document.search.record.keywords = global.search.record.keywords;
  document.search.record.currentLevel = global.search.record.currentLevel;
  Engine::Step step = document.engine->rerun();
  EXPECT_TRUE(step.accepted);
  EXPECT_EQ(document.engine->results(), (std::vector<uint16_t>{3, 5, 7, 9}));
  EXPECT_EQ(document.search.record.currentLevel, 2);

  // When no page satisfies the first line, the carried search is dropped
  // without a box.
  Opened other(MasterWith({{"SEAL", {1}}}, 2));
  other.search.record.keywords = global.search.record.keywords;
  step = other.engine->rerun();
  EXPECT_FALSE(step.accepted);
  EXPECT_TRUE(step.messages.empty());
  EXPECT_TRUE(other.search.record.keywords.empty());
  EXPECT_EQ(other.search.record.currentLevel, 0);
}

// Both limits belong to the range: pages 20 to 40 remain out of 1 to 60, which is 21 pages.
TEST(SearchSteps, DocumentSearchKeepsThePagesWithinItsLimits) {
  Opened lib(MasterWith({{"PAGE", Range(1, 60)}}, 4));
  lib.search.record.kind = Kind::kDocument;
  lib.search.record.lowerLimit = 20;
  lib.search.record.upperLimit = 40;
  RunSteps(lib, {{"page", false, true, Range(20, 40), ""}});
  EXPECT_EQ(CountLabel(Kind::kDocument, 21), "Pages &Found: 21");
}

TEST(SearchSteps, NewLimitsRunTheSearchAgainOrAreRefusedWhenNothingIsLeft) {
  Opened lib(MasterWith({{"PAGE", Range(1, 60)}, {"VALVE", {5, 50}}}, 4));
  // A reference, so the checks below see the changes the engine makes to its record.
  srch::SearchRecord& r = lib.search.record;
  r.kind = Kind::kDocument;
  r.lowerLimit = 1;
  r.upperLimit = 60;
  ASSERT_TRUE(lib.engine->add("page", false).accepted);
  ASSERT_TRUE(lib.engine->add("valve", false).accepted);

  // Valve is on pages 5 and 50, and only 50 lies within 40 to 60.
  Engine::Step step = lib.engine->setLimits(40, 60, 0, false);
  EXPECT_TRUE(step.accepted);
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{50}));
  EXPECT_EQ(r.currentLevel, 2);

  // Neither 5 nor 50 lies within 10 to 30. The new limits and the new list mode are then refused
  // together, and the earlier results stay.
  step = lib.engine->setLimits(10, 30, 1, false);
  EXPECT_FALSE(step.accepted) << "no page of the search is left";
  ASSERT_EQ(step.messages.size(), 1u);
  EXPECT_EQ(MessageCaption(step.messages[0]), "Empty List!");
  EXPECT_EQ(MessageText(step.messages[0]), "Sorry, the list is empty. Please try something else.");
  EXPECT_EQ(r.lowerLimit, 40) << "the previous limits stay in force";
  EXPECT_EQ(r.listMode, 0);
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{50}));

  // Clear Limits runs the search again although nothing else changed.
  step = lib.engine->setLimits(1, 60, 0, true);
  EXPECT_TRUE(step.accepted);
  // Page 5 returns although the limits 40 to 60 had removed it, so the steps ran from the index
  // again and did not filter the previous results.
  EXPECT_EQ(lib.engine->results(), (std::vector<uint16_t>{5, 50}));
  // Without steps limits are only kept.
  Opened fresh(MasterWith({{"PAGE", Range(1, 60)}}, 4));
  fresh.search.record.kind = Kind::kDocument;
  EXPECT_TRUE(fresh.engine->setLimits(7, 9, 0, false).accepted);
  EXPECT_EQ(fresh.search.record.upperLimit, 9);
}

// ESD is spelled out in documents 2 and 3 and highlighted by its words;
// HPU's spelling is in no document; LRU is flagged in the index but the
// dictionary lacks it.
std::vector<uint8_t> AcronymMaster(const std::string& version = "1.5") {
  // The third value of a term is its acronym flag. PUMP goes without it and serves as the ordinary
  // term.
  return MasterWith({{"ESD", {1}, true}, {"HPU", {6}, true}, {"LRU", {5}, true}, {"PUMP", {1, 2, 3}}}, 4, 10,
                    {{"ESD", "electrostatic discharge", 'T', {2, 3}}, {"HPU", "hydraulic power unit", 'W', {}}},
                    version);
}

TEST(SearchAcronyms, ExpansionAddsTheSpellingsPlacesAndItsLine) {
  struct Case {
    const char* name;
    std::string version;
    bool expand;
    const char* entry;
    std::vector<uint16_t> hits;
    std::vector<std::pair<int, std::string>> lines;  // kind and text after the entry's own
    // The zero-based place of the acronym in the dictionary: ESD is 0 and HPU is 1.
    uint16_t acronym = 0;
  };
  const Case cases[] = {
      {"unchecked", "1.5", false, "esd", {1}, {}},
      {"checked", "1.5", true, "esd", {1, 2, 3}, {{kw::kAcronymLineWithPositions, "electrostatic discharge"}}},
      {"a term not flagged", "1.5", true, "pump", {1, 2, 3}, {}},
      {"a spelling in no document still shows", "1.5", true, "hpu", {6}, {{kw::kAcronymLine, "hydraulic power unit"}},
       1},
      {"an old library expands nothing", "1.2", true, "esd", {1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened lib(AcronymMaster(c.version));
    lib.search.record.expandAcronyms = c.expand;
    Engine::Step step = lib.engine->add(c.entry, false);
    ASSERT_TRUE(step.accepted);
    EXPECT_TRUE(step.messages.empty());
    // For the checked ESD case the term's own document 1 is joined with 2 and 3 from the spelling.
    // HPU keeps just 6, since its spelling adds no document.
    EXPECT_EQ(lib.engine->results(), c.hits);
    const kw::KeywordList& k = lib.search.record.keywords;
    // The entry's own line comes first and the expansion line, if there is one, follows it.
    ASSERT_EQ(k.size(), 1 + c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const kw::Entry line = k.entry(i + 1);
      EXPECT_EQ(line.kind, c.lines[i].first);
      EXPECT_EQ(line.text, c.lines[i].second);
      EXPECT_EQ(line.level, 1) << "the line is at its entry's step";
      EXPECT_EQ(line.acronym, c.acronym);
    }
  }
}

// LRU has a posting of its own, but with expansion on a flagged term without a dictionary entry is
// refused instead of being searched unexpanded. Two messages are reported, 400 before 419.
TEST(SearchAcronyms, AFlaggedTermTheDictionaryLacksFailsTheEntry) {
  Opened lib(AcronymMaster());
  lib.search.record.expandAcronyms = true;
  ASSERT_TRUE(lib.engine->add("pump", false).accepted);
  Engine::Step step = lib.engine->add("lru", false);
  EXPECT_FALSE(step.accepted);
  ASSERT_EQ(step.messages.size(), 2u);
  EXPECT_EQ(step.messages[0].error, 400);
  EXPECT_EQ(step.messages[1].error, 419);
  EXPECT_EQ(lib.search.record.currentLevel, 1) << "the search stays as it was";
  EXPECT_EQ(lib.search.record.keywords.size(), 1u);
}

// The second argument tells whether the library is an old one. The click needs just the record, so
// no library is opened here.
TEST(SearchAcronyms, TheBoxOfAnOldLibraryStaysOffWithItsMessage) {
  SearchRecord record;
  Engine::Step click = ClickExpand(record, true);
  EXPECT_FALSE(click.accepted);
  EXPECT_FALSE(record.expandAcronyms);
  ASSERT_EQ(click.messages.size(), 1u);
  EXPECT_EQ(MessageCaption(click.messages[0]), "");
  EXPECT_EQ(MessageText(click.messages[0]), "Sorry, this feature is not available for version 1.01 and 1.2 CDROMs.");
  EXPECT_TRUE(ClickExpand(record, false).accepted);
  EXPECT_TRUE(record.expandAcronyms);
}

// The list {9, 3, 0, 3, 7} becomes {3, 7, 9}: sorted, the repeated 3 kept once and the 0 left out.
// Combined with pump's {3, 7, 8} it gives {3, 7}.
TEST(SearchDamage, PostingsOutOfOrderAreOrderedAndZerosDropped) {
  Opened lib(MasterWith({{"ODD", {9, 3, 0, 3, 7}}, {"PUMP", {3, 7, 8}}}, 2));
  EXPECT_EQ(lib.evaluate("odd"), (std::vector<uint16_t>{3, 7, 9}));
  EXPECT_EQ(lib.evaluate("odd pump"), (std::vector<uint16_t>{3, 7}));
}

TEST(SearchDamage, ReadsOutsideTheFileAreErrorsNotCrashes) {
  std::vector<uint8_t> file = MasterWith(KeyTerms(), 2);
  MemoryFile source(file);
  qdi::MasterHeader h;
  ASSERT_TRUE(qdi::ParseMasterHeader(file, h));
  KeywordIndex index;
  IndexDescriptor d = DescriptorOf(h);
  // PUMP has five postings of two bytes each, but only two bytes follow this base. Opening and
  // lookup still succeed, as the error appears when the postings themselves are read.
  d.postingsBase = static_cast<uint32_t>(file.size() - 2);
  ASSERT_EQ(index.open(source, d), 0);
  std::optional<TermInfo> found;
  ASSERT_EQ(index.lookup("PUMP", found), 0);
  ASSERT_TRUE(found);
  std::vector<uint16_t> numbers;
  EXPECT_EQ(index.postings(*found, numbers), 417);

  IndexDescriptor outside = DescriptorOf(h);
  // Each further case starts from a fresh descriptor and spoils one field, so the error code
  // belongs to that field alone. Here the directory would run past the end of the file, which is
  // noticed on opening.
  outside.directoryOffset = static_cast<uint32_t>(file.size() - 8);
  EXPECT_EQ(index.open(source, outside), 417);
  IndexDescriptor noEnd = DescriptorOf(h);
  // One entry fewer cuts off the end of the directory, which is reported with 402 and not as a
  // read outside the file.
  --noEnd.directoryEntries;
  EXPECT_EQ(index.open(source, noEnd), 402);
  IndexDescriptor blocksOutside = DescriptorOf(h);
  // Opening does not touch the blocks, so this base is accepted and the error comes with the first
  // lookup.
  blocksOutside.blockBase = static_cast<uint32_t>(file.size());
  ASSERT_EQ(index.open(source, blocksOutside), 0);
  EXPECT_EQ(index.lookup("PUMP", found), 417);
}

}  // namespace
}  // namespace srch
