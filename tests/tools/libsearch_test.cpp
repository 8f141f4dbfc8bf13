/*
 * Runs the library search tool through RunLibsearch on a small library and compares its output and
 * exit status. Search steps work on a stack of levels: a new word narrows the hits of the level
 * before it, and commands beginning with @ go back, start again or delete. A refused step leaves
 * the level and hits as they were, and the steps after it still run. The same runner serves
 * searches inside one document, limits by function and type, and searches by document number.
 */
#include "tools/libsearch/libsearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/scratchdir.h"
#include "tools/mklib/builder.h"

namespace fs = std::filesystem;

namespace {

// The paragraph becomes the only text of a single section in a single chapter, so a test can tell
// from this argument and the title which words a document holds.
DocumentSpec Typeset(const std::string& number, const std::string& title, const std::string& file,
                     const std::string& paragraph, const std::string& function = "Maintenance",
                     const std::string& type = "Manual") {
  DocumentSpec d;
  d.number = number;
  d.title = title;
  d.function = function;
  d.type = type;
  d.file = file;
  d.date1 = d.date2 = "961231";
  d.version = "1.0";
  Content c;
  c.title = title;
  c.chapters.push_back({"", "Work", false, {{"Steps", {paragraph}, "", {}}}});
  d.content = c;
  return d;
}

// Three documents on two volumes, written by the library builder once for
// all tests; the last one is of another function and type.
class Libsearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir("libsearch");
    // Documents are numbered from 1 in the order given below, and the hits in the tests are these
    // numbers: seal is in 1 and 2, pump in 1, valve in 2 and filter in 3.
    Manifest m;
    m.volumeLabel = "SEARCHLIB";
    m.date = "961231";
    m.version = "1.5";
    m.documentsPerVolume = 2;
    m.functions = {"Maintenance", "Operation"};
    m.types = {"Manual", "Bulletin"};
    // The test of the refused word "the" depends on this list.
    m.stopWords = {"THE", "TO"};
    m.documents = {
        Typeset("H-1", "Hydraulic Pump", "PUMP", "Fit the new seal to the pump."),
        Typeset("V-2", "Valve Guide", "VALVE", "Check the valve seal."),
        Typeset("F-3", "Filter Notes", "FILTER", "Replace the filter element.", "Operation", "Bulletin")};
    ASSERT_EQ(BuildLibrary(m, library().string(), {}), "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path library() { return dir_->path() / "lib"; }

  // Clears the output of the run before, so a check cannot be met by old text.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunLibsearch(args, out_, err_);
  }

  // A pointer, so that the directory is created when the suite starts and released when it ends,
  // not during static initialisation.
  static ScratchDir* dir_;
  std::ostringstream out_, err_;
};

ScratchDir* Libsearch::dir_ = nullptr;

TEST_F(Libsearch, GlobalStepsAsJson) {
  // The -- ends the options; the library and the steps follow. Seal gives [1, 2] at level 1, PUMP
  // narrows it to [1] at level 2, revert returns to level 1, and new replaces the word with valve
  // | filter for [2, 3]. The stop word is refused and changes nothing; delete leaves level 0
  // without hits.
  ASSERT_EQ(run({"search", "--json", "--", library().string(), "seal", "PUMP", "@revert:1",
                 "@new:valve | filter", "the", "@delete:1"}),
            0)
      << err_.str();
  // The words come back in lower case. The second number of a position is the length of the word,
  // the first its start: in the line with two words, filter starts at 24, which is 16 plus the 5
  // letters of valve and the 3 characters of " | ".
  const std::string seal = R"({"kind": 0, "level": 1, "text": "seal", "acronym": 0, "positions": [[12, 4]]})";
  const std::string pump = R"({"kind": 0, "level": 2, "text": "pump", "acronym": 0, "positions": [[12, 4]]})";
  const std::string orLine =
      R"({"kind": 0, "level": 1, "text": "valve | filter", "acronym": 0, "positions": [[16, 5], [24, 6]]})";
  const std::string expected =
      R"({"messages": [], "limited_documents": null, "expand": false, "steps": [)"
      R"({"accepted": true, "level": 1, "hits": [1, 2], "count": 2, "keywords": [)" +
      seal +
      R"(], "messages": []}, )"
      R"({"accepted": true, "level": 2, "hits": [1], "count": 1, "keywords": [)" +
      seal + ", " + pump +
      R"(], "messages": []}, )"
      R"({"accepted": true, "level": 1, "hits": [1, 2], "count": 2, "keywords": [)" +
      seal +
      R"(], "messages": []}, )"
      R"({"accepted": true, "level": 1, "hits": [2, 3], "count": 2, "keywords": [)" +
      orLine +
      R"(], "messages": []}, )"
      R"({"accepted": false, "level": 1, "hits": [2, 3], "count": 2, "keywords": [)" +
      orLine +
      R"(], "messages": [{"caption": "STOPWORD EMPTY LIST PROBLEM", "text": "Sorry, STOP WORD Entries Create an Empty Keyword List"}]}, )"
      R"({"accepted": true, "level": 0, "hits": [], "count": 0, "keywords": [], "messages": []}]})"
      "\n";
  EXPECT_EQ(out_.str(), expected);
}

// Three steps are refused: the empty one and the revert to level 1 while level 1 is the last,
// then, after pump has reached level 2, the revert to 2. The run still ends with status 0.
TEST_F(Libsearch, StepsTheDialogWouldNotOfferAreRefused) {
  ASSERT_EQ(run({"search", "--json", "--", library().string(), "seal", "", "@revert:1", "pump", "@revert:2"}),
            0);
  const std::string text = out_.str();
  const std::string refusedAtOne = R"({"accepted": false, "level": 1, "hits": [1, 2])";
  const std::string refusedAtTwo = R"({"accepted": false, "level": 2, "hits": [1])";
  // The searches continue from the place found before, so the refusals must appear in this order;
  // the + 1 keeps the second one from finding the first again.
  size_t at = text.find(refusedAtOne);
  ASSERT_NE(at, std::string::npos) << text;
  at = text.find(refusedAtOne, at + 1);  // Revert on the last step
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find(refusedAtTwo, at), std::string::npos) << text;
}

TEST_F(Libsearch, DocumentSearchAndReadableLines) {
  // With --doc the hits are pages of that document. The leading bar is reported as a syntax error,
  // yet the step is accepted with the word that follows it.
  ASSERT_EQ(run({"search", "--doc", "2", "--", library().string(), "| valve", "zzz"}), 0) << err_.str();
  const std::string text = out_.str();
  EXPECT_NE(text.find("step 1: | valve\n  accepted, level 1, Pages Found: 2\n  hits: 1 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  error 409: Syntax error.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("step 2: zzz\n  accepted, level 2, Pages Found: 0\n"), std::string::npos) << text;

  // A first word without hits leaves no level to narrow: the next word is accepted at level 1, not
  // 2.
  ASSERT_EQ(run({"search", "--doc", "3", "--", library().string(), "zzz", "filter"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("box Empty list!: Sorry, the list is empty. Please try something else.\n"),
            std::string::npos);
  EXPECT_NE(out_.str().find("step 2: filter\n  accepted, level 1"), std::string::npos) << out_.str();
}

TEST_F(Libsearch, FunctionAndTypeLimitsKeepTheirDocuments) {
  const std::string lib = library().string();
  const std::string noDocuments =
      R"({"caption": "No matching documents!", "text": "No documents found for the selected functions and types"})";
  // Names are matched without regard to case, and numbers count from 1, so type 2 is Bulletin.
  // Values of one option add up, while functions and types must both fit: both functions with
  // Manual leave [1, 2]. A choice that covers all documents counts as no limit, and so does one
  // that is empty or matches none, after a message.
  struct Case {
    std::vector<std::string> options;
    std::string opening;  // the JSON up to the steps
    std::string firstStep;
  } cases[] = {
      {{"--functions", "maintenance"},
       R"({"messages": [], "limited_documents": [1, 2])",
       R"("hits": [1, 2])"},
      {{"--types", "2"}, R"({"messages": [], "limited_documents": [3])", R"("hits": [3])"},
      {{"--functions", "1", "Operation", "--types", "Manual"},
       R"({"messages": [], "limited_documents": [1, 2])",
       R"("hits": [1, 2])"},
      {{"--functions", "Maintenance", "Operation"},
       R"({"messages": [], "limited_documents": null)",
       R"("hits": [1, 2, 3])"},
      {{"--types"},
       R"({"messages": [{"error": 408, "text": "Invalid Limits specification."}], "limited_documents": null)",
       R"("hits": [1, 2, 3])"},
      {{"--functions", "Operation", "--types", "Manual"},
       R"({"messages": [)" + noDocuments + R"(], "limited_documents": null)",
       R"("hits": [1, 2, 3])"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"search", "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The words seal | filter match all three documents, so the hits of the first step show the
    // limit alone. The -- closes the value list of the last option.
    args.insert(args.end(), {"--", lib, "seal | filter"});
    std::string line;
    for (const std::string& a : c.options) line += a + " ";
    SCOPED_TRACE(line);
    ASSERT_EQ(run(args), 0) << err_.str();
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(out_.str().rfind(c.opening, 0), 0u) << out_.str();
    EXPECT_NE(out_.str().find(c.firstStep), std::string::npos) << out_.str();
  }

  // Only document 3 is a Bulletin and it lacks the word, so the step is refused although documents
  // 1 and 2 hold it.
  ASSERT_EQ(run({"search", "--types", "Bulletin", "--", lib, "seal"}), 0) << err_.str();
  EXPECT_EQ(
      out_.str().rfind("limited documents: 3\nstep 1: seal\n  refused, level 0, Documents Found: 0\n", 0), 0u)
      << out_.str();
}

TEST_F(Libsearch, NumberSearchModesAndResults) {
  const std::string lib = library().string();
  const std::string noMatch =
      R"({"caption": "No matching documents!", "text": "No documents found for the selected numbers"})";
  // Patterns are trimmed and put in upper case. A leading star searches anywhere in the number,
  // otherwise the start must match; a trailing star is dropped. Since H-1, V-2 and F-3 all contain
  // a hyphen, "*-" restricts nothing and gives null, while "zz" gives an empty list and a message.
  // Blanks alone are an error, an empty pattern is not.
  struct Case {
    std::string pattern;
    std::string json;
  } cases[] = {
      {"v", R"({"mode": "prefix", "pattern": "V", "result": [2], "messages": []})"},
      {"  h-1*", R"({"mode": "prefix", "pattern": "H-1", "result": [1], "messages": []})"},
      {"*-3", R"({"mode": "contains", "pattern": "-3", "result": [3], "messages": []})"},
      {"*-", R"({"mode": "contains", "pattern": "-", "result": null, "messages": []})"},
      {"* *", R"({"mode": "reset", "pattern": "", "result": null, "messages": []})"},
      {"zz", R"({"mode": "prefix", "pattern": "ZZ", "result": [], "messages": [)" + noMatch + "]}"},
      {"   ",
       R"({"mode": "invalid", "pattern": "", "result": null, "messages": [{"error": 408, "text": "Invalid Limits specification."}]})"},
      {"", R"({"mode": "none", "pattern": "", "result": null, "messages": []})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\"");
    ASSERT_EQ(run({"numsearch", "--json", "--", lib, c.pattern}), 0) << err_.str();
    EXPECT_EQ(out_.str(), c.json + "\n");
  }
  // The readable form prints a null result as "none".
  ASSERT_EQ(run({"numsearch", "--", lib, "*-"}), 0);
  EXPECT_EQ(out_.str(), "mode: contains\npattern: -\nresult: none\n");
}

TEST_F(Libsearch, ExitStatusForWrongLinesAndUnsearchableLibraries) {
  const fs::path damaged = dir_->path() / "damaged";
  fs::create_directories(damaged);
  fs::copy_file(library() / "CDMASTER.QDI", damaged / "CDMASTER.QDI", fs::copy_options::overwrite_existing);
  // Cuts the copy short, so that the tool finds a master file but cannot use it.
  fs::resize_file(damaged / "CDMASTER.QDI", 300);
  const fs::path old = dir_->path() / "old";
  fs::create_directories(old);
  fs::copy_file(library() / "CDMASTER.QDI", old / "CDMASTER.QDI", fs::copy_options::overwrite_existing);
  // Opening for reading and writing keeps the rest of the file, where writing alone would empty
  // it. The length is passed because the text contains zero bytes, at which a string would end.
  std::fstream(old / "CDMASTER.QDI", std::ios::in | std::ios::out | std::ios::binary)
      .seekp(8)
      .write("0.9\0\0\0", 6);
  const std::string lib = library().string();
  // Status 1 is for a line that asks for something wrong, 2 for a library or document that cannot
  // be searched, 0 for a run that took place. So document 0 gives 1, as numbers start at 1, while
  // document 4 gives 2, as this library ends at 3. A search without steps is valid.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{}, 1},
      {{"numsearch", lib}, 1},
      {{"search", "--doc", "1", "--limits", "--", lib, "seal"}, 1},
      {{"search", "--limits", "1", "2", "--", lib, "seal"}, 1},
      {{"search", "--doc", "1", "--limits", "3", "2", "--", lib, "seal"}, 1},
      {{"search", "--doc", "1", "--", lib, "@limits:3-2"}, 1},
      {{"search", "--", lib, "@clearlimits"}, 1},
      {{"search", "--", lib, "@expand"}, 0},
      {{"numsearch", "--", lib, "1", "2"}, 1},
      {{"numsearch", "--doc", "1", "--", lib, "1"}, 1},
      {{"search", "--functions", "Hydraulics", "--", lib, "seal"}, 1},
      {{"search", "--types", "3", "--", lib, "seal"}, 1},
      {{"search", "--doc", "1", "--functions", "1", "--", lib, "seal"}, 1},
      {{"numsearch", "--", damaged.string(), "1"}, 2},
      {{"search", "--", lib, "@revert:first"}, 1},
      {{"search", "--doc", "0", "--", lib, "seal"}, 1},
      {{"search", "--"}, 1},
      {{"search", "--", (dir_->path() / "none").string(), "seal"}, 2},
      {{"search", "--", damaged.string(), "seal"}, 2},
      {{"search", "--", old.string(), "seal"}, 2},
      {{"search", "--doc", "4", "--", lib, "seal"}, 2},
      {{"search", "--", lib}, 0},
      {{"search", lib, "@revert:3", "@delete:2", ""}, 0},  // refused steps still run
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(run(c.args), c.status);
    if (c.status != 0) {
      // Only failed runs must explain themselves on the error stream; a refused step is part of
      // the normal output.
      EXPECT_NE(err_.str().find("libsearch: "), std::string::npos);
    }
  }
}

}  // namespace
