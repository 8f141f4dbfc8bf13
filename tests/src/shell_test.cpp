// The main window: its menu, commands, accelerators, cursors and the About
// box, driven on the test's own thread as a user's actions would.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "src/help.h"
#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "tests/src/harness.h"

namespace {

// A named way of dismissing a dialog; DialogCloser delivers the input.
struct InputCase {
  const char* name;
  UserInput input;
};

// Starts a real instance for each test and drives it by window messages. No document is open at
// first; tests that need one imitate its menu state with OpenDocumentMenus.
class MainWindow : public testing::Test {
protected:
  void SetUp() override {
    ClearCapturedBoxes();
    // Created ahead of InstanceStart because the About box appears during that call and needs
    // someone to close it.
    DialogCloser closer;
    window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(closer.dialogsSeen(), 1) << "the About box shows at start";
    EXPECT_FALSE(closer.timedOut());
    state_ = InstanceStateOf(window_);
    ASSERT_NE(state_, nullptr);
    PumpPending();
  }
  void TearDown() override {
    // The quit test closes the window itself and sets window_ to null, so the close is skipped for
    // it.
    if (window_) {
      SendMessageA(window_, WM_CLOSE, 0, 0);
      PumpPending();
    }
    InstanceEnd();
  }
  void Command(UINT id) { SendMessageA(window_, WM_COMMAND, id, 0); }
  // Posted, not sent: accelerators are translated from messages taken off the queue, so a sent key
  // would bypass them. The key-up value sets bits 30 and 31, the previous-state and release flags,
  // with a repeat count of 1.
  void PostKey(UINT key) {
    PostMessageA(window_, WM_KEYDOWN, key, 1);
    PostMessageA(window_, WM_KEYUP, key, 0xC0000001);
    PumpPending();
  }
  bool Enabled(UINT id) { return MenuItemEnabled(window_, id); }
  // Puts the menu in its document-open state, as opening a document does.
  void OpenDocumentMenus() {
    state_->zoomPercent = 100;
    state_->partRanges[part::kPreface] = 1;
    state_->partRanges[part::kContents] = 3;
    // Page 0 marks a part the document lacks, so its jump command stays gray.
    // documentSearchAvailable is not touched here, so a test that wants Document Search sets it
    // before calling.
    state_->partRanges[part::kGlossary] = 0;
    state_->chapterCount = 2;
    MenuSetDocumentOpen(window_, *state_, false);
  }

  HWND window_ = nullptr;
  InstanceState* state_ = nullptr;
};

TEST_F(MainWindow, StartsWithCaptionStateAndNoDocumentMenu) {
  char caption[64] = {};
  GetWindowTextA(window_, caption, sizeof caption);
  EXPECT_STREQ(caption, "BRISEL VORLAN 1.5.5.MSW30");
  // -1 stands for no document, library or selection, since 0 is a usable number.
  EXPECT_EQ(state_->documentNumber, -1);
  EXPECT_EQ(state_->librarySlot, -1);
  EXPECT_EQ(state_->mainWindow, window_);
  EXPECT_EQ(state_->markSelection[0], -1);
  EXPECT_GT(state_->pageHeight, 0);
  // The page has letter proportions, computed in whole numbers: a height of 1100 gives 100 * 8 +
  // 100 / 2 = 850. The division by 11 comes first, so the check has to round the same way.
  EXPECT_EQ(state_->pageHeight / 11 * 8 + state_->pageHeight / 11 / 2, state_->pageWidth);

  HMENU menu = GetMenu(window_);
  ASSERT_NE(menu, nullptr);
  const char* popups[] = {"&File ", "&Edit ", "&Page ", "&Search", "&Mark "};
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  for (int i = 0; i < 5; ++i) {
    char text[32] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, popups[i]);
  }
  for (UINT id : {CMD_OPEN, CMD_HELP, CMD_QUIT}) EXPECT_TRUE(Enabled(id)) << id;
  for (UINT id : {CMD_PREVDOC, CMD_NEXTDOC, CMD_INFO, CMD_PRINT, CMD_COPY, CMD_PREFACE, CMD_TOC,
                  CMD_CHAPPAGE, CMD_ABSPAGE, CMD_APPENDIX, CMD_INDEX, CMD_GLOSSARY, CMD_ZOOMIN,
                  CMD_ZOOMOUT, CMD_NORMAL, CMD_MICROFILM, CMD_DOCSEARCH, CMD_PREVFOUND, CMD_NEXTFOUND,
                  CMD_ANNOTATE, CMD_ADDBOOKMARK, CMD_DELBOOKMARK, CMD_MARKS})
    EXPECT_FALSE(Enabled(id)) << id;

  // FALSE fetches the window's own system menu; TRUE would reset it to the default and lose the
  // added About item.
  HMENU system = GetSystemMenu(window_, FALSE);
  char about[32] = {};
  GetMenuStringA(system, CMD_ABOUT, about, sizeof about, MF_BYCOMMAND);
  EXPECT_STREQ(about, "About...");
}

TEST_F(MainWindow, DocumentOpenEnablesByPartsAndChapters) {
  OpenDocumentMenus();
  for (UINT id : {CMD_INFO, CMD_PRINT, CMD_NORMAL, CMD_MICROFILM, CMD_ZOOMIN, CMD_ZOOMOUT, CMD_ABSPAGE, CMD_PREFACE,
                  CMD_TOC, CMD_CHAPPAGE})
    EXPECT_TRUE(Enabled(id)) << id;
  for (UINT id : {CMD_GLOSSARY, CMD_APPENDIX, CMD_INDEX, CMD_COPY, CMD_DOCSEARCH, CMD_NEXTFOUND})
    EXPECT_FALSE(Enabled(id)) << id;
}

// Every command has its dialog or engine; Marks... follows the document's
// marks (none here) and Document Search its keyword index.
TEST_F(MainWindow, EveryCommandIsBuiltAndMarksFollowsTheMarks) {
  // Has to be set before the menus are opened, because MenuSetDocumentOpen reads the state at that
  // moment.
  state_->documentSearchAvailable = 1;
  OpenDocumentMenus();
  EXPECT_TRUE(Enabled(CMD_DOCSEARCH)) << "a document with a keyword index can be searched";
  for (UINT id : {CMD_OPEN, CMD_PRINT, CMD_COPY, CMD_ANNOTATE, CMD_ADDBOOKMARK, CMD_DELBOOKMARK, CMD_MARKS})
    EXPECT_TRUE(CommandReady(id)) << id;
  EXPECT_FALSE(Enabled(CMD_MARKS)) << "a document without marks";
  MenuItemSet(window_, CMD_MARKS, true);
  EXPECT_TRUE(Enabled(CMD_MARKS));
  EXPECT_TRUE(Enabled(CMD_INFO));
}

TEST_F(MainWindow, ZoomCommandsStepAndSetTheirItems) {
  OpenDocumentMenus();
  struct Case {
    const char* name;
    int start;
    UINT command;
    int percent;
    bool in, out;
  };
  // The steps stop at the limits: 390 goes to 400, not 415, and 30 goes to 25, not 5. At a limit
  // the item leading further is grayed, while the other one stays usable.
  const Case cases[] = {
      {"zoom in from 390", 390, CMD_ZOOMIN, 400, false, true},
      {"zoom out from 30", 30, CMD_ZOOMOUT, 25, true, false},
      {"normal", 250, CMD_NORMAL, 100, true, true},
      {"microfilm", 250, CMD_MICROFILM, 25, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_->zoomPercent = static_cast<int16_t>(c.start);
    Command(c.command);
    EXPECT_EQ(state_->zoomPercent, c.percent);
    EXPECT_EQ(Enabled(CMD_ZOOMIN), c.in);
    EXPECT_EQ(Enabled(CMD_ZOOMOUT), c.out);
  }
  // From 25 one step gives 50, which is off the lower limit, so both items must be enabled again.
  Command(CMD_MICROFILM);
  Command(CMD_ZOOMIN);
  EXPECT_EQ(state_->zoomPercent, 50);
  EXPECT_TRUE(Enabled(CMD_ZOOMIN));
  EXPECT_TRUE(Enabled(CMD_ZOOMOUT));
}

TEST_F(MainWindow, AcceleratorsOfGrayedItemsAreIgnored) {
  state_->zoomPercent = 100;
  // F3 is Zoom In and F4 is Zoom Out. The percentage is set to 100 beforehand so that an unwanted
  // step would show.
  PostKey(VK_F3);
  EXPECT_EQ(state_->zoomPercent, 100) << "Zoom In is grayed without a document";
  OpenDocumentMenus();
  PostKey(VK_F3);
  EXPECT_EQ(state_->zoomPercent, 125);
  PostKey(VK_F4);
  PostKey(VK_F4);
  // From 125, two steps of 25 down.
  EXPECT_EQ(state_->zoomPercent, 75);
}

TEST_F(MainWindow, CursorFollowsLeftEdgeAndMouseButton) {
  // LoadCursorA returns the same handle for a cursor that is already loaded, so handles can be
  // compared with GetCursor.
  HCURSOR hand = LoadCursorA(GetModuleHandleA(nullptr), "PNTLEFTCUR");
  HCURSOR cross = LoadCursorA(GetModuleHandleA(nullptr), "HAIRCROSSCUR");
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(cross, nullptr);
  SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(16, 40));
  EXPECT_EQ(GetCursor(), hand);
  // x = 16 is the last position that counts as the left edge; 17 already shows the arrow.
  SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(17, 40));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 40));
  // x = 5 lies in the left edge, yet the cross must win while the button is down.
  SendMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 40));
  EXPECT_EQ(GetCursor(), cross);
  // The button is released over the caption, outside the client area, where no ordinary button-up
  // message arrives. The selection has to end there too.
  SendMessageA(window_, WM_NCLBUTTONUP, HTCAPTION, 0);
  SendMessageA(window_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 40));
  EXPECT_EQ(GetCursor(), hand);
  EXPECT_FALSE(Enabled(CMD_COPY)) << "no selection to copy";
}

TEST_F(MainWindow, OpenIsRefusedWhileAnotherInstanceHoldsTheOpenBox) {
  bool lockFailed = false;
  // The test takes the claim itself to play the other instance, and keeps it until OpenBoxRelease
  // below.
  ASSERT_TRUE(OpenBoxClaim(lockFailed));
  // Static so that the callbacks can count in it without capturing anything; it is reset because a
  // static keeps its value when the test is repeated.
  static int shown;
  shown = 0;
  SetDocumentBox([](HWND) { ++shown; });
  ClearCapturedBoxes();
  Command(CMD_OPEN);
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Sorry, another instance is using the open box.");
  EXPECT_EQ(boxes[0].caption, "Orrelin");
  EXPECT_TRUE(boxes[0].flags & MB_SYSTEMMODAL);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(OpenBoxInUse()) << "the other instance still holds it";
  // The refusal must leave the busy count balanced.
  EXPECT_EQ(BusyNesting(), 0);

  OpenBoxRelease();
  SetDocumentBox([](HWND) {
    ++shown;
    // Checked from inside the box: the claim is held while it is open and is given up once the
    // command returns.
    EXPECT_TRUE(OpenBoxInUse());
  });
  Command(CMD_OPEN);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(OpenBoxInUse());
  // Removes the test's callback, which would otherwise still be called by later tests.
  SetDocumentBox(nullptr);
}

TEST_F(MainWindow, QuitReleasesAndEndsTheLoop) {
  int before = InstanceCount(window_);
  Command(CMD_QUIT);
  EXPECT_EQ(InstanceCount(window_), before - 1);
  // PumpPending returns false once it meets the quit message.
  EXPECT_FALSE(PumpPending()) << "Quit posts the quit message";
  InstanceEnd();
  // Keeps TearDown from sending a close to a window that no longer exists.
  window_ = nullptr;
}

// Each of a user's ways to dismiss it closes the About box, delivered where
// the system delivers them.
TEST_F(MainWindow, AboutBoxClosesOnAnyKeyOrClick) {
  // The fixed size and place leave room for one click point inside the window's lower right corner
  // and one beyond it, both in screen coordinates.
  SetWindowPos(window_, nullptr, 0, 0, 640, 480, SWP_NOZORDER);
  RECT main;
  GetWindowRect(window_, &main);
  const InputCase cases[] = {
      {"key", {WM_KEYDOWN, 'X', {}}},
      {"alt key", {WM_SYSKEYDOWN, 'F', {}}},
      {"click on the main window", {WM_LBUTTONDOWN, MK_LBUTTON, {main.right - 20, main.bottom - 20}}},
      {"click beside every window", {WM_LBUTTONDOWN, MK_LBUTTON, {main.right + 20, main.bottom + 20}}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set up before the command, because the box runs inside SendMessageA, which returns only
    // after the box has closed.
    DialogCloser closer(c.input);
    SendMessageA(window_, WM_SYSCOMMAND, CMD_ABOUT, 0);
    EXPECT_EQ(closer.dialogsSeen(), 1);
    EXPECT_FALSE(closer.timedOut());
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is released";
  }
}

// An error box belongs to the dialog the user is working in, or to the main
// window when there is none.
TEST_F(MainWindow, ErrorBoxesBelongToTheActiveDialog) {
  ClearCapturedBoxes();
  ReportError(ERR_READ, 1, "src\\test");
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "HELPBOX", window_, QDHELP, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  // The owner is chosen by which dialog is active, so this must come before the two errors
  // expected to belong to it.
  SetActiveWindow(dialog);
  ReportError(ERR_READ, 2, "src\\test");
  ShowErrorText("Sorry.");
  DestroyWindow(dialog);
  // With the dialog gone the owner must fall back to the main window, not to the stale handle.
  ReportError(ERR_READ, 3, "src\\test");
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].owner, window_);
  EXPECT_EQ(boxes[1].owner, dialog);
  EXPECT_EQ(boxes[2].owner, dialog);
  EXPECT_EQ(boxes[3].owner, window_);
}

// With the system's own boxes: an error reported from a modal dialog leaves
// that dialog active and the main window disabled once the box is closed.
TEST_F(MainWindow, ModalDialogKeepsTheInputAfterAnErrorBox) {
  struct Seen {
    HWND main, dialog, activeAfter;
    BOOL mainEnabledAfter;
  };
  static Seen seen;
  // The starting values are the opposite of what is expected, so a callback that never ran cannot
  // pass the checks.
  seen = {window_, nullptr, nullptr, TRUE};
  RealMessageBoxes real("BRISEL VORLAN 1.5.5.MSW30");
  // Runs inside the dialog's own modal loop, as a failure of one of its
  // commands would.
  SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
    // Stopped first, because the error box runs a message loop of its own in which the timer would
    // fire again.
    KillTimer(nullptr, id);
    seen.dialog = GetActiveWindow();
    ReportError(ERR_READ, 1, "src\\test");
    seen.activeAfter = GetActiveWindow();
    seen.mainEnabledAfter = IsWindowEnabled(seen.main);
    // Lets HelpShow return; without it the test would wait in the dialog.
    EndDialog(seen.dialog, 1);
  });
  HelpShow(window_, 1);
  ASSERT_EQ(real.shown().size(), 1u);
  ASSERT_NE(seen.dialog, window_);
  EXPECT_EQ(real.shown()[0].owner, seen.dialog);
  EXPECT_EQ(seen.activeAfter, seen.dialog);
  EXPECT_FALSE(seen.mainEnabledAfter);
  EXPECT_TRUE(IsWindowEnabled(window_)) << "the dialog gives the main window back when it closes";
}

TEST_F(MainWindow, MessageBoxesAreCentredOverTheirOwner) {
  // Placed off the screen's origin, so that a box centred on the screen is less likely to pass for
  // one centred on the window.
  SetWindowPos(window_, nullptr, 40, 30, 640, 480, SWP_NOZORDER);
  // A plain box, and an error box, which is system-modal.
  for (UINT flags : {UINT{MB_OK}, UINT{MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL}}) {
    SCOPED_TRACE(flags);
    RealMessageBoxes real("Centred");
    QdMessageBox(window_, "Over the window.", "Centred", flags);
    ASSERT_EQ(real.shown().size(), 1u);
    const RECT& box = real.shown()[0].rect;
    RECT main;
    GetWindowRect(window_, &main);
    // Halving odd sums drops a fraction, so the centres may differ by one pixel.
    EXPECT_NEAR((box.left + box.right) / 2, (main.left + main.right) / 2, 1);
    EXPECT_NEAR((box.top + box.bottom) / 2, (main.top + main.bottom) / 2, 1);
  }
}

}  // namespace
