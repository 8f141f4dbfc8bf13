// The help dialog and the information box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "res/resource.h"
#include "src/help.h"
#include "src/instance.h"
#include "src/library.h"
#include "src/shell.h"
#include "tests/src/harness.h"
#include "tests/src/masterfix.h"

namespace {

// Returns at most 4095 characters. A longer help text would be cut, and the line count taken from
// it would come out too low.
std::string Text(HWND dialog, int id) {
  char text[4096] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The help dialog, modeless, opened at `topic`.
HWND ShowHelp(int topic) {
  // The dialog takes its topic from the instance and not from a parameter, so this must be set
  // before it is created.
  Instance().helpTopic = static_cast<int16_t>(topic);
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "HELPBOX", nullptr, QDHELP, 0);
  if (dialog) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// The logo's control holds the whole bitmap inside the box, and every other
// control lies below it.
void ExpectLogoShownWhole(HWND dialog, int id, const char* bitmapName) {
  // Compares the bitmap's real size with the part of the control that can be seen, so the check
  // still holds when the logo or the dialog template changes.
  BITMAP bitmap{};
  HBITMAP handle = LoadBitmapA(GetModuleHandleA(nullptr), bitmapName);
  GetObjectA(handle, sizeof bitmap, &bitmap);
  // GetObject has copied the dimensions, so the bitmap itself is no longer needed.
  DeleteObject(handle);
  RECT client, logo;
  GetClientRect(dialog, &client);
  HWND control = GetDlgItem(dialog, id);
  GetWindowRect(control, &logo);
  // A RECT is two points in a row, which lets one call turn both corners from screen into dialog
  // coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&logo), 2);
  RECT shown;
  // Only the part inside the client area counts: a control 200 wide that starts at -10 shows 190.
  IntersectRect(&shown, &logo, &client);
  EXPECT_GE(shown.right - shown.left, bitmap.bmWidth);
  EXPECT_GE(shown.bottom - shown.top, bitmap.bmHeight);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (child == control) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // The bottom of a rectangle is exclusive, so a control that starts exactly there touches the
    // logo without covering it.
    EXPECT_GE(r.top, logo.bottom) << GetDlgCtrlID(child);
    EXPECT_LE(r.bottom, client.bottom) << GetDlgCtrlID(child);
  }
}

TEST(Help, ListsTheTenTopicsAndFollowsTheChoice) {
  HWND dialog = ShowHelp(2);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, IDC_HELP_TOPICS);
  const char* names[] = {"Introduction",          "Opening Documents",      "Global Search By Keyword",
                         "Global Search Limits",  "Global Search By Number", "Printing Documents",
                         "Page Navigation",       "Document Search",         "Document Search Limits",
                         "Marks"};
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 10);
  for (int i = 0; i < 10; ++i) {
    char name[100] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    EXPECT_STREQ(name, names[i]);
  }
  // Topics count from 1 and list rows from 0, so topic 2 is row 1, and row 9 below is topic 10.
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text.
  EXPECT_EQ(Text(dialog, IDC_HELP_TEXT).rfind("OPENING DOCUMENTS\r\n", 0), 0u);

  SendMessageA(list, LB_SETCURSEL, 9, 0);
  // LB_SETCURSEL moves the selection without notifying the parent, so the test sends the
  // notification a user's choice would cause.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HELP_TOPICS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(Instance().helpTopic, 10) << "File > Help reopens the topic shown last";
  EXPECT_EQ(Text(dialog, IDC_HELP_TEXT).rfind("MARKS\r\n", 0), 0u);

  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(IsWindowVisible(dialog)) << "Escape leaves the dialog open";
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  // This is false for a hidden window and for a destroyed one, so it holds whichever way the
  // dialog closes.
  EXPECT_FALSE(IsWindowVisible(dialog));
  DestroyWindow(dialog);
}

TEST(Help, EveryTopicHasATextOfShortLines) {
  for (int topic = 1; topic <= 10; ++topic) {
    SCOPED_TRACE(topic);
    // The topic number is also the id of the resource, so a gap in the numbering from 1 to 10
    // shows up here.
    HRSRC found = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(topic), "HELP");
    ASSERT_NE(found, nullptr);
    DWORD size = SizeofResource(GetModuleHandleA(nullptr), found);
    const char* data = static_cast<const char*>(LockResource(LoadResource(GetModuleHandleA(nullptr), found)));
    ASSERT_GT(size, 100u);
    EXPECT_EQ(data[size - 1], '\0');
    // The length is bounded by the resource size, and the closing zero is left out of the text.
    std::string text(data, strnlen(data, size));
    size_t start = 0;
    // Each turn takes one line without its CR LF. In a text that starts with MARKS, the first end
    // is 5 and the next line starts at 7. The last line needs its CR LF too, or the search fails.
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << "lines end with CR LF";
      EXPECT_LE(end - start, 60u);
      start = end + 2;
    }
  }
}

// Every topic name fits the topic list, and the text box breaks no line of
// a help text on its own: it shows exactly the lines the text has.
TEST(Help, TopicNamesAndTextLinesFitTheirControls) {
  HWND dialog = ShowHelp(1);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, IDC_HELP_TOPICS);
  RECT listClient;
  GetClientRect(list, &listClient);
  HDC dc = GetDC(list);
  // A fresh device context has the system font, so the names would be measured with the wrong
  // widths without the list's own font.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
  for (int i = 0; i < 10; ++i) {
    char name[100] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    SIZE extent{};
    GetTextExtentPoint32A(dc, name, static_cast<int>(std::strlen(name)), &extent);
    // A list box draws its items two pixels in from the left.
    EXPECT_LE(extent.cx + 4, listClient.right) << name;
  }
  // The list's font must not stay selected in a device context that is given back.
  SelectObject(dc, old);
  ReleaseDC(list, dc);

  HWND edit = GetDlgItem(dialog, IDC_HELP_TEXT);
  for (int topic = 1; topic <= 10; ++topic) {
    SCOPED_TRACE(topic);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(topic - 1), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_HELP_TOPICS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    std::string text = Text(dialog, IDC_HELP_TEXT);
    // Starts at 1 because an edit control also counts the line after the last break: two lines
    // that each end in CR LF give 3. A line wrapped by the control would raise its count above
    // this one.
    LRESULT hardLines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++hardLines;
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), hardLines);
  }
  DestroyWindow(dialog);
}

TEST(Information, ShowsTheDocumentAndItsLibrary) {
  // Eight characters, two of them slashes, and the closing zero.
  char date[9];
  FormatCreationDate("930415", date);
  EXPECT_STREQ(date, "93/04/15");

  // Made before the start, so that a dialog shown while the instance starts is answered as well.
  DialogCloser closer;
  HWND window = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  ASSERT_NE(window, nullptr);
  std::string dir = TempDirectory();
  auto master = MasterFixture::WithDocuments(2).bytes();
  WriteBytes(dir + "CDMASTER.QDI", master.data(), master.size());
  std::string temp = TempDirectory();
  _putenv_s("TEMP", temp.c_str());
  std::strcpy(Instance().libraryDirectory, dir.c_str());
  std::strcpy(Instance().dialogDirectory, dir.c_str());
  ASSERT_NE(LibraryOpen(0, nullptr), nullptr);
  // No document is opened here; the title is put straight into the window's state for the box to
  // show.
  std::strcpy(InstanceStateOf(window)->documentTitle, "Valve Overhaul");

  HWND info = CreateDialogParamA(GetModuleHandleA(nullptr), "INFOBOX", window, NAT_DOCINFO, 0);
  ASSERT_NE(info, nullptr);
  ShowWindow(info, SW_SHOW);
  EXPECT_EQ(Text(info, IDC_INFO_MARKS), "Marks File Name: DEMOVOLUME01");
  EXPECT_EQ(Text(info, IDC_INFO_VERSION), "Library Version: 1.3");
  EXPECT_EQ(Text(info, IDC_INFO_CREATED), "Created 93/04/15");
  EXPECT_EQ(Text(info, IDC_INFO_TITLE), "Valve Overhaul");
  ExpectLogoShownWhole(info, IDC_INFO_LOGO, "ORRELINLOGO");
  // The box holds the mouse capture, so clicks outside it arrive too. The click at -50, -50 stands
  // for one above and to the left of it.
  EXPECT_EQ(GetCapture(), info);
  SendMessageA(info, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-50, -50));
  EXPECT_FALSE(IsWindowVisible(info)) << "a click anywhere closes it";
  // Capture that was kept would hold mouse input back from the main window.
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(info);

  // Shown as the File menu shows it, the box closes on a key wherever the
  // focus is, and on a click on the main window under it.
  SetWindowPos(window, nullptr, 0, 0, 640, 480, SWP_NOZORDER);
  RECT main;
  GetWindowRect(window, &main);
  for (const UserInput& input : {UserInput{WM_KEYDOWN, 'Q', {}},
                                 UserInput{WM_LBUTTONDOWN, MK_LBUTTON, {main.right - 20, main.bottom - 20}}}) {
    SCOPED_TRACE(input.message);
    // Stands in for the outer closer during this turn, so the dialog gets this input and not the
    // default space key.
    DialogCloser user(input);
    InfoShow(window);
    EXPECT_EQ(user.dialogsSeen(), 1);
    // The watchdog also closes the box, so one dialog seen does not prove that the input worked.
    EXPECT_FALSE(user.timedOut());
  }
  SendMessageA(window, WM_CLOSE, 0, 0);
  // Empties this thread's queue, a quit message included, so nothing is left over for a later
  // test's message loop.
  PumpPending();
  InstanceEnd();
}

}  // namespace
