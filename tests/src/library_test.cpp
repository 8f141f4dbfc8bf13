// The library opener: reading a master index into a shared record, the
// document list file, and the refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "res/resource.h"
#include "src/annot.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "tests/src/harness.h"
#include "tests/src/masterfix.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/manifest.h"

namespace {

// Runs each test against a started viewer with its own TEMP directory, so the list files of one
// test are not seen by another. Tests put a master index on disk, choose its directory and then
// call LibraryOpen, which takes the directory from the instance and not from an argument.
class Library : public testing::Test {
protected:
  void SetUp() override {
    DialogCloser closer;
    window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    ASSERT_NE(window_, nullptr);
    temp_ = TempDirectory();
    _putenv_s("TEMP", temp_.substr(0, temp_.size() - 1).c_str());  // without the backslash
    // Tests count the captured message boxes, so the count has to start from nothing.
    ClearCapturedBoxes();
  }
  void TearDown() override {
    // SendMessage returns after the window has handled the close. Messages still queued are then
    // pumped before the instance is ended.
    SendMessageA(window_, WM_CLOSE, 0, 0);
    PumpPending();
    InstanceEnd();
  }
  // Writes a master index into a new directory and makes it the directory
  // the selection dialog shows.
  std::string Place(const std::vector<uint8_t>& master, const char* name = "CDMASTER.QDI") {
    // A new directory for each call means the same index placed twice looks like the same volume
    // in two places.
    std::string dir = TempDirectory();
    WriteBytes(dir + name, master.data(), master.size());
    Choose(dir);
    return dir;
  }
  void Choose(const std::string& dir) {
    std::strcpy(Instance().libraryDirectory, dir.c_str());
    std::strcpy(Instance().dialogDirectory, dir.c_str());
  }
  // Gives the first slot whose handle is null, or kLibrarySlots when the table is full.
  int FirstFreeSlot() {
    int slot = 0;
    while (slot < kLibrarySlots && LibraryTableGet(slot)) ++slot;
    return slot;
  }

  HWND window_ = nullptr;
  std::string temp_;
};

TEST_F(Library, OpensIntoASharedRecordWithItsListFile) {
  auto fixture = MasterFixture::WithDocuments(21);
  fixture.stopWords = {"THE", "AND", "OF"};
  std::string dir = Place(fixture.bytes());
  // Starts at a value that is no slot, so the 0 checked below must have been written by
  // LibraryOpen.
  int slot = -1;
  HGLOBAL handle = LibraryOpen(0, &slot);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(LibraryCurrent(), handle);
  EXPECT_EQ(LibraryTableGet(0), handle);
  EXPECT_TRUE(CapturedBoxes().empty());

  GlobalLockPtr<LibraryRecord> record(handle);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->documentCount, 21);
  EXPECT_EQ(std::string(record->volumeLabel), "DEMOVOLUME01");
  // Six characters are compared by count, so the check does not depend on a terminator after the
  // date.
  EXPECT_EQ(std::string(record->creationDate, 6), "930415");
  EXPECT_EQ(record->majorVersion, 1);
  EXPECT_EQ(record->minorVersion, 3);
  ASSERT_NE(record->search, nullptr);
  EXPECT_TRUE(record->search->stopWords.contains("AND")) << "the library's stop words are its search's";
  EXPECT_FALSE(record->search->stopWords.contains("PUMP"));
  EXPECT_NE(record->masterFile, HFILE_ERROR);

  GlobalLockPtr<ListIndexHeader> index(record->listIndex);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->count, 21);
  EXPECT_EQ(index->visibleCount, 21);
  EXPECT_EQ(index->currentItem, -1);
  EXPECT_EQ(index->window[19].item, 19) << "the window holds items 0 to 19";
  // The offset table follows the header directly. For 21 documents it has 23 numbers: 21 item
  // starts, the end of the last item at 21 and the end mark at 22.
  const uint32_t* offsets = reinterpret_cast<const uint32_t*>(index.get() + 1);
  EXPECT_EQ(offsets[22], 0xFFFFFFFFu);
  for (int k = 0; k <= 21; ++k) EXPECT_EQ(offsets[k] % 2, 0u) << "items start at even offsets";

  // The list file is named by the first eight characters of the volume label.
  std::string listPath = temp_ + "DEMOVOLU.TMP";
  EXPECT_STREQ(index->listReopen.szPathName, listPath.c_str());
  std::string list = ReadAll(listPath);
  ASSERT_GE(list.size(), 16u);
  EXPECT_EQ(static_cast<uint8_t>(list[0]), 16);
  // The file starts with a 16-byte header whose first byte is its own size and whose bytes 4 to 7
  // hold the length of the items. That length must agree with both the file size and the end
  // offset in the table.
  uint32_t length = 0;
  std::memcpy(&length, list.data() + 4, 4);
  EXPECT_EQ(length, list.size() - 16);
  EXPECT_EQ(length, offsets[21]);
  // The text is 32 characters long. One NUL would make 33, so a second one brings the item to an
  // even 34.
  std::string first = std::string("TM-1000\trev A\rManual number 1000") + '\0' + '\0';
  EXPECT_EQ(list.substr(16, first.size()), first);
  // The index and record pointers, and offsets with them, are not to be used after these unlocks.
  index.unlock();
  record.unlock();

  // Choosing the same directory again finds the open library without
  // reading its master index.
  DeleteFileA((dir + "CDMASTER.QDI").c_str());
  EXPECT_EQ(LibraryOpen(0, &slot), handle);
}

// The annotation file is named by the volume label beside the viewer; one
// that is not an annotation file stays as it is and the user is told.
TEST_F(Library, AnnotationFileOpensWithTheLibraryAndAForeignOneIsLeftAlone) {
  // The program path outlives this test's fixture, so the real directory is kept here and put back
  // at the end.
  const std::string program = ProgramDirectory();
  const std::string viewer = TempDirectory();
  ProgramPathSet((viewer + "brisel.exe").c_str());
  Place(MasterFixture::WithDocuments(3).bytes());
  HGLOBAL handle = LibraryOpen(0, nullptr);
  ASSERT_NE(handle, nullptr);
  {
    // The lock is confined to this block and released before the second library is opened.
    GlobalLockPtr<LibraryRecord> record(handle);
    ASSERT_TRUE(record && record->annotations);
    EXPECT_STREQ(AnnotationsPath(*record), (viewer + "DEMOVOLUME01.ANT").c_str());
  }
  EXPECT_EQ(ReadAll(viewer + "DEMOVOLUME01.ANT").substr(0, 2), "II");
  EXPECT_TRUE(CapturedBoxes().empty());

  // A second label leads to a second annotation file name, and the text written under that name is
  // no annotation file.
  auto other = MasterFixture::WithDocuments(2);
  other.label = "OTHERLABEL";
  const std::string foreign = "these are not marks";
  WriteBytes(viewer + "OTHERLABEL.ANT", foreign.data(), foreign.size());
  Place(other.bytes());
  HGLOBAL second = LibraryOpen(0, nullptr);
  ASSERT_NE(second, nullptr) << "the library opens without marks";
  {
    GlobalLockPtr<LibraryRecord> record(second);
    ASSERT_TRUE(record);
    EXPECT_STREQ(AnnotationsPath(*record), "");
  }
  // The file is compared whole, so neither a rewritten header nor appended bytes would pass.
  EXPECT_EQ(ReadAll(viewer + "OTHERLABEL.ANT"), foreign);
  // No box had appeared after the first library, so this one belongs to the second.
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  EXPECT_NE(CapturedBoxes()[0].text.find("OTHERLABEL.ANT"), std::string::npos) << CapturedBoxes()[0].text;
  ProgramPathSet((program + "brisel.exe").c_str());
}

// The letter case of the index file name must not decide whether a library is found.
TEST_F(Library, LowerCaseMasterIndexNameIsFound) {
  Place(MasterFixture::WithDocuments(3).bytes(), "cdmaster.qdi");
  EXPECT_NE(LibraryOpen(0, nullptr), nullptr);
}

// Zero documents is a valid library and not a read failure.
TEST_F(Library, EmptyLibraryOpens) {
  Place(MasterFixture::WithDocuments(0).bytes());
  HGLOBAL handle = LibraryOpen(0, nullptr);
  ASSERT_NE(handle, nullptr);
  GlobalLockPtr<LibraryRecord> record(handle);
  EXPECT_EQ(record->documentCount, 0);
}

TEST_F(Library, RefusalsReportTheirErrorAndLeaveNothingBehind) {
  auto fixture = MasterFixture::WithDocuments(2);
  Place(fixture.bytes());
  // This library stays open through the cases below. Its label is what the first case collides
  // with, and its slot must still be taken after each refusal.
  ASSERT_NE(LibraryOpen(0, nullptr), nullptr);
  const int firstFree = FirstFreeSlot();

  struct Case {
    const char* name;
    std::vector<uint8_t> master;
    const char* text;
    bool thenInternal = false;  // 401 follows the first report
  };
  auto versionZero = fixture;
  versionZero.version = "0.9";
  // Without a label of its own, this index would collide with the open library, and the low
  // version would not be what gets reported. The other damaged indexes carry a different label for
  // the same reason.
  versionZero.label = "OTHERLABEL";
  auto outside = MasterFixture::WithDocuments(2);
  outside.label = "OTHERLABEL";
  auto outsideBytes = outside.bytes();
  // The 16-bit number at the start is raised to 300 while the file keeps the records of two
  // documents, so reading runs into the end of the file.
  MasterFixture::Put16(outsideBytes, 0, 300);
  auto shortBytes = outside.bytes();
  // The cut falls inside the header, so reading fails before any records are reached.
  shortBytes.resize(200);
  // A count of stop words whose list would run far past the table.
  auto stopWords = outside;
  stopWords.stopWords = {"THE", "AND"};
  auto stopWordBytes = stopWords.bytes();
  // 32767 words of three letters would take 98301 bytes, against the six that THE and AND fill.
  MasterFixture::Put16(stopWordBytes, stopWords.stopWordsAt(), 0x7FFF);
  const Case cases[] = {
      {"same volume label", fixture.bytes(), "Volume Already Opened on another Drive!, \nLine "},
      {"version below 1", versionZero.bytes(), "Version Number of CDMASTER is too low., \nLine "},
      {"records cut off by the end of the file", outsideBytes, "read file error., \nLine ", true},
      {"short header", shortBytes, "read file error., \nLine "},
      {"stop-word list past its table", stopWordBytes, "Internal error, \nLine "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, since the number of boxes is checked case by case.
    ClearCapturedBoxes();
    Place(c.master);
    EXPECT_EQ(LibraryOpen(0, nullptr), nullptr);
    auto boxes = CapturedBoxes();
    ASSERT_EQ(boxes.size(), c.thenInternal ? 2u : 1u);
    // rfind from position 0 tests for a prefix. The expected text stops after "Line ", so the
    // number that follows may change with the source.
    EXPECT_EQ(boxes[0].text.rfind(c.text, 0), 0u) << boxes[0].text;
    if (c.thenInternal) {
      EXPECT_EQ(boxes[1].text.rfind("Internal error, \nLine ", 0), 0u) << boxes[1].text;
    }
    EXPECT_NE(boxes[0].text.find("File src\\qdrdmast"), std::string::npos);
    EXPECT_EQ(FirstFreeSlot(), firstFree) << "no slot is taken";
    // After a refusal there is no current library, although the first one is still in the table.
    EXPECT_EQ(LibraryCurrent(), nullptr);
    EXPECT_FALSE(FileExists(temp_ + "OTHERLAB.TMP")) << "no list file is left";
  }
}

// A directory with no index gives a null handle without a message box, unlike an index that is
// present but damaged.
TEST_F(Library, DirectoryWithoutMasterIndexIsNotReported) {
  Choose(TempDirectory());
  EXPECT_EQ(LibraryOpen(0, nullptr), nullptr);
  EXPECT_TRUE(CapturedBoxes().empty());
}

// Only the name is built here, so the directory need not exist. The separator is added when TEMP
// lacks one and not doubled when it has one. Dots, backslash, colon and asterisk each become an
// underscore.
TEST(ListFile, NameFromTempAndEightSafeLabelCharacters) {
  _putenv_s("TEMP", "C:\\temp");
  EXPECT_EQ(ListFileName("DEMOVOLUME01"), "C:\\temp\\DEMOVOLU.TMP");
  _putenv_s("TEMP", "C:\\temp\\");
  EXPECT_EQ(ListFileName("AB"), "C:\\temp\\AB.TMP");
  EXPECT_EQ(ListFileName("..\\x:y*"), "C:\\temp\\___x_y_.TMP") << "a label cannot reach outside TEMP";
}

}  // namespace

namespace {

// A library as the library builder writes it, with typeset pages.
std::string BuildWithMklib(const std::string& version, const std::string& label) {
  // Makes three documents, PN-100 to PN-102, with revisions A to C, so that each can be told from
  // the others in the list file.
  Manifest m;
  m.volumeLabel = label;
  m.date = "961120";
  m.version = version;
  m.functions = {"Maintenance"};
  m.types = {"Manual"};
  for (int k = 0; k < 3; ++k) {
    DocumentSpec d;
    d.number = "PN-" + std::to_string(100 + k);
    d.numberColumn = "rev " + std::string(1, static_cast<char>('A' + k));
    d.title = "Builder document " + std::to_string(k);
    d.function = "Maintenance";
    d.type = "Manual";
    d.file = "BLD" + std::to_string(k);
    d.date1 = d.date2 = "961120";
    d.version = "1";
    Content c;
    c.title = d.title;
    c.chapters.push_back(Chapter{"", "Overview", false, {Section{"Scope", {"Pumps and valves."}, "", {}}}});
    d.content = c;
    m.documents.push_back(d);
  }
  std::string dir = TempDirectory() + "lib";
  BuildOptions options;
  options.afmDir = "Z:\\usr\\share\\fonts\\type1\\urw-base35";
  std::string error = BuildLibrary(m, dir, options);
  EXPECT_EQ(error, "");
  // The directory is returned with its trailing backslash, because file names are appended to it
  // directly.
  return dir + "\\";
}

TEST_F(Library, OpensWhatTheLibraryBuilderWrites) {
  struct Case {
    const char* version;
    const char* label;
    int minor;
  };
  // The part after the point is read as a number, so 01 gives minor version 1. The labels differ
  // because the first library is still open when the second one is opened.
  const Case cases[] = {{"1.2", "BUILDER12", 2}, {"1.01", "BUILDER101", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Choose(BuildWithMklib(c.version, c.label));
    HGLOBAL handle = LibraryOpen(0, nullptr);
    ASSERT_NE(handle, nullptr);
    GlobalLockPtr<LibraryRecord> record(handle);
    EXPECT_EQ(record->documentCount, 3);
    EXPECT_EQ(record->majorVersion, 1);
    EXPECT_EQ(record->minorVersion, c.minor);
    EXPECT_EQ(std::string(record->volumeLabel), c.label);
    GlobalLockPtr<ListIndexHeader> index(record->listIndex);
    std::string list = ReadAll(index->listReopen.szPathName);
    // The closing NUL ties the match to the end of the item, so a longer title starting the same
    // way would not pass.
    EXPECT_NE(list.find(std::string("PN-101\trev B\rBuilder document 1") + '\0'), std::string::npos);
  }
  EXPECT_TRUE(CapturedBoxes().empty());
}

}  // namespace
