// The copy dialog on real files, unattended: a whole copy replaces the file
// that is there and keeps its source's date; a copy that cannot be put in
// place leaves the file that was there as it was and nothing beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "install/gasgauge.h"
#include "install/inststeps.h"
#include "install/instui.h"

namespace inst {
namespace {

std::string TempDir(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + name;
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

FILETIME LastWrite(const std::string& path) {
  FILETIME written{};
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  GetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
  return written;
}

int FilesIn(const std::string& dir) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  int count = 0;
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return count;
}

class CopyStep : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(REGISTERGASGAUGE(GetModuleHandleA(nullptr)));
    source_ = TempDir("brisel-copy-src");
    dest_ = TempDir("brisel-copy-dst");
    inst::Setup& s = TheSetup();
    s = inst::Setup{};
    s.instance = GetModuleHandleA(nullptr);
    s.options.silent = true;
    s.options.log = dest_ + "-install.log";
    s.distDir = source_;
    s.destination = dest_;
    s.script.disks.push_back({'1', "", "Disk 1"});
    FileInfo file;
    file.copy = true;
    file.diskId = '1';
    file.dirId = '0';
    file.name = "PAGES.CGM";
    s.script.files.push_back(file);
    bytes_.resize(40000);
    for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<char>(i * 13 + i / 97);
    WriteBytes(source_ + "\\PAGES.CGM", bytes_);
    WriteBytes(dest_ + "\\PAGES.CGM", "the copy installed before");
  }
  void TearDown() override {
    DeleteFileA((source_ + "\\PAGES.CGM").c_str());
    DeleteFileA((dest_ + "\\PAGES.CGM").c_str());
    DeleteFileA(TheSetup().options.log.c_str());
    RemoveDirectoryA(source_.c_str());
    RemoveDirectoryA(dest_.c_str());
    TheSetup() = inst::Setup{};
  }

  INT_PTR RunCopy() { return DisplayDialogBox("FILECOPY", FILECOPYDLGPROC); }

  std::string source_, dest_, bytes_;
};

TEST_F(CopyStep, AWholeCopyReplacesTheFileAndKeepsTheSourceDate) {
  const FILETIME old{0x5F9A6C00, 0x01BF53EB};  // the last minutes of 1999
  HANDLE h = CreateFileA((source_ + "\\PAGES.CGM").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                         0, nullptr);
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
  CloseHandle(h);

  EXPECT_EQ(RunCopy(), 1);
  EXPECT_TRUE(ReadBytes(dest_ + "\\PAGES.CGM") == bytes_);
  const FILETIME copied = LastWrite(dest_ + "\\PAGES.CGM");
  EXPECT_EQ(copied.dwLowDateTime, old.dwLowDateTime);
  EXPECT_EQ(copied.dwHighDateTime, old.dwHighDateTime);
  EXPECT_EQ(FilesIn(dest_), 1);
  // Unattended, the overwrite question is answered OK and logged.
  EXPECT_NE(ReadBytes(TheSetup().options.log).find("Another copy of PAGES.CGM has been detected"),
            std::string::npos);
}

TEST_F(CopyStep, ACopyThatCannotBePutInPlaceLeavesTheInstalledFile) {
  // Another program has the installed file open for reading and writing
  // (but not for deleting): writing into it would have been allowed, and
  // would have lost it had the copy then failed.
  HANDLE holder = CreateFileA((dest_ + "\\PAGES.CGM").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  EXPECT_EQ(RunCopy(), 0);
  CloseHandle(holder);
  EXPECT_EQ(ReadBytes(dest_ + "\\PAGES.CGM"), "the copy installed before");
  EXPECT_EQ(FilesIn(dest_), 1);  // no partial copy left beside it
  EXPECT_NE(ReadBytes(TheSetup().options.log).find("install: Install could not write"), std::string::npos);
}

}  // namespace
}  // namespace inst
