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

// The openers used here capture nothing, so they report through globals. The value -1 means that
// no document was opened since SetUp.
int g_openedIndex = -1;
// Only Remember writes this, and SetUp does not reset it, so it means something only after
// Remember has run.
HFILE g_openedMaster = HFILE_ERROR;

// Runs the dialog over a real instance window and a library of six documents written to a
// temporary directory. A test puts that directory into Instance().libraryDirectory, or makes it
// the current one, before Show, then works the controls by messages. Show may be called again
// after DestroyWindow to see what a second dialog takes over from the first.
class DocBox : public testing::Test {
protected:
  void SetUp() override {
    // The closer lives until SetUp returns, so it covers the start of the instance.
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
    // The dialog goes before the window that owns it, and the instance ends last, after the
    // pending messages of both are handled.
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
  std::string Text(int id) {
    char text[MAX_PATH] = {};
    GetDlgItemTextA(dialog_, id, text, sizeof text);
    return text;
  }
  // A second library of `documents` documents in a directory of its own.
  static std::string OtherLibrary(size_t documents, const char* label) {
    std::string dir = TempDirectory();
    auto fixture = MasterFixture::WithDocuments(documents);
    fixture.label = label;
    auto master = fixture.bytes();
    WriteBytes(dir + "CDMASTER.QDI", master.data(), master.size());
    return dir;
  }
  // Works as a user would: the full path of the master index goes into the name field, then Open
  // Vol is pressed.
  void OpenVol(const std::string& directory) {
    SetDlgItemTextA(dialog_, IDC_DOC_NAME, (directory + "CDMASTER.QDI").c_str());
    Click(IDC_DOC_OPENVOL);
  }
  static int Remember(HWND, int index, HFILE master) {
    g_openedIndex = index;
    g_openedMaster = master;
    return 1;
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)); }
  // The answer carries the button's id in its low word and a flag in its high word, so only the
  // low word is compared.
  bool IsDefault(int id) { return LOWORD(SendMessageA(dialog_, DM_GETDEFID, 0, 0)) == id; }
  // Every call locks the block of the current library and needs one Unlock. Unlock asks for the
  // current library again, so nothing between the two may change it.
  LibraryRecord* Record() { return static_cast<LibraryRecord*>(GlobalLock(LibraryCurrent())); }
  void Unlock() { GlobalUnlock(LibraryCurrent()); }
  // Packs hits into a movable global block, the form in which a library record holds its number
  // search result. The block is returned unlocked and is not freed here.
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
  // A null value deletes the key, so the dialog starts with nothing remembered.
  WriteProfileStringA("Orrelin", "CDVolName", nullptr);
  SetCurrentDirectoryA(library_.c_str());
  Show();
  char value[64] = "unset";
  // The default "unset" tells a missing key from one that is present but empty.
  GetProfileStringA("Orrelin", "CDVolName", "unset", value, sizeof value);
  EXPECT_STREQ(value, "") << "the key is written empty";
  EXPECT_EQ(ListBoxVisibleCount(List()), 6);
  EXPECT_TRUE(IsDefault(IDOK));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_DOC_ALLLIST), BST_CHECKED);
  EXPECT_TRUE(Enabled(IDC_DOC_ALLLIST));
  // The fixture has no keyword index: it can be searched by number only.
  EXPECT_FALSE(Enabled(IDC_DOC_BYKEYWORD));
  EXPECT_TRUE(Enabled(IDC_DOC_BYNUMBER));
}

TEST_F(DocBox, OpenDocRemembersTheLibraryInWinIni) {
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  SetDocumentOpener([](HWND, int index, HFILE) {
    g_openedIndex = index;
    return 1;
  });
  Show();
  // LB_SETCURSEL sends no selection notice to the dialog, so OK has to read the selection from the
  // list itself.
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
  // The first Show is there to open the library, so that a record exists to hold the result. The
  // second dialog then finds that result on starting.
  Record()->numberSearchResult = earlier;
  Unlock();
  DestroyWindow(dialog_);
  Show();  // the dialog keeps the earlier result aside and works on a copy

  Click(IDC_DOC_NUMBERLIST);
  EXPECT_EQ(ListBoxVisibleCount(List()), 2);
  // Hits count documents from 1 and the list counts from 0, so hit 2 is selected as index 1.
  EXPECT_EQ(ListBoxFirstSelectedIndex(List()), 1);

  // A search by number inside the dialog replaces the working result.
  LibraryRecord* record = Record();
  EXPECT_NE(record->numberSearchResult, earlier);
  // What is freed is the dialog's working copy. The earlier block must stay alive, since Cancel
  // hands it back.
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
  // The mode stays chosen although there is no result to narrow the list, so all six documents
  // remain.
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
  // Enter reaches a dialog as IDOK even when a check box has the focus. The focus is therefore set
  // first, as it alone tells this OK from a wish to open.
  SetFocus(GetDlgItem(dialog_, IDC_DOC_BOOKMARKED));
  Click(IDOK);
  EXPECT_EQ(g_openedIndex, -1);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, IDC_DOC_BOOKMARKED), BST_CHECKED);
  EXPECT_EQ(Record()->bookmarkedOnly, 1);
  Unlock();
  // Click sends only the notice and does not press the button, so the change in the record comes
  // from the dialog's own handling.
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
  // A count of -1 stands for no list at all, unlike 0 for a list with nothing to show.
  EXPECT_EQ(ListBoxVisibleCount(List()), -1);
  EXPECT_TRUE(CapturedBoxes().empty());

  // Naming the library's master index and choosing Open Vol opens it.
  SetDlgItemTextA(dialog_, IDC_DOC_NAME, (library_ + "CDMASTER.QDI").c_str());
  Click(IDC_DOC_OPENVOL);
  EXPECT_EQ(ListBoxVisibleCount(List()), 6);
  EXPECT_TRUE(Enabled(IDOK));
  EXPECT_TRUE(IsDefault(IDOK));
}

// Browsing to another library and cancelling must undo both the change of library and the setting
// aside of the number search result. The result belongs to the starting library, so it must not
// land in the record that was current when Cancel was pressed.
TEST_F(DocBox, CancelMakesTheStartingLibraryCurrentWithItsNumberSearch) {
  std::string second = OtherLibrary(3, "SECONDVOL");
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  Show();
  HGLOBAL first = LibraryCurrent();
  HGLOBAL earlier = HitBlock({{2, 0}, {5, 0}});
  Record()->numberSearchResult = earlier;
  Unlock();
  // The dialog is opened anew so that the result is already in the record when it starts.
  DestroyWindow(dialog_);
  Show();

  OpenVol(second);
  EXPECT_EQ(ListBoxVisibleCount(List()), 3);
  HGLOBAL browsed = LibraryCurrent();
  ASSERT_NE(browsed, first);
  Click(IDCANCEL);
  EXPECT_EQ(LibraryCurrent(), first);
  EXPECT_STRCASEEQ(Instance().libraryDirectory, library_.c_str());
  {
    // Both locks end with this block, before the record is used again below.
    GlobalLockPtr<LibraryRecord> a(first), b(browsed);
    EXPECT_EQ(a->numberSearchResult, earlier) << "the starting library has its result back";
    EXPECT_EQ(b->numberSearchResult, nullptr) << "the browsed library is given nothing";
  }

  // Next Doc of the shown document then works on the first library, with
  // its own master index.
  InstanceState* state = InstanceStateOf(window_);
  // With index 1 shown, the next document is index 2. The master file handle shows which library
  // it was taken from.
  state->documentNumber = 1;
  std::strcpy(state->documentTitle, "Manual number 1001");
  SetDocumentOpener(Remember);
  NextDocument(window_, CMD_NEXTDOC);
  EXPECT_EQ(g_openedIndex, 2);
  GlobalLockPtr<LibraryRecord> a(first);
  EXPECT_EQ(g_openedMaster, a->masterFile);
}

TEST_F(DocBox, ALibraryWithoutDocumentsShowsNothingOfThePreviousList) {
  std::string empty = OtherLibrary(0, "EMPTYVOL");
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  SetDocumentOpener(Remember);
  Show();
  // Six documents must be listed first, or there would be no previous list that could remain.
  ASSERT_EQ(ListBoxVisibleCount(List()), 6);
  OpenVol(empty);
  EXPECT_EQ(ListBoxVisibleCount(List()), -1) << "no list is attached";
  EXPECT_FALSE(Enabled(IDOK));
  // The double click is sent by hand in the form the list box uses, with its notice code and
  // window handle, because the list has no row to click.
  SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_DOC_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(List()));
  EXPECT_EQ(g_openedIndex, -1) << "a double click opens nothing";
}

TEST_F(DocBox, OpenDocLeavesNoDirectoryTextForTheLibraryOpener) {
  std::string second = OtherLibrary(3, "SECONDVOL");
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  SetDocumentOpener(Remember);
  Show();
  SendMessageA(List(), LB_SETCURSEL, 3, 0);
  Click(IDOK);
  ASSERT_EQ(g_openedIndex, 3);
  // The directory text is checked after a successful OK, before another library is opened by way
  // of libraryDirectory alone.
  EXPECT_STREQ(Instance().dialogDirectory, "");
  // A library opened afterwards outside the dialog is read.
  std::strcpy(Instance().libraryDirectory, second.c_str());
  EXPECT_NE(LibraryOpen(0, nullptr), nullptr);
}

TEST_F(DocBox, OpenVolOnAMissingDirectorySaysSoAndKeepsTheListing) {
  std::strcpy(Instance().libraryDirectory, library_.c_str());
  Show();
  // The directory line and the number of entries are noted beforehand, so that the failed attempt
  // can be compared with them.
  const std::string shown = Text(IDC_DOC_DIRECTORY);
  const LRESULT entries = SendDlgItemMessageA(dialog_, IDC_DOC_FILES, LB_GETCOUNT, 0, 0);
  const std::string missing = library_ + "NOSUCH\\";
  OpenVol(missing);
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The message names the directory part, without CDMASTER.QDI, and keeps the closing backslash.
  EXPECT_EQ(boxes[0].text, "The directory " + missing + " does not exist.");
  EXPECT_EQ(Text(IDC_DOC_DIRECTORY), shown);
  EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_DOC_FILES, LB_GETCOUNT, 0, 0), entries);
  EXPECT_EQ(ListBoxVisibleCount(List()), 6);
  EXPECT_STRCASEEQ(Instance().libraryDirectory, library_.c_str());
}

}  // namespace
