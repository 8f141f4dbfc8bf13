/*
 * Feeds setup scripts held in strings to LoadInstallScript and checks the tables it fills or the
 * error it returns. Load serves the tests that expect success and turns a refusal into a test
 * failure; the refusal test calls LoadInstallScript itself to look at the InfError. Variants come
 * from Replace, which alters one spot of a script, and Lines, which builds a section of a chosen
 * length. The tests share just the constant kScript, so they can run in any order.
 */
#include "install/infscript.h"

#include <gtest/gtest.h>

#include <string>

namespace inst {
namespace {

// A script in the form of the distribution set; tests change one part of it.
const std::string kScript =
    "; Setup script\r\n"
    "[install]\r\n"
    "\"PACKAGENAME\" \"Brisel Vorlan\"\r\n"
    "\"CAPTIONNAME\" \"Brisel Vorlan Setup\"\r\n"
    "\"OTHER\" \"ignored\"\r\n"
    "[disks]\r\n"
    "\"1\" \"\" \"Brisel Disk 1\"\r\n"
    "\"2\" \"disk2\" \"Brisel Disk 2\"\r\n"
    "[apps]\r\n"
    "\"1\",\"RIA\",\"0\",\"\",\"brisel.exe\",\"Brisel Vorlan\",\"Viewer\",\"\",\"900\"\r\n"
    "; a comment between apps lines\r\n"
    "   \"2\" \"R\" \"A\" \"tools\\\" \"mklib.exe\" \"\" \"\" \"\" \"300\"\r\n"
    "\"1\"\"ib\"\"0\"\"\"\"readme.txt\"\"Read Me\"\";\"\"\"\"1\"\r\n"
    "[directories]\r\n"
    "\"0\" \"C:\\BRISEL\" \"\"\r\n"
    "\"a\" \"\\TOOLS\" \"tools\"\r\n"
    "[progman]\r\n"
    "\"A\" \"Brisel Vorlan\" \"\"\r\n"
    "\"b\" \"Brisel Extras\" \"\"\r\n";

// A refusal is recorded without stopping the caller, which then goes on with an empty script; the
// described error in the failure message tells which section and line were refused.
InstallScript Load(const std::string& text) {
  auto result = LoadInstallScript(text);
  if (auto* error = std::get_if<InfError>(&result)) {
    ADD_FAILURE() << DescribeInfError(*error);
    return {};
  }
  return std::get<InstallScript>(result);
}

// Changes the first occurrence only, so the pattern must be long enough to hit the intended field.
// A pattern that is not found fails the test, since the unchanged script would otherwise be tested
// in its place.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(InstallScript, FillsEveryTable) {
  const InstallScript s = Load(kScript);
  EXPECT_EQ(s.packageName, "Brisel Vorlan");
  EXPECT_EQ(s.captionName, "Brisel Vorlan Setup");
  // ASSERT rather than EXPECT, because the lines below index the table and must not run on one
  // that is too short.
  ASSERT_EQ(s.disks.size(), 2u);
  EXPECT_EQ(s.disks[1].id, '2');
  EXPECT_EQ(s.disks[1].path, "disk2");
  EXPECT_EQ(s.disks[1].name, "Brisel Disk 2");
  ASSERT_EQ(s.files.size(), 3u);
  EXPECT_EQ(s.files[0].name, "brisel.exe");
  EXPECT_EQ(s.files[0].sizeBytes, 900u * 1024);
  EXPECT_EQ(s.files[1].dirId, 'A');
  EXPECT_EQ(s.files[1].subdir, "tools\\");
  EXPECT_EQ(s.files[1].line, 12);
  // Sizes are given in KB and summed in bytes. The third file counts too although its flags "ib"
  // do not ask for a copy: 1201 * 1024 = 1229824.
  EXPECT_EQ(s.TotalBytes(), (900u + 300u + 1u) * 1024);
  EXPECT_TRUE(s.dirs[0].defined);
  EXPECT_EQ(s.dirs[0].path, "C:\\BRISEL");
  // Directory 0 has index 0 and A to E follow, so "a" lands at 1 in spite of its lower case.
  // Program groups have no 0 entry: there A is index 0 and "b" is index 1.
  EXPECT_EQ(s.dirs[1].path, "\\TOOLS");
  EXPECT_FALSE(s.dirs[2].defined);
  EXPECT_EQ(s.groups[1].name, "Brisel Extras");
}

TEST(InstallScript, FieldsAreTheQuotedStringsWhateverStandsBetweenThem) {
  const InstallScript s = Load(kScript);
  // The first apps line separates its fields with commas, the second with
  // blanks, the third with nothing; a comment line between them is skipped
  // and a field holding ";" is an ordinary value.
  EXPECT_EQ(s.files[0].item, "Brisel Vorlan");
  EXPECT_EQ(s.files[1].name, "mklib.exe");
  // Two quotes in a row are not an escaped quote: one closes a field and the next opens another.
  // So "0""""readme.txt" reads as 0, an empty field and readme.txt.
  EXPECT_EQ(s.files[2].name, "readme.txt");
  EXPECT_EQ(s.files[2].item, "Read Me");
  EXPECT_EQ(s.files[2].component, ";");
  // An empty component text takes the one of the line before.
  EXPECT_EQ(s.files[1].component, "Viewer");
}

TEST(InstallScript, FlagsCopyAndAddItems) {
  struct Case {
    const char* flags;
    bool copy, icon;
    char group;
    bool d;
    int dValue;
  } cases[] = {
      {"RIA", true, true, 'A', false, 0},
      {"ib", false, true, 'B', false, 0},
      {"r", true, false, 0, false, 0},
      {"D12R", true, false, 0, true, 12},
      {"D5D55D55D55D55D55D55", false, false, 0, true, 55},
      {"xRz", true, false, 0, false, 0},
      {"RI", true, true, 0, false, 0},
      {"", false, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const InstallScript s = Load(Replace(kScript, "\"RIA\"", std::string("\"") + c.flags + "\""));
    // at() throws if the load failed and left no files, so the case fails instead of reading past
    // an empty vector.
    const FileInfo& f = s.files.at(0);
    EXPECT_EQ(f.copy, c.copy);
    EXPECT_EQ(f.icon, c.icon);
    EXPECT_EQ(f.group, c.group);
    EXPECT_EQ(f.dFlag, c.d);
    EXPECT_EQ(f.dValue, c.dValue);
  }
}

TEST(InstallScript, SectionHeadersMatchTheBeginningOfTheNameInAnyCase) {
  std::string text = Replace(kScript, "[disks]", "[DISKS]");
  text = Replace(text, "[directories]", "[dir]");
  // "[dir]" is enough to be taken as directories, being the beginning of that name.
  InstallScript s = Load(text);
  EXPECT_EQ(s.disks.size(), 2u);
  EXPECT_EQ(s.dirs[1].path, "\\TOOLS");

  // The first section that matches is taken; an empty header and a longer
  // name match nothing.
  s = Load(
      "[]\r\n\"PACKAGENAME\" \"empty\"\r\n[installer]\r\n\"PACKAGENAME\" \"longer\"\r\n"
      "[INST]\r\n\"PACKAGENAME\" \"first\"\r\n[install]\r\n\"PACKAGENAME\" \"second\"\r\n");
  EXPECT_EQ(s.packageName, "first");
}

TEST(InstallScript, ReadsAnyLineEndAndKeepsTheLastByte) {
  const std::string lf = "[install]\n\"PACKAGENAME\" \"Brisel\"\n\"CAPTIONNAME\" \"Setup\"";
  std::string cr = lf;
  // The text has no carriage returns of its own, so this leaves lone CR line ends.
  for (char& c : cr) c = c == '\n' ? '\r' : c;
  // The last line has no line end: its closing quote, the last byte of the
  // file, still belongs to it. A DOS end-of-file mark does not.
  for (const std::string& text : {lf, cr, lf + "\r\n\x1a", lf + "\x1a"}) {
    const InstallScript s = Load(text);
    EXPECT_EQ(s.packageName, "Brisel");
    EXPECT_EQ(s.captionName, "Setup");
  }
}

// A section that is absent is no error.
TEST(InstallScript, MissingSectionsLeaveTheirTablesEmpty) {
  const InstallScript s = Load("; nothing but a comment\r\n");
  EXPECT_TRUE(s.files.empty());
  EXPECT_TRUE(s.disks.empty());
  EXPECT_FALSE(s.dirs[0].defined);
}

std::string Lines(const std::string& section, const std::string& line, int count) {
  std::string text = "[" + section + "]\r\n";
  for (int i = 0; i < count; ++i) {
    std::string l = line;
    const size_t at = l.find('#');
    if (at != std::string::npos) l[at] = static_cast<char>('1' + i);
    text += l + "\r\n";
  }
  return text;
}

// The expected line is that of the first entry at fault. With 51 files, two disk lines and the
// apps header come first, so the file too many is on 3 + 51 = 54. The two long package names meet
// different limits: with 80 letters the whole line has 96 characters and the name limit of 79
// refuses it, with 120 it has 136 and passes the line limit of 131. A section that is too long is
// reported at its header.
TEST(InstallScript, RefusesScriptsItCannotTakeWholeNamingSectionAndLine) {
  const std::string apps = "\"1\" \"R\" \"0\" \"\" \"a.exe\" \"\" \"\" \"\" \"1\"";
  const std::string disk = "[disks]\r\n\"1\" \"\" \"Disk\"\r\n";
  struct Case {
    std::string text;
    std::string section;
    int line;
    std::string reason;
  } cases[] = {
      {Lines("disks", "\"#\" \"\" \"Disk\"", 6), "disks", 7, "more than 5 disks"},
      {disk + Lines("apps", apps, 51), "apps", 54, "more than 50 files"},
      {"[install]\r\n\"PACKAGENAME\" \"" + std::string(80, 'x') + "\"\r\n", "install", 2,
       "package name is longer than 79"},
      {disk + "[apps]\r\n" +
           Replace(apps, "\"\" \"\" \"\" \"1\"", "\"" + std::string(32, 'i') + "\" \"\" \"\" \"1\""),
       "apps", 4, "item name is longer than 31"},
      {"[install]\r\n\"PACKAGENAME\" \"" + std::string(120, 'x') + "\"\r\n", "install", 2, "longer than 131"},
      {"[install]\r\n\"PACKAGENAME\" \"Brisel\r\n", "install", 2, "no closing double quote"},
      {std::string("[install]\r\n\"PACKAGENAME\" \"Bri") + '\0' + "sel\"\r\n", "install", 2,
       "control character"},
      {"[install\r\n", "", 1, "no closing bracket"},
      {"[install]\r\n; " + std::string(32800, 'x') + "\r\n", "install", 1, "longer than 32767 bytes"},
      {disk + "[apps]\r\n" + Replace(apps, "\"1\" \"R\"", "\"9\" \"R\""), "apps", 4,
       "no disks line has the id \"9\""},
      {disk + "[apps]\r\n" + Replace(apps, "\"0\"", "\"C\""), "apps", 4,
       "no directories line has the id \"C\""},
      {disk + "[apps]\r\n" + Replace(apps, "\"0\"", "\"\""), "apps", 4, "no directory id"},
      {disk + "[apps]\r\n" + Replace(apps, "\"\" \"1\"", "\"\" \"32768\""), "apps", 4, "above 32767 KB"},
      {disk + "[apps]\r\n" + Replace(apps, "\"\" \"1\"", "\"\" \"1K\""), "apps", 4, "not a whole number"},
      {disk + "[apps]\r\n" + Replace(apps, "a.exe", "..\\a.exe"), "apps", 4, "names a directory"},
      {disk + "[apps]\r\n" + Replace(apps, "a.exe", "C:a.exe"), "apps", 4, "names a drive"},
      {disk + "[apps]\r\n" + Replace(apps, "\"0\" \"\"", "\"0\" \"..\\x\""), "apps", 4, "leads out"},
      {disk + "[apps]\r\n" + Replace(apps, "\"0\" \"\"", "\"0\" \"\\windows\""), "apps", 4, "root"},
      {"[disks]\r\n\"1\" \"D:\\\" \"Disk\"\r\n", "disks", 2, "names a drive"},
      {"[disks]\r\n\"1\" \"\" \"A\"\r\n\"1\" \"\" \"B\"\r\n", "disks", 3, "given twice"},
      {"[directories]\r\n\"A\" \"\\..\\..\\WINDOWS\" \"\"\r\n", "directories", 2, "leads out"},
      {"[directories]\r\n\"A\" \"TOOLS\" \"\"\r\n", "directories", 2, "does not start with a backslash"},
      {"[directories]\r\n\"F\" \"\\F\" \"\"\r\n", "directories", 2, "not 0 or A to E"},
      {"[progman]\r\n\"a\" \"G\" \"\"\r\n\"A\" \"H\" \"\"\r\n", "progman", 3, "given twice"},
      {"[progman]\r\n\"Z\" \"G\" \"\"\r\n", "progman", 2, "not A to E"},
      {"[progman]\r\n\"A\" \"\" \"\"\r\n", "progman", 2, "no name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto result = LoadInstallScript(c.text);
    const InfError* error = std::get_if<InfError>(&result);
    // Stops the test at the first script wrongly accepted, as error is read below.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->section, c.section);
    EXPECT_EQ(error->line, c.line);
    // The reason is matched as a part of the message, so the wording around it may change.
    EXPECT_NE(DescribeInfError(*error).find(c.reason), std::string::npos) << DescribeInfError(*error);
  }
}

// Without a section, as when a header cannot be read, the text begins with the line number.
TEST(InstallScript, ErrorTextNamesSectionAndLine) {
  EXPECT_EQ(DescribeInfError({"apps", 12, "the file name is empty"}),
            "BAD INF FILE!\n\nSection [apps], line 12: the file name is empty.");
  EXPECT_EQ(DescribeInfError({"", 3, "the section header has no closing bracket"}),
            "BAD INF FILE!\n\nLine 3: the section header has no closing bracket.");
}

// The accepted side of limits refused above: 50 files, 5 disks, a 79-letter name and 32767 KB. The
// 50 apps lines are identical, so repeated files are allowed, and they use directory 0 with no
// directories section, which other ids need.
TEST(InstallScript, LimitsThemselvesAreAccepted) {
  const std::string disk = "[disks]\r\n\"1\" \"\" \"Disk\"\r\n";
  InstallScript s =
      Load(disk + Lines("apps", "\"1\" \"R\" \"0\" \"\" \"f.exe\" \"\" \"\" \"\" \"32767\"", 50));
  EXPECT_EQ(s.files.size(), 50u);
  EXPECT_EQ(s.TotalBytes(), 50ull * 32767 * 1024);
  s = Load(Lines("disks", "\"#\" \"" + std::string(63, 'p') + "\" \"Disk\"", 5));
  EXPECT_EQ(s.disks.size(), 5u);
  s = Load("[install]\r\n\"PACKAGENAME\" \"" + std::string(79, 'x') + "\"\r\n");
  EXPECT_EQ(s.packageName.size(), 79u);
}

}  // namespace
}  // namespace inst
