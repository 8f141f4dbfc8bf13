/*
 * Drives the annotation tool through RunAnttool and checks its exit status, its two output streams
 * and the bytes of the annotation file. A script of JSON lines is written to the scratch directory
 * and run against a small library; the resulting file is then listed, checked or compared. Runs
 * within one test share one annotation file, so a later run sees the marks of an earlier one.
 * Status 0 means done, 1 a refused or failed operation, 2 a wrong command line.
 */
#include "tools/anttool/anttool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/tools/scratchdir.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/demo.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A library of three short documents, written once for all tests, and a
// scratch directory per test for the annotation files and scripts.
class Anttool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // BuildLibrary reports success as an empty string; otherwise the assertion prints the message
    // it returned.
    lib_ = new ScratchDir("anttool_lib");
    ASSERT_EQ(BuildLibrary(LargeDocsManifest(3), lib_->path().string(), {}), "");
  }
  static void TearDownTestSuite() {
    delete lib_;
    lib_ = nullptr;
  }

  // Both streams are emptied first, so a test sees only the output of its latest run and must copy
  // what it still needs before the next call.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunAnttool(args, out_, err_);
  }
  // The temporary stream closes at the end of its statement, so the script is complete on disk
  // before the tool opens it. A second call replaces the first script.
  fs::path script(const std::string& lines) {
    const fs::path p = dir_.path() / "script.jsonl";
    std::ofstream(p, std::ios::binary) << lines;
    return p;
  }
  int apply(const std::string& lines) {
    return run({"run", "--library", lib_->path().string(), ant_.string(), script(lines).string()});
  }

  static ScratchDir* lib_;
  ScratchDir dir_{"anttool"};
  // Must stay declared after dir_, from which it is built: members are initialised in order of
  // declaration.
  fs::path ant_ = dir_.path() / "LIB.ANT";
  std::ostringstream out_, err_;
};

ScratchDir* Anttool::lib_ = nullptr;

TEST_F(Anttool, RunCreatesTheFileAndListShowsEveryMark) {
  // Marks are numbered from 0 within their document. Document 2 gets marks 0 and 1; mark 0 is
  // renamed and taken off the menu, mark 1 is deleted. Document 1 keeps one annotation, whose text
  // changes from "gone" to "kept". The blank line is skipped.
  ASSERT_EQ(apply(R"({"op": "add", "doc": 2, "kind": "bookmark", "page": 1, "y": 24}
{"op": "add", "doc": 2, "kind": "annotation", "page": 1, "y": 36, "name": "Wiring", "text": "Check \"both\"\u00e9"}

{"op": "add", "doc": 1, "kind": "annotation", "page": 1, "y": 12, "menu": true, "text": "gone"}
{"op": "rename", "doc": 2, "mark": 0, "name": "Sixteen chars ok"}
{"op": "text", "doc": 1, "mark": 0, "text": "kept"}
{"op": "menu", "doc": 2, "mark": 0, "on": false}
{"op": "delete", "doc": 2, "mark": 1}
)"),
            0)
      << err_.str();
  ASSERT_EQ(run({"list", "--json", ant_.string()}), 0) << err_.str();
  const std::string json = out_.str();
  // Three marks were added, so the next serial is 4; deleting one does not give its number back.
  // Document 3 has no mark and is not counted.
  EXPECT_NE(json.find(R"("documents": 2, "docs_per_block": 10, "blocks": 1, "next_serial": 4)"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"({"document": 2, "identity": [)"), std::string::npos) << json;
  // The 16 characters of the new name are cut to 15. The brackets closing right after this mark
  // prove that the deleted annotation is gone.
  EXPECT_NE(
      json.find(
          R"("marks": [{"kind": "bookmark", "page": 1, "y": 24, "name": "Sixteen chars o", "menu": false, )"
          R"("window": {"top": 0, "left": 0, "width": 0, "height": 0}, "text": ""}]})"),
      std::string::npos)
      << json;
  // The add gave no name, so one is made from the document number and the serial: this was the
  // third mark added, hence Anno#3.
  EXPECT_NE(json.find(R"({"kind": "annotation", "page": 1, "y": 12, "name": "Doc#1 Anno#3", "menu": true, )"
                      R"("window": {"top": 0, "left": 0, "width": 0, "height": 0}, "text": "kept"})"),
            std::string::npos)
      << json;

  ASSERT_EQ(run({"list", "--library", lib_->path().string(), ant_.string()}), 0) << err_.str();
  EXPECT_NE(out_.str().find(
                "  0 annotation page 1 y 12 name \"Doc#1 Anno#3\" menu yes window 0,0,0,0 text \"kept\"\n"),
            std::string::npos)
      << out_.str();

  // Texts keep their bytes through the script and the listing.
  ASSERT_EQ(
      apply(R"({"op": "add", "doc": 3, "kind": "annotation", "page": 1, "y": 12, "text": "\u00e9 \"q\""})"),
      0);
  ASSERT_EQ(run({"list", "--json", ant_.string()}), 0);
  EXPECT_NE(out_.str().find(R"("text": "\u00e9 \"q\""})"), std::string::npos) << out_.str();
}

TEST_F(Anttool, ARefusedOperationStopsTheRunAndLeavesTheFileSound) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {R"({"op": "add", "doc": 9, "kind": "bookmark", "page": 1, "y": 12})", "the library has no document 9"},
      {R"({"op": "add", "doc": 1, "kind": "bookmark", "page": 1, "y": 12})",
       "already has a mark on page 1 at 12"},
      {R"({"op": "add", "doc": 1, "kind": "bookmark", "page": 900, "y": 12})", "pages"},
      {R"({"op": "add", "doc": 1, "kind": "note", "page": 1, "y": 12})", "\"kind\" must be"},
      {R"({"op": "text", "doc": 1, "mark": 0, "text": "x"})", "a bookmark has no text"},
      {R"({"op": "delete", "doc": 1, "mark": 3})", "document 1 has no mark 3 (it has 1)"},
      {R"({"op": "delete", "doc": 2, "mark": 0})", "document 2 has no mark 0 (it has 0)"},
      {R"({"op": "rename", "doc": 1, "mark": 0})", "\"name\" must be a string"},
      {R"({"op": "menu", "doc": 1, "mark": 0, "on": true, "extra": 1})", "unknown key \"extra\""},
      {R"({"op": "move", "doc": 1})", "unknown operation \"move\""},
      {R"([1, 2])", "not a JSON object"},
      {R"({"op": "add", "doc": 1, "kind": "annotation", "page": 2, "y": 12, "text": "\u0100"})",
       "above U+00FF"},
  };
  // The cases lean on this one bookmark: it makes their second row a duplicate, it is the mark
  // that can have no text, and it is the 1 in "it has 1".
  ASSERT_EQ(apply(R"({"op": "add", "doc": 1, "kind": "bookmark", "page": 1, "y": 12})"), 0) << err_.str();
  const std::vector<uint8_t> before = Bytes(ant_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The second line is a valid add: if the run went on after the refusal, the file would change
    // and the byte comparison would fail.
    EXPECT_EQ(apply(std::string(c.line) + "\n" +
                    R"({"op": "add", "doc": 1, "kind": "bookmark", "page": 1, "y": 99})"),
              1);
    EXPECT_NE(err_.str().find("line 1: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(Bytes(ant_), before) << "nothing after the refused line ran";
  }
  EXPECT_EQ(run({"check", ant_.string()}), 0) << out_.str();
}

TEST_F(Anttool, CheckSaysWhatIsWrong) {
  ASSERT_EQ(apply(R"({"op": "add", "doc": 1, "kind": "annotation", "page": 1, "y": 12, "text": "a note"})"),
            0);
  ASSERT_EQ(run({"check", ant_.string()}), 0);
  EXPECT_EQ(out_.str(), ant_.string() + ": sound, 0 faults, 0 warnings\n");

  std::vector<uint8_t> bytes = Bytes(ant_);
  bytes[166 + 36] = 0x40;  // the first document's mark array far outside its area
  // One byte differs and the length is the same. The stream closes with the statement, before the
  // check reads the file.
  std::ofstream(ant_, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(run({"check", ant_.string()}), 1);
  EXPECT_NE(out_.str().find("fault: document 1: its mark array lies outside the mark area"),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(run({"list", ant_.string()}), 1);
  EXPECT_NE(err_.str().find("anttool check lists every fault"), std::string::npos);

  // A run never changes a damaged file; it says so and points to the backup.
  EXPECT_EQ(apply(R"({"op": "add", "doc": 2, "kind": "bookmark", "page": 1, "y": 12})"), 1);
  EXPECT_NE(err_.str().find("is damaged"), std::string::npos) << err_.str();
  EXPECT_EQ(Bytes(ant_), bytes);

  // This text is 16 bytes long, the size tested at the end, after the refused run.
  std::ofstream(ant_, std::ios::binary) << "not marks at all";
  EXPECT_EQ(run({"check", ant_.string()}), 1);
  EXPECT_EQ(apply(R"({"op": "add", "doc": 2, "kind": "bookmark", "page": 1, "y": 12})"), 1);
  EXPECT_NE(err_.str().find("is not an annotation file"), std::string::npos) << err_.str();
  EXPECT_EQ(Bytes(ant_).size(), 16u) << "left as it was";
}

TEST_F(Anttool, WrongCommandLinesGetTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"show", "x"},
      {"list"},
      {"list", "--frobnicate", "a.ant"},
      {"run", "a.ant", "s.jsonl"},
      {"run", "--library", "lib", "a.ant"},
      {"check", "--json", "a.ant"},
      {"check", "a.ant", "b.ant"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0] + " ..." + std::to_string(args.size()));
    EXPECT_EQ(run(args), 2);
    EXPECT_NE(err_.str().find("usage: anttool"), std::string::npos);
  }
  // The command line is right here and only the file is missing, so the status is 1 and not 2.
  EXPECT_EQ(run({"list", (dir_.path() / "missing.ant").string()}), 1);
}

}  // namespace
