// Opening a document written by the library builder: the state, the menu,
// the page view and the first page drawn; openings that fail, and pages
// that cannot be drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cgmint/cgmapi.h"
#include "cgmint/cgmerr.h"
#include "res/resource.h"
#include "src/document.h"
#include "src/library.h"
#include "src/shared.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "tests/src/harness.h"
#include "view/view.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/manifest.h"

namespace {

// Builds two documents, PUMP0 and PUMP1, each with a contents part and three chapters. The
// returned path ends in a backslash because callers append file names to it directly.
std::string BuildLibraryWithChapters() {
  Manifest m;
  m.volumeLabel = "OPENDOC";
  m.date = "961120";
  m.version = "1.3";
  m.functions = {"Maintenance"};
  m.types = {"Manual"};
  for (int k = 0; k < 2; ++k) {
    DocumentSpec d;
    d.number = "PN-" + std::to_string(200 + k);
    d.numberColumn = "rev A";
    d.title = "Pump manual " + std::to_string(k);
    d.function = "Maintenance";
    d.type = "Manual";
    d.file = "PUMP" + std::to_string(k);
    d.date1 = d.date2 = "961120";
    d.version = "1";
    Content c;
    c.title = d.title;
    c.contents = true;
    for (int chapter = 0; chapter < 3; ++chapter)
      c.chapters.push_back(Chapter{"", "Chapter " + std::to_string(chapter + 1), false,
                                   {Section{"Scope", {"Pumps and valves."}, "gears", {}}}});
    d.content = c;
    m.documents.push_back(d);
  }
  std::string dir = TempDirectory() + "lib";
  BuildOptions options;
  options.afmDir = "Z:\\usr\\share\\fonts\\type1\\urw-base35";
  EXPECT_EQ(BuildLibrary(m, dir, options), "");
  return dir + "\\";
}

TEST(Document, OpensIntoTheWindowWithItsPagesDrawn) {
  DialogCloser closer;
  HWND window = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  ASSERT_NE(window, nullptr);
  MoveWindow(window, 0, 0, 800, 700, TRUE);
  std::string temp = TempDirectory();
  _putenv_s("TEMP", temp.c_str());
  std::string library = BuildLibraryWithChapters();
  // Both directories must be in place before LibraryOpen, which gets no path from this call.
  std::strcpy(Instance().libraryDirectory, library.c_str());
  std::strcpy(Instance().dialogDirectory, library.c_str());
  ASSERT_NE(LibraryOpen(0, nullptr), nullptr);
  // Boxes raised during the set-up are dropped, so that the loop after DocumentOpen reports only
  // those the opening caused.
  ClearCapturedBoxes();

  ASSERT_EQ(DocumentOpen(window, 1, Instance().masterFile), 1);
  for (auto& box : CapturedBoxes()) ADD_FAILURE() << box.text;
  InstanceState* state = InstanceStateOf(window);
  EXPECT_EQ(state->documentNumber, 1);
  EXPECT_STREQ(state->documentTitle, "Pump manual 1");
  EXPECT_GT(state->pageCount, 3);
  EXPECT_EQ(state->chapterCount, 3);
  EXPECT_NE(state->partRanges[part::kContents], 0);
  EXPECT_EQ(state->currentPage, state->partRanges[part::kContents]) << "a document opens at its contents";
  EXPECT_NE(state->pageView, nullptr);
  EXPECT_NE(state->interpreter, nullptr);
  char caption[128] = {};
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Pump manual 1");
  EXPECT_TRUE(MenuItemEnabled(window, CMD_INFO));
  EXPECT_TRUE(MenuItemEnabled(window, CMD_CHAPPAGE));
  // Indexes count from 0 and the library holds two documents, so index 1 has a previous document
  // but no next one.
  EXPECT_TRUE(MenuItemEnabled(window, CMD_PREVDOC));
  EXPECT_FALSE(MenuItemEnabled(window, CMD_NEXTDOC)) << "the last document has no next";

  // The document's interpreter context draws its pages: the contents page
  // drawn through the interpreter into a bitmap holds the dark pixels of
  // its rules. (Text is drawn once the text module exists.)
  PumpPending();
  {
    auto* context = static_cast<CgmApiContext*>(state->interpreter);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 700, 900);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 700, 900, WHITENESS);
    // The six cache slots start out null. The same array and count go to the scale, draw and flush
    // calls, which have to agree on them.
    HGLOBAL cache[6] = {};
    RECT clip{0, 0, 700, 900};
    EXPECT_EQ(cgm_SetScale(context, 6, cache, 0, 0, 612, 792, 65536), 0);
    EXPECT_NE(cgm_DrawPicture(state->currentPage, 6, cache, context, memory, &clip, 612, 792, nullptr, 0, 0), nullptr);
    // Looks at every third pixel both ways, 234 by 300 samples, and counts those whose red value
    // is below 80. The low bar of 20 asks only that something dark was drawn, not for an exact
    // picture.
    int dark = 0;
    for (int y = 0; y < 900; y += 3)
      for (int x = 0; x < 700; x += 3)
        if (GetRValue(GetPixel(memory, x, y)) < 80) ++dark;
    EXPECT_GT(dark, 20);
    cgm_FlushCache(6, cache, context);
    // The old bitmap goes back into the memory DC first, since GDI does not delete a bitmap that
    // is still selected into a DC.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
  }

  // Previous Doc opens document 0 in the same window.
  SendMessageA(window, WM_COMMAND, CMD_PREVDOC, 0);
  EXPECT_EQ(state->documentNumber, 0);
  EXPECT_STREQ(state->documentTitle, "Pump manual 0");

  SendMessageA(window, WM_CLOSE, 0, 0);
  PumpPending();
  InstanceEnd();
}

// Turns the BEGIN PICTURE BODY of every picture after the first into a
// BEGIN PICTURE: a picture delimiter out of place, met when the picture is
// drawn (the first stays whole, so the file still opens).
void MisplaceDelimiters(const std::string& pageFile) {
  std::string bytes = ReadAll(pageFile);
  // Joins two bytes with the high one first. The casts to uint8_t keep a byte of 0x80 or more from
  // being sign-extended and spilling into the upper bits.
  auto word = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) << 8 | static_cast<uint8_t>(bytes[at + 1]));
  };
  int bodies = 0;
  // Steps from element to element of the binary CGM. A header word holds the class in its top 4
  // bits, the element id in the next 7 and the parameter length in the low 5. The walk must follow
  // the lengths, because a plain byte search could hit the same pattern inside parameter data.
  for (size_t at = 0; at + 2 <= bytes.size();) {
    const size_t header = at;
    const uint16_t w = word(at);
    at += 2;
    size_t length = w & 31;
    bool more = false;
    do {
      // A length of 31 marks the long form: partition words follow, each with 15 bits of length
      // and a top bit that says another partition comes. In the short form more stays false, so
      // the loop runs once.
      if ((w & 31) == 31) {
        const uint16_t partition = word(at);
        at += 2;
        length = partition & 0x7FFF;
        more = partition & 0x8000;
      }
      // Data is padded to an even size, so 5 bytes of parameters move the position by 6.
      at += length + length % 2;
    } while (more);
    // Class 0 with id 4 is BEGIN PICTURE BODY. The counter comes last in the condition, so it
    // rises only for such elements, and the first one found is left alone.
    if (w >> 12 == 0 && ((w >> 5) & 0x7F) == 4 && ++bodies > 1) {
      // The new header 0x0060 is class 0, id 3, length 0. Only the two header bytes change, so the
      // file keeps its size and later elements keep their offsets.
      bytes[header] = 0x00;
      bytes[header + 1] = 0x60;
    }
  }
  // At least three bodies means at least two were changed. A failed ASSERT returns from this
  // helper only, before the file is written; the calling test goes on.
  ASSERT_GT(bodies, 2);
  WriteBytes(pageFile, bytes.data(), bytes.size());
}

// Writes over part of a file that the viewer holds open.
void Patch(const std::string& path, uint32_t offset, const void* data, size_t size) {
  // Sharing both reads and writes lets this handle exist beside one that is already open.
  // OPEN_EXISTING neither creates nor truncates, so the bytes around the patch stay as they were.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN);
  DWORD written = 0;
  WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
}

// Starts each test with a fresh instance and an open library but no document shown. Tests open
// documents by index through Open and compare what the window's state then holds.
class Opening : public testing::Test {
protected:
  void SetUp() override {
    DialogCloser closer;
    window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    ASSERT_NE(window_, nullptr);
    MoveWindow(window_, 0, 0, 800, 700, TRUE);
    std::string temp = TempDirectory();
    _putenv_s("TEMP", temp.c_str());
    library_ = BuildLibraryWithChapters();
    std::strcpy(Instance().libraryDirectory, library_.c_str());
    std::strcpy(Instance().dialogDirectory, library_.c_str());
    ASSERT_NE(LibraryOpen(0, nullptr), nullptr);
    state_ = InstanceStateOf(window_);
    CgmSetAlertRoutine([](HWND) {});
    ClearCapturedBoxes();
  }
  void TearDown() override {
    // The latched error is reached without a context, so it is not tied to one document and is
    // cleared here before it can carry over into the next test.
    cgm::clearLatchedError();
    CgmSetAlertRoutine(nullptr);
    SendMessageA(window_, WM_CLOSE, 0, 0);
    PumpPending();
    InstanceEnd();
  }
  int Open(int index) { return DocumentOpen(window_, index, Instance().masterFile); }
  std::string Caption() {
    char caption[128] = {};
    GetWindowTextA(window_, caption, sizeof caption);
    return caption;
  }

  HWND window_ = nullptr;
  InstanceState* state_ = nullptr;
  std::string library_;
};

TEST_F(Opening, ADamagedPageFileStopsOnlyItsOwnDocument) {
  MisplaceDelimiters(library_ + "pump0.cgm");
  ASSERT_EQ(Open(0), 1);
  // UpdateWindow paints before it returns, so the drawing error is latched by the time the next
  // line looks for it.
  UpdateWindow(window_);
  ASSERT_NE(cgm::latchedError(), 0) << "drawing the damaged page latched the interpreter's error";

  // The pages that cannot be drawn show empty while the user scrolls over
  // them, not the pixels that were there before.
  RECT client;
  GetClientRect(window_, &client);
  const int bottom = client.bottom - 15;
  {
    HDC dc = GetDC(window_);
    // Black stands for stale pixels: whatever the scroll does not clear or redraw remains visible
    // as black.
    PatBlt(dc, 0, 0, client.right - 15, bottom, BLACKNESS);
    ReleaseDC(window_, dc);
  }
  SendMessageA(window_, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
               reinterpret_cast<LPARAM>(GetDlgItem(window_, kViewVerticalBarId)));
  // Samples six rows in the strip just above the bottom edge, every 40 pixels across. A client
  // area 800 wide would give 18 columns and 108 samples, of which fewer than 10 may be black.
  int black = 0, samples = 0;
  {
    HDC dc = GetDC(window_);
    for (int y = bottom - 20; y < bottom - 2; y += 3)
      for (int x = 40; x < client.right - 40; x += 40, ++samples)
        if (GetPixel(dc, x, y) == RGB(0, 0, 0)) ++black;
    ReleaseDC(window_, dc);
  }
  EXPECT_LT(black, samples / 10) << "the strip the scroll uncovered was cleared";

  // The next document opens and draws.
  ASSERT_EQ(Open(1), 1);
  // The boxes were last cleared in SetUp, so this also fails on any box raised while the damaged
  // document was opened or drawn.
  for (auto& box : CapturedBoxes()) ADD_FAILURE() << box.text;
  EXPECT_NE(state_->pageView, nullptr);
  ASSERT_NE(state_->interpreter, nullptr);
  auto* context = static_cast<CgmApiContext*>(state_->interpreter);
  HDC screen = GetDC(window_);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 700, 900);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HGLOBAL cache[6] = {};
  RECT clip{0, 0, 700, 900};
  EXPECT_EQ(cgm_SetScale(context, 6, cache, 0, 0, 612, 792, 65536), 0);
  // A picture drawn straight through the new context shows that the error left by the first
  // document no longer stops drawing.
  EXPECT_NE(cgm_DrawPicture(state_->currentPage, 6, cache, context, memory, &clip, 612, 792, nullptr, 0, 0), nullptr);
  cgm_FlushCache(6, cache, context);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window_, screen);
}

// What an instance shows of its document; a failed opening must leave all
// of it as it was.
struct Shown {
  int number, pages, chapters, current;
  std::string title, fileName, caption;
  // The view, interpreter and file are compared as handles and pointers, so a document reloaded
  // into new ones counts as changed even if its texts match.
  HGLOBAL view;
  void* interpreter;
  HFILE file;
  bool next, previous;
  int positionInFullList;
  // The defaulted comparison goes member by member, so a field added to the struct is checked
  // without further code.
  friend bool operator==(const Shown&, const Shown&) = default;
};

TEST_F(Opening, AFailedOpeningLeavesTheShownDocumentAsItWas) {
  ASSERT_EQ(Open(0), 1);
  // Takes a snapshot: the texts are copied into strings, so later changes to the state cannot
  // alter an earlier result. A position of -2 stands for having no library record.
  auto shown = [&] {
    GlobalLockPtr<LibraryRecord> record(LibraryCurrent());
    return Shown{state_->documentNumber, state_->pageCount, state_->chapterCount, state_->currentPage,
                 state_->documentTitle, state_->documentFileName, Caption(), state_->pageView, state_->interpreter,
                 state_->documentFile, MenuItemEnabled(window_, CMD_NEXTDOC), MenuItemEnabled(window_, CMD_PREVDOC),
                 record ? record->positionInFullList : -2};
  };
  const Shown before = shown();
  ASSERT_EQ(before.number, 0);

  const std::string doc = library_ + "pump1.doc", pages = library_ + "pump1.cgm";
  // The intact bytes are read before any damage, because each case has to start from a whole
  // library.
  const std::string docBytes = ReadAll(doc), pageBytes = ReadAll(pages);
  const std::string parent = library_.substr(0, library_.size() - 4);  // the directory that holds "lib\"
  uint32_t nameAt = 0;
  {
    GlobalLockPtr<LibraryRecord> record(LibraryCurrent());
    // Finds the file name field of document 1 by skipping one whole record. With records from
    // 1000, a record size of 200 and a name offset of 50 it would be 1000 + 200 + 50 = 1250.
    nameAt = record->recordsOffset + static_cast<uint32_t>(record->recordSize) + static_cast<uint32_t>(record->fileNameOffset);
  }
  const std::string master = library_ + "CDMASTER.QDI";
  const std::string masterBytes = ReadAll(master);
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, which is why the paths and the
    // offset are passed as arguments.
    void (*damage)(const std::string& doc, const std::string& pages, const std::string& parent,
                   const std::string& master, uint32_t nameAt);
    std::string firstBox;
  };
  const Case cases[] = {
      {"document file missing", [](auto& d, auto&, auto&, auto&, uint32_t) { DeleteFileA(d.c_str()); },
       "Document does not exist or is invalid."},
      {"header cut short",
       [](auto& d, auto&, auto&, auto&, uint32_t) { WriteBytes(d, ReadAll(d).data(), 100); }, "read file error."},
      {"name that leaves the library",
       [](auto& d, auto& p, auto& up, auto& index, uint32_t at) {
         // The named files exist there: only the check keeps them out.
         CopyFileA(d.c_str(), (up + "pump1.doc").c_str(), FALSE);
         CopyFileA(p.c_str(), (up + "pump1.cgm").c_str(), FALSE);
         // The name takes 12 characters and the array zero-fills the other two. All 14 bytes are
         // written, so no tail of the old name is left behind.
         const char name[14] = "..\\pump1.doc";
         Patch(index, at, name, sizeof name);
       },
       "Document does not exist or is invalid."},
      {"more pages than the viewer keeps",
       [](auto& d, auto&, auto&, auto&, uint32_t) {
         // 65535 pages with no word table, so that nothing else is out of place.
         const uint8_t count[2] = {0xFF, 0xFF}, none[4] = {};
         // With both bytes 0xFF the count reads as 65535 in either byte order.
         Patch(d, 0, count, sizeof count);
         Patch(d, 388, none, sizeof none);
       },
       "Document does not exist or is invalid."},
      {"page file missing", [](auto&, auto& p, auto&, auto&, uint32_t) { DeleteFileA(p.c_str()); },
       "Sorry, cannot open "},
      {"page file empty", [](auto&, auto& p, auto&, auto&, uint32_t) { WriteBytes(p, "", 0); }, "The page file "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage(doc, pages, parent, master, nameAt);
    ClearCapturedBoxes();
    EXPECT_EQ(Open(1), 0);
    EXPECT_TRUE(shown() == before) << "the instance still shows document " << state_->documentNumber;
    auto boxes = CapturedBoxes();
    ASSERT_FALSE(boxes.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test. Some expected
    // texts stop where the path of the file would follow.
    EXPECT_EQ(boxes[0].text.rfind(c.firstBox, 0), 0u) << boxes[0].text;
    // Puts back what the case damaged: WriteBytes also recreates a deleted file, while the master
    // file is patched in place from offset 0 over its full length.
    WriteBytes(doc, docBytes.data(), docBytes.size());
    WriteBytes(pages, pageBytes.data(), pageBytes.size());
    Patch(master, 0, masterBytes.data(), masterBytes.size());
  }
  // Relies on the empty page file being the last case, since the boxes are cleared at the start of
  // each one.
  EXPECT_EQ(CapturedBoxes().back().text, "The page file " + pages + " is empty.");

  // Next Doc onto a document that does not open ends in the selection
  // dialog, with the shown document and its commands still in place.
  DeleteFileA(doc.c_str());
  {
    // The closer answers the selection dialog with Cancel, without which NextDocument would wait
    // for a user. Its count shows that exactly one dialog came up.
    DialogCloser closer(WM_COMMAND, IDCANCEL);
    NextDocument(window_, CMD_NEXTDOC);
    EXPECT_EQ(closer.dialogsSeen(), 1);
  }
  EXPECT_TRUE(shown() == before);
  EXPECT_TRUE(MenuItemEnabled(window_, CMD_INFO));
  WriteBytes(doc, docBytes.data(), docBytes.size());
  ClearCapturedBoxes();
  ASSERT_EQ(Open(1), 1) << "the repaired document opens";
  EXPECT_EQ(state_->documentNumber, 1);
  EXPECT_TRUE(CapturedBoxes().empty());
}

TEST_F(Opening, ADocumentThatDoesNotOpenIsNotRemembered) {
  // Stores a known value first, so that any write by the failed opening shows up as a difference.
  WriteProfileStringA("Orrelin", "CDVolName", "C:\\before\\");
  DeleteFileA((library_ + "pump1.cgm").c_str());
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "DOCBOX", window_, QDNEWDOC, 0);
  ASSERT_NE(dialog, nullptr);
  // LB_SETCURSEL sends the dialog no notification, so the OK command is sent by hand. SendMessageA
  // returns only once the dialog has handled it, and the profile can be read straight away.
  SendDlgItemMessageA(dialog, IDC_DOC_LIST, LB_SETCURSEL, 1, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  char value[MAX_PATH] = {};
  GetProfileStringA("Orrelin", "CDVolName", "", value, sizeof value);
  EXPECT_STREQ(value, "C:\\before\\");
  EXPECT_EQ(state_->pageView, nullptr) << "no document is shown";
  EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays for another choice";
  DestroyWindow(dialog);
}

}  // namespace
