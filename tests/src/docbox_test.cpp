// The document selection dialog, shown modeless so that the test can work
// it as a user would.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "res/resource.h"
#include "src/doclists.h"
#include "src/document.h"
#include "src/library.h"
#include "src/listbox.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "tests/src/harness.h"
#include "tests/src/masterfix.h"

namespace {

int g_openedIndex = -1;

class DocBox : public testing::Test {
protected:
  void SetUp() override {
    DialogCloser closer;
    window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    ASSERT_NE(window_, nullptr);
    std::string temp = TempDirectory();
    _putenv_s("TEMP", temp.c_str());
    library_ = TempDirectory();
    auto master = MasterFixture::WithDocuments(6).bytes();
    WriteBytes(library_ + "CDMASTER.QDI", master.data(), master.size());
    g_openedIndex = -1;
    ClearCapturedBoxes();
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    SetDocumentOpener(nullptr);
    SendMessageA(window_, WM_CLOSE, 0, 0);
    PumpPending();
    InstanceEnd();
  }
  void Show() {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), "DOCBOX", window_, QDNEWDOC, 0);
    ASSERT_NE(dialog_, nullptr);
    PumpPending();
  }
  void Click(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  HWND List() { return GetDlgItem(dialog_, IDC_DOC_LIST); }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)); }
  bool IsDefault(int id) { return LOWORD(SendMessageA(dialog_, DM_GETDEFID, 0, 0)) == id; }
  LibraryRecord* Record() { return static_cast<LibraryRecord*>(GlobalLock(LibraryCurrent())); }
  void Unlock() { GlobalUnlock(LibraryCurrent()); }
  static HGLOBAL HitBlock(std::vector<doclist::Hit> hits) {
    std::vector<uint8_t> bytes;
    doclist::WriteHits(hits, bytes);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
  }

  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  std::string library_;
};

TEST_F(DocBox, WithoutARememberedDirectoryStartsInTheCurrentOneAndWritesTheKey) {
  WriteProfileStringA("Orrelin", "CDVolName", nullptr);
  SetCurrentDirectoryA(library_.c_str());
  Show();
  char value[64] = "unset";
  GetProfileStringA("Orrelin", "CDVolName", "unset", value, sizeof value);
  EXPECT_STREQ(value, "") << "the key is written empty";
  EXPECT_EQ(ListBoxVisibleCount(List()), 6);
  EXPECT_TRUE(IsDefault(IDOK));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_DOC_ALLLIST), BST_CHECKED);
  EXPECT_TRUE(Enabled(IDC_DOC_ALLLIST));
  // The global searches have no dialogs yet.
  EXPECT_FALSE(Enabled(IDC_DOC_BYKEYWORD));
  EXPECT_FALSE(Enabled(IDC_DOC_BYNUMBER));
}

TEST_F(DocBox, OpenDocRemembersTheLibraryInWinIni) {
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  SetDocumentOpener([](HWND, int index, HFILE) {
    g_openedIndex = index;
    return 1;
  });
  Show();
  SendMessageA(List(), LB_SETCURSEL, 3, 0);
  Click(IDOK);
  EXPECT_EQ(g_openedIndex, 3);
  char value[MAX_PATH] = {};
  GetProfileStringA("Orrelin", "CDVolName", "", value, sizeof value);
  EXPECT_STRCASEEQ(value, library_.c_str());
}

TEST_F(DocBox, NumberSearchModeShowsItsResultAndCancelRestoresIt) {
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  Show();
  HGLOBAL earlier = HitBlock({{2, 0}, {5, 0}});
  Record()->numberSearchResult = earlier;
  Unlock();
  DestroyWindow(dialog_);
  Show();  // the dialog keeps the earlier result aside and works on a copy

  Click(IDC_DOC_NUMBERLIST);
  EXPECT_EQ(ListBoxVisibleCount(List()), 2);
  EXPECT_EQ(ListBoxFirstSelectedIndex(List()), 1);

  // A search by number inside the dialog replaces the working result.
  LibraryRecord* record = Record();
  EXPECT_NE(record->numberSearchResult, earlier);
  GlobalFree(record->numberSearchResult);
  record->numberSearchResult = HitBlock({{1, 0}});
  Unlock();
  Click(IDCANCEL);
  EXPECT_EQ(Record()->numberSearchResult, earlier) << "Cancel gives the earlier result back";
  Unlock();
}

TEST_F(DocBox, NumberModeWithoutAResultShowsEveryDocument) {
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  Show();
  Click(IDC_DOC_NUMBERLIST);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_DOC_NUMBERLIST), BST_CHECKED);
  EXPECT_EQ(ListBoxVisibleCount(List()), 6);
  Click(IDC_DOC_ALLLIST);
}

TEST_F(DocBox, EnterOnTheBookmarkBoxTogglesItInsteadOfOpening) {
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  SetDocumentOpener([](HWND, int index, HFILE) {
    g_openedIndex = index;
    return 1;
  });
  Show();
  SetFocus(GetDlgItem(dialog_, IDC_DOC_BOOKMARKED));
  Click(IDOK);
  EXPECT_EQ(g_openedIndex, -1);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_DOC_BOOKMARKED), BST_CHECKED);
  EXPECT_EQ(Record()->bookmarkedOnly, 1);
  Unlock();
  Click(IDC_DOC_BOOKMARKED);
  EXPECT_EQ(Record()->bookmarkedOnly, 0);
  Unlock();
}

TEST_F(DocBox, DirectoryWithoutALibraryShowsTheDisabledState) {
  std::string empty = TempDirectory();
  std::strcpy(Instance().libraryDirectory, empty.c_str());
  Show();
  EXPECT_FALSE(Enabled(IDOK));
  EXPECT_FALSE(Enabled(IDC_DOC_ALLLIST));
  EXPECT_FALSE(Enabled(IDC_DOC_BYNUMBER));
  EXPECT_TRUE(IsDefault(IDC_DOC_OPENVOL));
  EXPECT_EQ(ListBoxVisibleCount(List()), -1);
  EXPECT_TRUE(CapturedBoxes().empty());

  // Naming the library's master index and choosing Open Vol opens it.
  SetDlgItemTextA(dialog_, IDC_DOC_NAME, (library_ + "CDMASTER.QDI").c_str());
  Click(IDC_DOC_OPENVOL);
  EXPECT_EQ(ListBoxVisibleCount(List()), 6);
  EXPECT_TRUE(Enabled(IDOK));
  EXPECT_TRUE(IsDefault(IDOK));
}

}  // namespace
