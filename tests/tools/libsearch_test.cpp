#include "tools/libsearch/libsearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/scratchdir.h"
#include "tools/mklib/builder.h"

namespace fs = std::filesystem;

namespace {

DocumentSpec Typeset(const std::string& number, const std::string& title, const std::string& file,
                     const std::string& paragraph) {
  DocumentSpec d;
  d.number = number;
  d.title = title;
  d.function = "Maintenance";
  d.type = "Manual";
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
// all tests.
class Libsearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir("libsearch");
    Manifest m;
    m.volumeLabel = "SEARCHLIB";
    m.date = "961231";
    m.version = "1.5";
    m.documentsPerVolume = 2;
    m.functions = {"Maintenance"};
    m.types = {"Manual"};
    m.stopWords = {"THE", "TO"};
    m.documents = {Typeset("H-1", "Hydraulic Pump", "PUMP", "Fit the new seal to the pump."),
                   Typeset("V-2", "Valve Guide", "VALVE", "Check the valve seal."),
                   Typeset("F-3", "Filter Notes", "FILTER", "Replace the filter element.")};
    ASSERT_EQ(BuildLibrary(m, library().string(), {}), "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path library() { return dir_->path() / "lib"; }

  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunLibsearch(args, out_, err_);
  }

  static ScratchDir* dir_;
  std::ostringstream out_, err_;
};

ScratchDir* Libsearch::dir_ = nullptr;

TEST_F(Libsearch, GlobalStepsAsJson) {
  ASSERT_EQ(run({"search", "--json", "--", library().string(), "seal", "PUMP", "@revert:1",
                 "@new:valve | filter", "the", "@delete:1"}),
            0)
      << err_.str();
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

TEST_F(Libsearch, StepsTheDialogWouldNotOfferAreRefused) {
  ASSERT_EQ(run({"search", "--json", "--", library().string(), "seal", "", "@revert:1", "pump", "@revert:2"}),
            0);
  const std::string text = out_.str();
  const std::string refusedAtOne = R"({"accepted": false, "level": 1, "hits": [1, 2])";
  const std::string refusedAtTwo = R"({"accepted": false, "level": 2, "hits": [1])";
  size_t at = text.find(refusedAtOne);
  ASSERT_NE(at, std::string::npos) << text;
  at = text.find(refusedAtOne, at + 1);  // Revert on the last step
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find(refusedAtTwo, at), std::string::npos) << text;
}

TEST_F(Libsearch, DocumentSearchAndReadableLines) {
  ASSERT_EQ(run({"search", "--doc", "2", "--", library().string(), "| valve", "zzz"}), 0) << err_.str();
  const std::string text = out_.str();
  EXPECT_NE(text.find("step 1: | valve\n  accepted, level 1, Pages Found: 2\n  hits: 1 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  error 409: Syntax error.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("step 2: zzz\n  accepted, level 2, Pages Found: 0\n"), std::string::npos) << text;

  ASSERT_EQ(run({"search", "--doc", "3", "--", library().string(), "zzz", "filter"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("box Empty list!: Sorry, the list is empty. Please try something else.\n"),
            std::string::npos);
  EXPECT_NE(out_.str().find("step 2: filter\n  accepted, level 1"), std::string::npos) << out_.str();
}

TEST_F(Libsearch, ExitStatusForWrongLinesAndUnsearchableLibraries) {
  const fs::path damaged = dir_->path() / "damaged";
  fs::create_directories(damaged);
  fs::copy_file(library() / "CDMASTER.QDI", damaged / "CDMASTER.QDI", fs::copy_options::overwrite_existing);
  fs::resize_file(damaged / "CDMASTER.QDI", 300);
  const fs::path old = dir_->path() / "old";
  fs::create_directories(old);
  fs::copy_file(library() / "CDMASTER.QDI", old / "CDMASTER.QDI", fs::copy_options::overwrite_existing);
  std::fstream(old / "CDMASTER.QDI", std::ios::in | std::ios::out | std::ios::binary)
      .seekp(8)
      .write("0.9\0\0\0", 6);
  const std::string lib = library().string();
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
      EXPECT_NE(err_.str().find("libsearch: "), std::string::npos);
    }
  }
}

}  // namespace
