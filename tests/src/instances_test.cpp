// Several instances in one process: the shared table of open libraries, the
// instance count, the open-box flag and the last instance's release.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/resource.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "tests/src/harness.h"

namespace {

// Differs from the Windows function of the same name by its parameters. The closing zero of the
// text is not written.
void WriteFile(const std::string& path, const char* text) { WriteBytes(path, text, std::strlen(text)); }

bool Exists(const std::string& path) { return FileExists(path); }

// An open library as the master index reader leaves it: the master index
// open, a temporary list file on disk and blocks hanging off the record.
struct FakeLibrary {
  // Members are initialized in the order they are declared, and both paths below are built from
  // this one.
  std::string directory = TempDirectory();
  std::string master = directory + "CDMASTER.QDI";
  std::string listFile = directory + "DEMO.TMP";
  HGLOBAL record = nullptr;

  FakeLibrary() {
    WriteFile(master, "master index");
    WriteFile(listFile, "list");
    record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(LibraryRecord));
    GlobalLockPtr<LibraryRecord> r(record);
    // Opened without denying any sharing, so another instance can open the same file while this
    // handle exists. OpenFile also fills masterReopen.
    r->masterFile = OpenFile(master.c_str(), &r->masterReopen, OF_READ | OF_SHARE_DENY_NONE);
    std::strcpy(r->volumeLabel, "DEMO");
    r->listIndex = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ListIndexHeader) + 64);
    GlobalLockPtr<ListIndexHeader> index(r->listIndex);
    index->listFile = 5;
    std::strcpy(index->listReopen.szPathName, listFile.c_str());
    r->listBuffer = GlobalAlloc(GMEM_MOVEABLE, 400);
    r->search = new SearchState;
  }
  // Reads the field afresh each time, under the shared lock, because instances on other threads
  // replace it. It gives HFILE_ERROR when the record cannot be locked.
  HFILE masterFile() {
    SharedLock lock;
    GlobalLockPtr<LibraryRecord> r(record);
    return r ? r->masterFile : HFILE_ERROR;
  }
};

// A later copy's window opens below and to the right of the one before it,
// by a caption and a frame, as Windows cascades new windows.
TEST(Instances, LaterWindowIsCascadedBelowTheEarlierOne) {
  InstanceThread first;
  ASSERT_NE(first.window(), nullptr);
  // Moved before the second instance starts, since the second takes its place from this one. With
  // a caption of 23 and a frame of 4 pixels the step is 27, and the second window opens at 37, 37.
  SetWindowPos(first.window(), nullptr, 10, 10, 400, 300, SWP_NOZORDER);
  InstanceThread second;
  ASSERT_NE(second.window(), nullptr);
  RECT a, b;
  GetWindowRect(first.window(), &a);
  GetWindowRect(second.window(), &b);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
  EXPECT_EQ(b.left - a.left, step);
  EXPECT_EQ(b.top - a.top, step);
}

TEST(Instances, ShareOneTableAndCountAndTheLastReleasesLibraries) {
  InstanceThread first;
  ASSERT_NE(first.window(), nullptr);
  // Another instance may be alive in the process, so the counts are compared with this base
  // instead of with fixed numbers.
  int base = InstanceCount(first.window());
  ASSERT_GE(base, 1);

  FakeLibrary library;
  ASSERT_EQ(LibraryTableGet(0), nullptr);
  ASSERT_TRUE(LibraryTableSet(0, library.record));
  // Kept for comparison, because the record's handle is a different one after the second instance
  // has started.
  HFILE firstHandle = library.masterFile();
  ASSERT_NE(firstHandle, HFILE_ERROR);

  {
    InstanceThread second;
    ASSERT_NE(second.window(), nullptr);
    EXPECT_EQ(InstanceCount(first.window()), base + 1);
    EXPECT_EQ(InstanceCount(second.window()), base + 1);
    EXPECT_NE(GetWindowThreadProcessId(first.window(), nullptr),
              GetWindowThreadProcessId(second.window(), nullptr));
    HFILE secondHandle = library.masterFile();
    EXPECT_NE(secondHandle, HFILE_ERROR);
    EXPECT_NE(secondHandle, firstHandle) << "a later instance opens its own master index handle";
    // Closed here so that the count and the library can be checked while the first instance is
    // still alive.
    EXPECT_EQ(second.close(), 0);
  }

  EXPECT_EQ(InstanceCount(first.window()), base);
  EXPECT_EQ(LibraryTableGet(0), library.record) << "the library stays open for the first instance";
  EXPECT_TRUE(Exists(library.listFile));

  HWND window = first.window();
  EXPECT_EQ(first.close(), 0);
  EXPECT_EQ(InstanceCount(window), base - 1);
  // The libraries are released only with the last instance, so these checks make sense only when
  // there was no other.
  if (base == 1) {
    EXPECT_EQ(LibraryTableGet(0), nullptr);
    EXPECT_FALSE(Exists(library.listFile)) << "the last instance deletes the list file";
  }
  // Leaves the slot empty for later tests; when another instance is alive, closing the first did
  // not clear it.
  LibraryTableSet(0, nullptr);
}

TEST(Instances, SecondInstanceIsRefusedTheOpenBoxWhileTheFirstShowsIt) {
  // The box below is a lambda without captures, so it can reach only static events. As they
  // outlast one run of the test, they are reset before use.
  static HANDLE shown = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  static HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ResetEvent(shown);
  ResetEvent(release);
  SetDocumentBox([](HWND) {
    SetEvent(shown);
    WaitForSingleObject(release, 10000);
  });
  InstanceThread first;
  InstanceThread second;
  // Cleared after both starts, so a box from starting up is not counted.
  ClearCapturedBoxes();

  // Posted, because the first instance's thread stays inside the box until release is set, and a
  // sent message would block the test with it.
  PostMessageA(first.window(), WM_COMMAND, CMD_OPEN, 0);
  ASSERT_EQ(WaitForSingleObject(shown, 10000), WAIT_OBJECT_0);
  // Sent, so the refusal has been recorded by the time the list is read. The second instance's
  // thread is free to answer.
  SendMessageA(second.window(), WM_COMMAND, CMD_OPEN, 0);
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Sorry, another instance is using the open box.");
  EXPECT_EQ(boxes[0].caption, "Orrelin");
  EXPECT_EQ(boxes[0].owner, second.window());

  SetEvent(release);
  // The first thread can answer this only after it has come back from the open command, so the
  // flag is read after the box has ended.
  SendMessageA(first.window(), WM_NULL, 0, 0);
  EXPECT_FALSE(OpenBoxInUse());
  SetDocumentBox(nullptr);
}

TEST(Instances, ListFileThatCannotBeDeletedStopsTheReleaseAndKeepsTheCount) {
  InstanceThread only;
  ASSERT_NE(only.window(), nullptr);
  // With another instance alive this one would not be the last, and the release would not be
  // tried.
  if (InstanceCount(only.window()) != 1) GTEST_SKIP() << "another instance is alive";
  FakeLibrary library;
  LibraryTableSet(0, library.record);
  // Held open without delete sharing, the list file cannot be deleted.
  HANDLE held = CreateFileA(library.listFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ClearCapturedBoxes();

  // A result of 0 means the release was refused: the table and the count must be as before, so
  // that it can be tried again.
  EXPECT_EQ(LibrariesRelease(only.window()), 0);
  EXPECT_EQ(InstanceCount(only.window()), 1);
  EXPECT_EQ(LibraryTableGet(0), library.record);
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Only the start is compared, because a line number follows it.
  EXPECT_EQ(boxes[0].text.rfind("close file error., \nLine", 0), 0u) << boxes[0].text;

  // Must come before the close, so that the second attempt can delete the list file.
  CloseHandle(held);
  only.close();
  EXPECT_EQ(LibraryTableGet(0), nullptr);
  EXPECT_FALSE(Exists(library.listFile));
}

}  // namespace
