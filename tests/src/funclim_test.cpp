/*
 * Builds a small master index in memory and checks how a choice of functions and types narrows the
 * documents a global search may find. Library() writes the index as bytes, and Opened reads them
 * back through the library code, so each test works on records that went through the file format.
 * The tests then go from reading the name tables, through turning a choice into limits, to
 * applying those limits to a keyword search. Functions, types and documents are numbered from 1,
 * while the vectors that describe them start at 0.
 */
#include "src/funclim.h"

#include <gtest/gtest.h>

#include "src/srchlib.h"
#include "tools/mklib/masterfile.h"

namespace funclim {
namespace {

// Five documents over three of four functions and two types; "Reference"
// has none.
std::vector<uint8_t> Library() {
  MasterIndexData m;
  m.date = "961231";
  m.version = "1.5";
  m.volumeLabel = "LIMITS";
  m.functions = {"Operation", "Maintenance", "Installation", "Reference"};
  m.types = {"Manual", "Bulletin"};
  // By function the documents are 1: {1, 5}, 2: {2, 3}, 3: {4}; by type they are 1: {1, 2}, 2: {3,
  // 4, 5}. The expected document lists below follow from these sets.
  const uint16_t classes[][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {1, 2}};  // function, type
  // The record takes the type before the function, the reverse of the pairs above, hence index 1
  // before index 0.
  for (uint16_t k = 0; k < 5; ++k)
    m.documents.push_back({"D" + std::to_string(k + 1), "", "Doc", classes[k][1], classes[k][0], "d.doc"});
  m.terms = {{"PUMP", {1, 2, 3, 4, 5}}, {"SEAL", {2, 4}}, {"VALVE", {1, 5}}};
  std::string error;
  auto bytes = WriteMasterIndex(m, error);
  // An ASSERT macro returns without a value, which a function with a result cannot do, so a failed
  // write is noted here and an empty vector goes back.
  EXPECT_TRUE(bytes) << error;
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// The global search is built from the opened library, so the order in the constructor matters. The
// bytes stay a member because the table test works out an offset from their size.
struct Opened {
  std::vector<uint8_t> bytes = Library();
  srch::Library library;
  srch::OpenSearch search;
  std::vector<Classified> documents;
  Opened() {
    EXPECT_EQ(srch::OpenLibrary(std::make_unique<MemoryFile>(bytes), library), "");
    EXPECT_EQ(srch::OpenGlobalSearch(library, search), "");
    std::vector<qdi::DocumentRecord> records;
    EXPECT_EQ(
        qdi::ReadDocumentRecords(*library.file, library.header, 0, library.header.documentCount, records),
        ReadFault::kNone);
    // Entry k holds the classes of document k + 1; Ok answers with those numbers, not with the
    // indexes.
    for (const qdi::DocumentRecord& r : records) documents.push_back({r.function, r.type});
  }
};

TEST(FunctionLimits, TablesAreReadByEntryAndCheckedAgainstTheFile) {
  Opened lib;
  const qdi::MasterHeader& h = lib.library.header;
  std::vector<std::string> names;
  ASSERT_EQ(ReadNames(*lib.library.file, h.functionTableOffset, h.functionEntrySize, h.functionCount, names),
            ReadFault::kNone);
  EXPECT_EQ(names, (std::vector<std::string>{"Operation", "Maintenance", "Installation", "Reference"}));
  ASSERT_EQ(ReadNames(*lib.library.file, h.typeTableOffset, h.typeEntrySize, h.typeCount, names),
            ReadFault::kNone);
  EXPECT_EQ(names, (std::vector<std::string>{"Manual", "Bulletin"}));
  // Two entries of 32 bytes need 64, but only 40 are left before the end of the file. The first
  // entry would fit, so the whole table has to be checked.
  EXPECT_EQ(ReadNames(*lib.library.file, static_cast<uint32_t>(lib.bytes.size() - 40), 32, 2, names),
            ReadFault::kOutside);

  // No limit shows every entry as chosen. With a limit, number 2 marks index 1, and 9 lies beyond
  // the three entries and is ignored.
  EXPECT_EQ(Shown(std::nullopt, 3), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Shown(Numbers{2, 9}, 3), (std::vector<bool>{false, true, false}));
}

// Joins caption and text of each message, so an empty result means no box was shown. An expected
// text that starts with a colon stands for a box with an empty caption.
std::string Texts(const Outcome& out) {
  std::string texts;
  for (const srch::Message& m : out.messages) texts += srch::MessageCaption(m) + ": " + srch::MessageText(m);
  return texts;
}

TEST(FunctionLimits, OkKeepsTheDocumentsOfTheChosenFunctionsAndTypes) {
  Opened lib;
  const Limits none;
  // Function 1 without a type limit keeps documents 1 and 5. A refused choice must hand exactly
  // this back.
  const Limits earlier{Numbers{1}, std::nullopt, Numbers{1, 5}};
  const std::vector<bool> allF(4, true), allT(2, true);
  // The flag changed follows the document list, not the chosen functions: functions 1, 2 and 3
  // cover all five documents, so the choice is remembered but changed stays false.
  struct Case {
    const char* name;
    std::vector<bool> functions, types;
    Limits current;
    bool refuseSearch;  // the current keyword search finds nothing under the new limits
    bool close;
    bool changed;
    Limits after;
    std::string box;
  } cases[] = {
      {"one function",
       {false, true, false, false},
       allT,
       none,
       false,
       true,
       true,
       {Numbers{2}, {}, Numbers{2, 3}},
       ""},
      {"a function and a type",
       {true, true, false, false},
       {false, true},
       none,
       false,
       true,
       true,
       {Numbers{1, 2}, Numbers{2}, Numbers{3, 5}},
       ""},
      {"all and all clears the limits", allF, allT, earlier, false, true, true, none, ""},
      {"all and all without limits changes nothing", allF, allT, none, false, true, false, none, ""},
      {"a choice that keeps every document limits nothing",
       {true, true, true, false},
       allT,
       none,
       false,
       true,
       false,
       {Numbers{1, 2, 3}, {}, {}},
       ""},
      {"no type chosen is error 408",
       allF,
       {false, false},
       earlier,
       false,
       false,
       false,
       earlier,
       ": Invalid Limits specification."},
      {"no function chosen is error 408",
       {false, false, false, false},
       allT,
       earlier,
       false,
       false,
       false,
       earlier,
       ": Invalid Limits specification."},
      {"no document kept",
       {false, false, false, true},
       allT,
       earlier,
       false,
       false,
       false,
       earlier,
       "No matching documents!: No documents found for the selected functions and types"},
      {"the keyword search would find nothing",
       {false, true, false, false},
       allT,
       earlier,
       true,
       false,
       false,
       earlier,
       "No matching documents!: No documents found for the selected functions and types"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Numbers checked;
    // Stands in for the keyword search, so a case can refuse a choice that does keep documents:
    // function 2 keeps 2 and 3, yet the limits stay as they were.
    SearchCheck check = [&](const Numbers& documents) {
      checked = documents;
      return !c.refuseSearch;
    };
    const Outcome out = Ok(c.functions, c.types, lib.documents, c.current, check);
    EXPECT_EQ(out.close, c.close);
    EXPECT_EQ(out.changed, c.changed);
    EXPECT_EQ(out.limits, c.after);
    EXPECT_EQ(Texts(out), c.box);
  }
}

TEST(FunctionLimits, GlobalSearchKeepsOnlyTheLimitedDocuments) {
  Opened lib;
  srch::SearchRecord& record = lib.search.record;
  srch::Engine engine(record, lib.search.index, lib.library.stopWords);
  ASSERT_TRUE(engine.add("pump", false).accepted);
  ASSERT_TRUE(engine.add("seal | valve", false).accepted);
  // Pump is in all five documents; seal or valve is in {2, 4} joined with {1, 5}. The second step
  // narrows the first, which leaves 1, 2, 4 and 5.
  EXPECT_EQ(engine.results(), (Numbers{1, 2, 4, 5}));

  // The check runs the keyword list on a copy: the search stays as it was.
  const srch::SearchRecord before = record;
  EXPECT_TRUE(KeywordSearchFinds(record, lib.search.index, lib.library.stopWords, Numbers{2, 3}));
  // Document 3 has pump but neither seal nor valve, so the two steps together find nothing in it.
  EXPECT_FALSE(KeywordSearchFinds(record, lib.search.index, lib.library.stopWords, Numbers{3}));
  EXPECT_EQ(record.hits, before.hits);
  EXPECT_FALSE(record.limitDocuments);

  // Under limits every term's postings keep only the limited documents.
  record.limitDocuments = Numbers{2, 3, 5};
  // Setting the limits does not touch the hits; the steps have to be run again. Pump now gives {2,
  // 3, 5} and the second step {2, 5}.
  ASSERT_TRUE(engine.rerun().accepted);
  EXPECT_EQ(engine.results(), (Numbers{2, 5}));
  // With true the new step widens the result instead of narrowing it, which brings document 3
  // back.
  ASSERT_TRUE(engine.add("pump", true).accepted);
  EXPECT_EQ(engine.results(), (Numbers{2, 3, 5}));

  // Without steps the found list shows the documents inside the limits.
  ASSERT_TRUE(engine.remove({true}).accepted);
  ShowInsideLimits(record);
  EXPECT_EQ(engine.results(), (Numbers{2, 3, 5}));
  // The first and last hit are document numbers, not positions in the list.
  EXPECT_EQ(record.firstHit, 2);
  EXPECT_EQ(record.lastHit, 5);
  record.limitDocuments.reset();
  ShowInsideLimits(record);
  EXPECT_TRUE(engine.results().empty());
}

}  // namespace
}  // namespace funclim
