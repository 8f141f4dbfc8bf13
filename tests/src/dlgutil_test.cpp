// Dialog utilities and the file-open dialog.
#include <gtest/gtest.h>

#include <string>

#include "res/resource.h"
#include "src/dlgutil.h"
#include "src/qderror.h"
#include "tests/src/harness.h"

namespace {

// Each test gets a fresh directory of four files and an empty record of message boxes. The dialog
// is modeless, so a test can type, press Open and look between steps. Visibility tells the
// outcome: choosing a file takes the dialog off the screen, a refusal leaves it up.
class OpenDialog : public testing::Test {
protected:
  void SetUp() override {
    directory_ = TempDirectory();
    // The two large sizes stand on either side of the limit: 32767 bytes is the largest file
    // accepted, 32768 the smallest refused.
    std::string small(100, 'x'), limit(32767, 'x'), big(32768, 'x');
    WriteBytes(directory_ + "NOTES.ANT", small.data(), small.size());
    WriteBytes(directory_ + "LIMIT.ANT", limit.data(), limit.size());
    WriteBytes(directory_ + "BIG.ANT", big.data(), big.size());
    WriteBytes(directory_ + "README.TXT", small.data(), small.size());
    ClearCapturedBoxes();
  }
  void Show() {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), "Open", nullptr, QDOPENDLG, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    PumpPending();
  }
  void Type(const std::string& text) { SetDlgItemTextA(dialog_, IDC_OPEN_NAME, text.c_str()); }
  // SendMessageA returns only after the dialog has handled the click, so the result can be checked
  // on the next line.
  void Open() { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_OPEN_OPEN, BN_CLICKED), 0); }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    HWND list = GetDlgItem(dialog_, IDC_OPEN_FILES);
    for (int i = 0; i < ListCount(list); ++i) {
      std::string entry = ListGetText(list, i);
      // Entries in brackets are directories and drives, as Windows writes them in a directory
      // listing.
      if (entry.front() != '[') names.push_back(entry);
    }
    return names;
  }
  std::string directory_;
  HWND dialog_ = nullptr;
};

TEST_F(OpenDialog, ListsTheAnnotationFilesAndTakesATypedPattern) {
  FileOpenPrepare(directory_.c_str());
  SetCurrentDirectoryA(directory_.c_str());
  Show();
  EXPECT_EQ(Files(), (std::vector<std::string>{"BIG.ANT", "LIMIT.ANT", "NOTES.ANT"}));
  Type("*.TXT");
  // A name with a wildcard refills the list instead of choosing a file, so the dialog stays up for
  // the next step.
  Open();
  EXPECT_EQ(Files(), (std::vector<std::string>{"README.TXT"}));
  char field[64] = {};
  GetDlgItemTextA(dialog_, IDC_OPEN_NAME, field, sizeof field);
  EXPECT_STREQ(field, "*.TXT");
  Type("README");
  Open();
  EXPECT_FALSE(IsWindowVisible(dialog_)) << "the typed name took the pattern's extension and was chosen";
}

TEST_F(OpenDialog, RefusesEmptyNamesAndFilesAbove32767Bytes) {
  SetCurrentDirectoryA(directory_.c_str());
  Show();
  Type("");
  Open();
  Type((directory_ + "BIG.ANT").c_str());
  Open();
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "No filename specified.");
  EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONQUESTION));
  std::string big = directory_ + "BIG.ANT";
  EXPECT_EQ(boxes[1].text, "Not enough memory to load " + big + ".\n" + big + " exceeds 32767 bytes.");
  EXPECT_TRUE(IsWindowVisible(dialog_));
  Type((directory_ + "LIMIT.ANT").c_str());
  Open();
  EXPECT_FALSE(IsWindowVisible(dialog_)) << "a file of 32,767 bytes is accepted";
}

TEST_F(OpenDialog, RefusesFilesWhoseSizeCannotBeFoundOrPassesFourGigabytes) {
  SetCurrentDirectoryA(directory_.c_str());
  Show();
  // A file the system cannot tell the size of (a device, a failing
  // network file) is not taken as a small one.
  FileOpenSetSizeQuery([](HFILE, int64_t&) { return false; });
  const std::string notes = directory_ + "NOTES.ANT";
  Type(notes);
  Open();
  // The query is reset before the assertions, because a failing ASSERT leaves the test at once and
  // later tests would keep the failing query.
  FileOpenSetSizeQuery(nullptr);
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  EXPECT_EQ(CapturedBoxes()[0].text, "Cannot find the size of " + notes + ".");
  EXPECT_TRUE(IsWindowVisible(dialog_));

  // Sparse files whose sizes a 32-bit answer would give as 100 bytes and
  // as a negative number.
  for (LONGLONG size : {(4LL << 30) + 100, 3LL << 30}) {
    SCOPED_TRACE(size);
    const std::string path = directory_ + "HUGE.ANT";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER end;
    // Cut to 32 signed bits, 4 GiB + 100 reads as 100 and 3 GiB as -1073741824; both would slip
    // under a limit of 32767.
    end.QuadPart = size;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    // The file was opened with share mode 0, so the dialog could not open it while this handle is
    // held.
    CloseHandle(file);
    ClearCapturedBoxes();
    Type(path);
    Open();
    DeleteFileA(path.c_str());
    ASSERT_EQ(CapturedBoxes().size(), 1u);
    EXPECT_EQ(CapturedBoxes()[0].text, "Not enough memory to load " + path + ".\n" + path + " exceeds 32767 bytes.");
    EXPECT_TRUE(IsWindowVisible(dialog_));
  }
}

TEST_F(OpenDialog, EditFilterKeepsPageFieldsToDigitsInRange) {
  Show();
  struct Case {
    const char* typed;
    const char* field;
    int length;
  };
  // "12a" loses its letter and gives length 2. "9999" is brought down to the upper bound 120, yet
  // the result is 4, the length before the range was applied. "0" is raised to the lower bound 1.
  const Case cases[] = {{"12a", "12", 2}, {"9999", "120", 4}, {"0", "1", 1}, {"57", "57", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    EXPECT_EQ(EditFieldFilter(dialog_, IDC_OPEN_NAME, CharRule::kDigits, ValueRule::kRange, 1, 120, 8), c.length);
    char field[16] = {};
    GetDlgItemTextA(dialog_, IDC_OPEN_NAME, field, sizeof field);
    EXPECT_STREQ(field, c.field);
  }
  ClearCapturedBoxes();
  DialogItemEnable(dialog_, 999, true);
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  // Finding the text at position 0 compares only the start of the message, so the line number
  // after it may change.
  EXPECT_EQ(CapturedBoxes()[0].text.rfind("Internal error, \nLine ", 0), 0u);
}

}  // namespace
