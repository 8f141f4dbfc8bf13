// Page navigation on an instance whose document state is filled in as
// document opening fills it.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "src/doclists.h"
#include "src/navigate.h"
#include "src/search.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "tests/src/harness.h"

namespace {

// Each test starts its own main window and fills in the InstanceState by hand instead of opening a
// document. The dialogs and menu commands then work on 300 pages, a contents part on pages 3 to 6
// and five chapters.
class Navigate : public testing::Test {
protected:
  void SetUp() override {
    // Must exist before InstanceStart, which puts up a dialog at startup that has to be dismissed
    // before the test can go on.
    DialogCloser closer;
    window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    ASSERT_NE(window_, nullptr);
    state_ = InstanceStateOf(window_);
    state_->pageCount = 300;
    std::strcpy(state_->documentFileName, "TM1.DOC");
    state_->partRanges[part::kContents] = 3;
    state_->partRanges[part::kContents + 1] = 6;
    // Five chapters of 50 pages from page 10 (one header page each), labelled.
    state_->chapterCount = 5;
    state_->chapterTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5 * sizeof(ChapterRecord));
    GlobalLockPtr<ChapterRecord> table(state_->chapterTable);
    const char* labels[] = {"ONE     ", "TWO     ", "THREE   ", "FOUR    ", "FIVE    "};
    for (int c = 0; c < 5; ++c) {
      // The starts are 10, 60, 110, 160 and 210. A chapter's numbered pages end before the next
      // start, giving 49 pages, but the last one runs from 211 to page 300 and so has 90.
      table.get()[c].startPage = static_cast<uint16_t>(10 + 50 * c);
      table.get()[c].firstNumberedPage = static_cast<uint16_t>(11 + 50 * c);
      // The labels are padded to 8 characters and copied without a terminator, so anything reading
      // the field has to stop at 8 bytes.
      std::memcpy(table.get()[c].label, labels[c], 8);
    }
    state_->currentPage = 1;
    // The tests index the captured boxes from 0, so boxes left from startup or an earlier test
    // must go.
    ClearCapturedBoxes();
  }
  void TearDown() override {
    // A test may already have closed the dialog through OK; DestroyWindow on a handle that is gone
    // just fails.
    if (dialog_) DestroyWindow(dialog_);
    SendMessageA(window_, WM_CLOSE, 0, 0);
    PumpPending();
    InstanceEnd();
  }
  // Creates the dialog modeless, because a modal one would block the test until it closed. It is
  // shown explicitly so that IsWindowVisible can later tell whether OK dismissed it.
  void Show(const char* name, DLGPROC proc) {
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), name, window_, proc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
  }
  std::string Field(int id) {
    char text[32] = {};
    GetDlgItemTextA(dialog_, id, text, sizeof text);
    return text;
  }
  // Sent rather than posted, so the dialog procedure has finished with the button when this
  // returns and the state can be checked at once.
  void Click(int id) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  HWND window_ = nullptr;
  HWND dialog_ = nullptr;
  InstanceState* state_ = nullptr;
};

TEST_F(Navigate, AbsolutePageFieldKeepsToThePagesAndOkGoesThere) {
  state_->currentPage = 17;
  Show("PAGEBOX", QDPAGE);
  EXPECT_EQ(Field(IDC_PAGE_FIELD), "17");
  // Setting the text makes the edit control notify its dialog at once, so the corrected number can
  // be read straight back: 9999 becomes the page count and 0 becomes 1.
  SetDlgItemTextA(dialog_, IDC_PAGE_FIELD, "9999");
  EXPECT_EQ(Field(IDC_PAGE_FIELD), "300");
  SetDlgItemTextA(dialog_, IDC_PAGE_FIELD, "0");
  EXPECT_EQ(Field(IDC_PAGE_FIELD), "1");
  // An empty field is left empty rather than corrected, so it is OK that has to complain, and the
  // dialog stays open for another try.
  SetDlgItemTextA(dialog_, IDC_PAGE_FIELD, "");
  Click(IDOK);
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  EXPECT_EQ(CapturedBoxes()[0].text, "Sorry, you must enter a page number.");
  EXPECT_EQ(CapturedBoxes()[0].caption, "Orrelin");
  EXPECT_TRUE(IsWindowVisible(dialog_));
  SetDlgItemTextA(dialog_, IDC_PAGE_FIELD, "42");
  Click(IDOK);
  EXPECT_EQ(state_->currentPage, 42);
  EXPECT_FALSE(IsWindowVisible(dialog_));
}

// A user types over the number the field opens with, and goes on typing at
// the end after the filter has put a number right.
TEST_F(Navigate, GoToFieldsOpenSelectedAndKeepTheCaretAtTheEnd) {
  // EM_REPLACESEL acts like typing: it replaces the selection, or inserts at the caret when
  // nothing is selected. SetDlgItemTextA would replace the whole text and hide where the caret
  // was.
  auto type = [&](int field, const char* text) {
    SendDlgItemMessageA(dialog_, field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
  };
  // Equal start and end mean a bare caret with nothing selected.
  auto caret = [&](int field) {
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(dialog_, field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  state_->currentPage = 17;
  Show("PAGEBOX", QDPAGE);
  // The field opens as "17" fully selected, so one digit leaves "5"; without the selection the old
  // digits would remain beside it.
  type(IDC_PAGE_FIELD, "5");
  EXPECT_EQ(Field(IDC_PAGE_FIELD), "5") << "the page shown at opening is replaced";
  type(IDC_PAGE_FIELD, "x");
  EXPECT_EQ(Field(IDC_PAGE_FIELD), "5");
  EXPECT_EQ(caret(IDC_PAGE_FIELD), std::make_pair(DWORD{1}, DWORD{1}));
  // Appended to "5" this makes 5000, which is cut to 300. The caret must then stand after the
  // third digit, not where the rewrite of the text would put it.
  type(IDC_PAGE_FIELD, "000");
  EXPECT_EQ(Field(IDC_PAGE_FIELD), "300");
  EXPECT_EQ(caret(IDC_PAGE_FIELD), std::make_pair(DWORD{3}, DWORD{3}));
  // Show overwrites dialog_ and TearDown destroys just the last one, so the first dialog is closed
  // here.
  DestroyWindow(dialog_);

  state_->currentPage = 213;
  Show("CHAPBOX", QDCHAPT);
  type(IDC_CHAP_PAGE, "7");
  EXPECT_EQ(Field(IDC_CHAP_PAGE), "7");
  // "7" followed by "99" reads 799, beyond the 90 pages from 211 to 300.
  type(IDC_CHAP_PAGE, "99");
  EXPECT_EQ(Field(IDC_CHAP_PAGE), "90") << "cut to the last chapter's 90 pages";
  EXPECT_EQ(caret(IDC_CHAP_PAGE), std::make_pair(DWORD{2}, DWORD{2}));
}

TEST_F(Navigate, ChapterDialogOpensOnTheCurrentChapterPage) {
  state_->currentPage = 213;  // chapter 5 starts at 210, numbered from 211: page 3
  Show("CHAPBOX", QDCHAPT);
  EXPECT_EQ(Field(IDC_CHAP_NAME), "FIVE");
  EXPECT_EQ(Field(IDC_CHAP_PAGE), "3");
  // List positions count from 0, so 4 is the fifth chapter.
  EXPECT_EQ(SendDlgItemMessageA(dialog_, IDC_CHAP_LIST, LB_GETCURSEL, 0, 0), 4);
  Click(IDOK);
  EXPECT_EQ(state_->currentPage, 213) << "OK returns to the same page";
}

TEST_F(Navigate, ChapterPagesAreCheckedAndCut) {
  Show("CHAPBOX", QDCHAPT);
  HWND list = GetDlgItem(dialog_, IDC_CHAP_LIST);
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  // LB_SETCURSEL does not notify the parent, so the selection change a user's click would cause is
  // sent by hand.
  SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CHAP_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Field(IDC_CHAP_NAME), "TWO");
  EXPECT_EQ(Field(IDC_CHAP_PAGE), "1");
  // Unlike the absolute page field, this one keeps a 0 as typed and leaves the refusal to OK.
  SetDlgItemTextA(dialog_, IDC_CHAP_PAGE, "0");
  Click(IDOK);
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  EXPECT_EQ(CapturedBoxes()[0].text, "Sorry, that page does not exist.");
  EXPECT_TRUE(IsWindowVisible(dialog_));
  SetDlgItemTextA(dialog_, IDC_CHAP_PAGE, "80");
  EXPECT_EQ(Field(IDC_CHAP_PAGE), "49") << "the field is cut to the chapter's 49 pages";
  Click(IDOK);
  // Chapter two is numbered from 61, so its page 49 is 61 + 49 - 1 = 109, the page before chapter
  // three starts at 110.
  EXPECT_EQ(state_->currentPage, 109);
}

TEST_F(Navigate, ChaptersWhoseLabelsShareAWordAreTakenByPosition) {
  GlobalLockPtr<ChapterRecord> table(state_->chapterTable);
  const char* labels[] = {"CH 1    ", "CH 2    ", "CH 3    ", "CH 4    ", "CH 5    "};
  for (int c = 0; c < 5; ++c) std::memcpy(table.get()[c].label, labels[c], 8);
  // The lock is given up before the dialog is created and starts working with the same table.
  table.unlock();
  Show("CHAPBOX", QDCHAPT);
  HWND list = GetDlgItem(dialog_, IDC_CHAP_LIST);
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_CHAP_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Field(IDC_CHAP_NAME), "CH 3");
  SetDlgItemTextA(dialog_, IDC_CHAP_PAGE, "4");
  Click(IDOK);
  EXPECT_EQ(state_->currentPage, 114) << "page 4 of the third chapter, numbered from 111";
}

TEST_F(Navigate, LabelsAndPartJumps) {
  char label[128];
  // Page 5 is the third page of a contents part that starts at 3. The call also moves the current
  // page, which SetUp left at 1, as the check after the label shows.
  PageLabel(5, 100, nullptr, label, sizeof label);
  EXPECT_STREQ(label, "Page 5 / TOC - Page 3");
  EXPECT_EQ(state_->currentPage, 5);
  SendMessageA(window_, WM_COMMAND, CMD_TOC, 0);
  EXPECT_EQ(state_->currentPage, 3);
  // The empty file name alone decides this label; the page passed in is the same as before.
  state_->documentFileName[0] = '\0';
  PageLabel(5, 100, nullptr, label, sizeof label);
  EXPECT_STREQ(label, "No Document");
}

TEST_F(Navigate, PagesFoundStepWithinTheCurrentLevel) {
  state_->documentSearch = new SearchState;
  // Pairs of page and level. Position 0 is page 12, so at level 1 there is a next page but no
  // previous one.
  state_->documentSearch->record.hits = {{12, 1}, {30, 0}, {44, 1}, {90, 1}};
  state_->documentSearch->record.currentLevel = 1;
  state_->documentSearch->record.chosenPosition = 0;
  PageFoundMenu(window_);
  EXPECT_TRUE(MenuItemEnabled(window_, CMD_NEXTFOUND));
  EXPECT_FALSE(MenuItemEnabled(window_, CMD_PREVFOUND));
  // Each step also updates the two menu items, so their states can be checked without calling
  // PageFoundMenu again.
  SendMessageA(window_, WM_COMMAND, CMD_NEXTFOUND, 0);
  EXPECT_EQ(state_->currentPage, 44) << "page 30 is of another level";
  SendMessageA(window_, WM_COMMAND, CMD_NEXTFOUND, 0);
  EXPECT_EQ(state_->currentPage, 90);
  EXPECT_FALSE(MenuItemEnabled(window_, CMD_NEXTFOUND)) << "Next Page Found is grayed on the last page found";
  EXPECT_TRUE(MenuItemEnabled(window_, CMD_PREVFOUND));
  SendMessageA(window_, WM_COMMAND, CMD_PREVFOUND, 0);
  EXPECT_EQ(state_->currentPage, 44);
}

}  // namespace
