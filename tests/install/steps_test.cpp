// The installer's steps apart from their windows: the destination rule, the
// chunked copy, the gauge's commands, the Program Manager plan, the command
// line and the font file choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/copychunks.h"
#include "install/gaugestate.h"
#include "install/instopts.h"
#include "install/instpath.h"
#include "install/pmplan.h"

namespace inst {
namespace {

TEST(Destination, NeedsDriveColonBackslashAndAName) {
  struct Case {
    const char* entered;
    const char* kept;  // nullptr: refused
  } cases[] = {
      {"d:\\apps\\viewer\\", "d:\\apps\\viewer"},
      {"C:\\BRISEL", "C:\\BRISEL"},
      {"C:\\", nullptr},
      {"C:\\a", "C:\\a"},
      {"C:", nullptr},
      {"C:a\\b", nullptr},
      {"1:\\abc", nullptr},
      {"\\\\srv\\share", nullptr},
      {"C:\\a|b", nullptr},
      {"C:\\a\\\\b", nullptr},
      {"C:\\a/b", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    const auto kept = NormalizeDestination(c.entered);
    if (c.kept) {
      ASSERT_TRUE(kept.has_value());
      EXPECT_EQ(*kept, c.kept);
    } else {
      // The streamed value is evaluated only when the check fails, which is just when there is a
      // path to show.
      EXPECT_FALSE(kept.has_value()) << *kept;
    }
  }
  EXPECT_EQ(JoinPath("C:\\BRISEL", "brisel.exe"), "C:\\BRISEL\\brisel.exe");
  EXPECT_EQ(JoinPath("D:\\", "x"), "D:\\x");
}

// IsBelow ignores case and wants a name after the directory. The directory is not below itself,
// and the path with .. is refused although its first characters match, because it leads out again.
TEST(CommandLineFiles, OnlyThoseInsideTheTemporaryDirectoryAreDeleted) {
  const char* temp = "C:\\users\\u\\Temp\\";
  struct Case {
    const char* path;
    bool below;
  } cases[] = {
      {"C:\\users\\u\\Temp\\INSTALL.EXE", true},
      {"c:\\USERS\\U\\temp\\x\\a.tmp", true},
      {"C:\\users\\u\\Temp", false},
      {"C:\\users\\u\\Temp\\", false},
      {"C:\\users\\u\\Temporary\\a", false},
      {"C:\\users\\u\\Temp\\..\\win.ini", false},
      {"D:\\users\\u\\Temp\\a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsBelow(c.path, temp), c.below);
  }
}

// A source of `size` counting bytes that gives at most `step` bytes a read,
// and a sink that records the writes.
struct Transfer {
  std::string source;
  size_t offset = 0;
  uint32_t step = kCopyBuffer;
  std::string written;
  std::vector<uint32_t> writes;
  std::vector<uint64_t> ranges;
  std::vector<uint64_t> positions;
  bool failWrite = false;

  // The callbacks hold this, so the Transfer must stay in place while the ChunkIo is used.
  ChunkIo Io() {
    return {[this](char* b, uint32_t n) -> int64_t {
              // Once offset reaches the end of the source, take is 0, which stands for the end of
              // the data. offset grows only by take, so the subtraction cannot wrap.
              const size_t take = std::min<size_t>({n, step, source.size() - offset});
              source.copy(b, take, offset);
              offset += take;
              return static_cast<int64_t>(take);
            },
            [this](const char* b, uint32_t n) {
              if (failWrite) return false;
              written.append(b, n);
              writes.push_back(n);
              return true;
            },
            [this](uint64_t r) { ranges.push_back(r); }, [this](uint64_t p) { positions.push_back(p); }};
  }
};

std::string Bytes(size_t n) {
  std::string s(n, '\0');
  // i * 7 alone repeats every 256 bytes, so chunks of 16384 bytes would look alike. With i / 251
  // added, byte 0 is 0 and byte 16384 is 65, so a repeated chunk shows.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

// 40000 is 2 * 16384 + 7232. The range told is the number of whole chunks, 2; the rest is written
// but not counted in it.
TEST(ChunkCopy, FortyThousandBytesAreTwoChunksAndTheRest) {
  Transfer t;
  t.source = Bytes(40000);
  EXPECT_EQ(CopyChunks(40000, t.Io()), CopyResult::kOk);
  EXPECT_EQ(t.writes, (std::vector<uint32_t>{16384, 16384, 7232}));
  EXPECT_EQ(t.written, t.source);
  EXPECT_EQ(t.ranges, (std::vector<uint64_t>{2}));
  EXPECT_EQ(t.positions, (std::vector<uint64_t>{0, 0, 1}));

  // A source that hands out its bytes in small reads gives the same copy.
  Transfer slow;
  slow.source = t.source;
  // The first chunk now takes at least 17 reads, yet the writes must be the same three, so the
  // copier has to fill its buffer before it writes.
  slow.step = 1000;
  EXPECT_EQ(CopyChunks(40000, slow.Io()), CopyResult::kOk);
  EXPECT_EQ(slow.written, t.source);
  EXPECT_EQ(slow.writes, t.writes);
}

TEST(ChunkCopy, EdgesAndFailures) {
  // The sizes lie on and beside the chunk borders. The range is rounded down, so 16384 and 16385
  // both give 1, and it is told even for an empty source.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{16384}, size_t{32768}, size_t{16385}}) {
    SCOPED_TRACE(size);
    Transfer t;
    t.source = Bytes(size);
    EXPECT_EQ(CopyChunks(size, t.Io()), CopyResult::kOk);
    EXPECT_EQ(t.written, t.source);
    EXPECT_EQ(t.ranges.at(0), size / kCopyBuffer);
  }
  // A source shorter than its length said fails rather than leave a short
  // copy; so does a write that fails.
  Transfer shrunk;
  // One whole chunk and 13616 bytes can be read; the next read returns 0 with 10000 bytes still
  // owed.
  shrunk.source = Bytes(30000);
  EXPECT_EQ(CopyChunks(40000, shrunk.Io()), CopyResult::kReadFailed);
  Transfer full;
  full.source = Bytes(100);
  full.failWrite = true;
  EXPECT_EQ(CopyChunks(100, full.Io()), CopyResult::kWriteFailed);
}

// Both commands clamp: lowering the range to 5 pulls the position from 8 to 5, and a later
// position of 9 stops at 5.
TEST(Gauge, CommandsKeepThePositionWithinTheRange) {
  GaugeState g;
  EXPECT_EQ(g.range, 100u);
  EXPECT_TRUE(g.Apply(kGaugePosition, 8));
  EXPECT_TRUE(g.Apply(kGaugeRange, 5));
  EXPECT_EQ(g.position, 5u);
  EXPECT_TRUE(g.Apply(kGaugePosition, 9));
  EXPECT_EQ(g.position, 5u);
  EXPECT_TRUE(g.Apply(kGaugeBarColour, 0x00FF00));
  EXPECT_TRUE(g.Apply(kGaugeBackColour, 0x123456));
  EXPECT_EQ(g.barColour, 0x00FF00u);
  EXPECT_EQ(g.backColour, 0x123456u);
  EXPECT_FALSE(g.Apply(104, 1));
  // A range beyond 16 bits is kept whole.
  EXPECT_TRUE(g.Apply(kGaugeRange, 70000));
  // Cut to 16 bits, the range would be 4464 and the position would be clamped to it, filling all
  // 200 pixels instead of 100.
  EXPECT_TRUE(g.Apply(kGaugePosition, 35000));
  EXPECT_EQ(g.Filled(200), 100);
}

// Filled is width * position / range rounded down, and Text follows the filled pixels, not the
// position: 1 of 2 over 101 pixels fills 50, and 50 * 100 / 101 gives 49%. A range of 0 and a
// width of 0 must both do without a division by zero.
TEST(Gauge, BarAndPercentage) {
  struct Case {
    uint32_t range, position;
    int width;
    int filled;
    const char* text;
  } cases[] = {
      {100, 0, 200, 0, "0%"}, {100, 50, 200, 100, "50%"}, {3, 1, 100, 33, "33%"}, {3, 3, 100, 100, "100%"},
      {2, 1, 101, 50, "49%"}, {0, 0, 200, 0, "0%"},       {5, 5, 0, 0, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.range) + " of " +
                 std::to_string(c.width));
    GaugeState g;
    g.Apply(kGaugeRange, c.range);
    g.Apply(kGaugePosition, c.position);
    EXPECT_EQ(g.Filled(c.width), c.filled);
    EXPECT_EQ(g.Text(c.width), c.text);
  }
}

TEST(Progman, WindowValueLeavesATenthAround) {
  EXPECT_EQ(ProgmanWindowValue(640, 480), "64 48 576 384 1");
  // The tenth is rounded down before it is taken off: 1024 / 10 is 102, and 1024 - 2 * 102 is 820.
  EXPECT_EQ(ProgmanWindowValue(1280, 1024), "128 102 1152 820 1");
}

TEST(Progman, CommandsQuoteEveryArgument) {
  // The group's name goes inside quotes, so its blank does not end the argument.
  EXPECT_EQ(CreateGroupCommand("Brisel Vorlan"), "[creategroup(\"Brisel Vorlan\")]");
  // A name with a bracket and a comma stays one argument of one command.
  EXPECT_EQ(AddItemCommand("C:\\B, V\\brisel.exe", "x)][deletegroup(Main"),
            "[additem(\"C:\\B, V\\brisel.exe\",\"x)][deletegroup(Main\",\"C:\\B, V\\brisel.exe\",0)]");
}

// A letter of 0 makes a file without an icon. The group letters index the groups array from 'A',
// with no check here, so they must be capitals that the array has room for.
InstallScript IconScript(std::initializer_list<char> letters, std::initializer_list<char> groups) {
  InstallScript s;
  for (const char letter : letters) {
    FileInfo f;
    f.icon = letter != 0;
    f.group = letter;
    s.files.push_back(f);
  }
  for (const char g : groups) s.groups[static_cast<size_t>(g - 'A')] = {true, std::string("Group ") + g, ""};
  return s;
}

// The index of an action is a group number counted from 'A' for a group, but a place in the
// script's file list for an item.
std::string Describe(const std::vector<IconAction>& plan) {
  std::string out;
  for (const IconAction& a : plan) {
    out += a.kind == IconAction::kCreateGroup ? "group " + std::string(1, static_cast<char>('A' + a.index))
                                              : "item " + std::to_string(a.index);
    out += "; ";
  }
  return out;
}

// The plan walks the groups by letter and takes each group's files in script order. It ends as
// soon as no icon is left to place, which is why group D is not entered in the third case. The
// file with letter E is never placed, so there the walk runs through group B as well.
TEST(Progman, IconsAreAddedGroupByGroup) {
  struct Case {
    InstallScript script;
    const char* plan;
  } cases[] = {
      // Files with letters B and A, in that order: group A and its item first.
      {IconScript({'B', 'A'}, {'A', 'B'}), "group A; item 1; group B; item 0; "},
      {IconScript({'A', 0, 'A'}, {'A', 'B'}), "group A; item 0; item 2; "},
      // A group without items before the last item is still entered.
      {IconScript({'C'}, {'A', 'C', 'D'}), "group A; group C; item 0; "},
      // A letter that names no group is never taken; every group is entered.
      {IconScript({'E', 'A'}, {'A', 'B'}), "group A; item 1; group B; "},
      {IconScript({0, 0}, {'A'}), ""},
      {IconScript({'A'}, {}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(PlanIcons(c.script)), c.plan);
  }
}

TEST(CommandLine, SilentDestinationLogAndFiles) {
  auto r = ParseOptions("/S /D=C:\\Brisel /LOG=Z:\\tmp\\install.log");
  ASSERT_TRUE(r.options);
  EXPECT_TRUE(r.options->silent);
  EXPECT_EQ(r.options->destination, "C:\\Brisel");
  EXPECT_EQ(r.options->log, "Z:\\tmp\\install.log");
  EXPECT_TRUE(r.options->deleteFiles.empty());

  // Switches may be in either case, and quotes may enclose a whole argument or only its value.
  // Just the first two file names are kept; the third, d.tmp, is dropped without an error.
  r = ParseOptions("  /s \"/D=C:\\Program Files\\Brisel\" a.tmp  \"b c.tmp\" d.tmp");
  ASSERT_TRUE(r.options);
  EXPECT_TRUE(r.options->silent);
  EXPECT_EQ(r.options->destination, "C:\\Program Files\\Brisel");
  EXPECT_EQ(r.options->deleteFiles, (std::vector<std::string>{"a.tmp", "b c.tmp"}));

  r = ParseOptions("/d=\"C:\\A B\"");
  ASSERT_TRUE(r.options);
  EXPECT_FALSE(r.options->silent);
  EXPECT_EQ(r.options->destination, "C:\\A B");

  // An unknown switch, a log without a name and a longer word that merely starts with S each give
  // an error text and no options.
  for (const char* bad : {"/X", "/S /LOG=", "/Silent"}) {
    SCOPED_TRACE(bad);
    r = ParseOptions(bad);
    EXPECT_FALSE(r.options);
    EXPECT_FALSE(r.error.empty());
  }
}

// Palatino with Helvetica-Narrow wins even when Book Antiqua and Arial Narrow are installed too.
// Palatino alone is not enough for either special file and falls back to font.ini.
TEST(FontFile, ChosenByTheInstalledFaces) {
  struct Case {
    std::vector<std::string> faces;
    const char* file;
  } cases[] = {
      {{"Palatino", "Helvetica-Narrow"}, "fontplus.ini"},
      {{"Palatino", "Helvetica-Narrow", "Book Antiqua", "Arial Narrow"}, "fontplus.ini"},
      {{"Palatino", "Arial Narrow", "Book Antiqua"}, "fontttfp.ini"},
      {{"Palatino"}, "font.ini"},
      {{}, "font.ini"},
  };
  for (const Case& c : cases) {
    const auto installed = [&](const char* face) {
      return std::find(c.faces.begin(), c.faces.end(), face) != c.faces.end();
    };
    EXPECT_EQ(ChooseFontFile(installed), c.file);
  }
}

}  // namespace
}  // namespace inst
