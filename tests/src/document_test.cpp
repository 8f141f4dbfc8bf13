// Opening a document written by the library builder: the state, the menu,
// the page view and the first page drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "cgmint/cgmapi.h"
#include "res/resource.h"
#include "src/document.h"
#include "src/library.h"
#include "src/shell.h"
#include "src/winutil.h"
#include "tests/src/harness.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/manifest.h"

namespace {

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
  std::strcpy(Instance().libraryDirectory, library.c_str());
  std::strcpy(Instance().dialogDirectory, library.c_str());
  ASSERT_NE(LibraryOpen(0, nullptr), nullptr);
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
    HGLOBAL cache[6] = {};
    RECT clip{0, 0, 700, 900};
    EXPECT_EQ(cgm_SetScale(context, 6, cache, 0, 0, 612, 792, 65536), 0);
    EXPECT_NE(cgm_DrawPicture(state->currentPage, 6, cache, context, memory, &clip, 612, 792, nullptr, 0, 0), nullptr);
    int dark = 0;
    for (int y = 0; y < 900; y += 3)
      for (int x = 0; x < 700; x += 3)
        if (GetRValue(GetPixel(memory, x, y)) < 80) ++dark;
    EXPECT_GT(dark, 20);
    cgm_FlushCache(6, cache, context);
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

}  // namespace
