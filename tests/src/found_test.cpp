// Showing a page the document search found, on a document written by the
// library builder and searched with the viewer's engine: where the view
// scrolls to, and what the text hook inverts while the pages are drawn.
#include "src/found.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cgmint/cgmapi.h"
#include "pagepict/pagepict.h"
#include "src/document.h"
#include "src/library.h"
#include "src/navigate.h"
#include "src/search.h"
#include "src/shell.h"
#include "src/winfile.h"
#include "tests/src/harness.h"
#include "tools/mklib/builder.h"
#include "tools/mklib/manifest.h"
#include "view/view.h"

namespace {

constexpr const char* kSpelled = "Cavitation in the hydraulic power unit.";

// One document: chapter 1 mentions valves near its top; chapter 2 starts
// on a page of its own and mentions valves, cavitation and the spelled-out
// acronym low on that page; chapter 3 follows, so that the view can scroll
// that low.
std::string BuildLibrary() {
  Manifest m;
  m.volumeLabel = "FOUND";
  m.date = "961120";
  m.version = "1.3";
  m.functions = {"Maintenance"};
  m.types = {"Manual"};
  m.stopWords = {"THE", "IN"};
  m.acronyms = {{"HPU", "hydraulic power unit"}};
  DocumentSpec d;
  d.number = "PN-1";
  d.title = "Pump manual";
  d.function = "Maintenance";
  d.type = "Manual";
  d.file = "PUMP";
  d.date1 = d.date2 = "961120";
  d.version = "1";
  Content c;
  c.title = d.title;
  std::vector<std::string> filler;
  for (int k = 0; k < 24; ++k) filler.push_back("Gears and levers, line " + std::to_string(k) + ".");
  std::vector<std::string> low = filler;
  low.push_back("Check the valve for cavitation.");
  low.push_back(kSpelled);
  c.chapters.push_back(Chapter{"", "Valves", false, {Section{"Scope", {"Every valve is tested."}, "", {}}}});
  c.chapters.push_back(Chapter{"", "Wear", false, {Section{"Causes", low, "", {}}}});
  c.chapters.push_back(Chapter{"", "Gears", false, {Section{"Scope", filler, "", {}}}});
  d.content = c;
  m.documents.push_back(d);
  std::string dir = TempDirectory() + "lib";
  BuildOptions options;
  options.afmDir = "Z:\\usr\\share\\fonts\\type1\\urw-base35";
  EXPECT_EQ(BuildLibrary(m, dir, options), "");
  return dir + "\\";
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// What the hook answered for one text element while the window painted.
struct HookCall {
  int page;
  int element;
  std::string text;
  int left;
  std::vector<int> advances;
  std::vector<PpHighlight> highlights;
};
std::vector<HookCall> g_calls;

int RecordingHook(HDC dc, int element, int page, const char* chars, int count, const RECT* rect,
                  const int* advances, PpHighlight* highlights, int* highlightCount) {
  const int result =
      FoundWordsHook(dc, element, page, chars, count, rect, advances, highlights, highlightCount);
  g_calls.push_back({page, element, std::string(chars, static_cast<size_t>(count)),
                     static_cast<int>(rect->left), std::vector<int>(advances, advances + count),
                     std::vector<PpHighlight>(highlights, highlights + *highlightCount)});
  return result;
}

class FoundPage : public testing::Test {
 protected:
  void SetUp() override {
    DialogCloser closer;
    window_ = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    ASSERT_NE(window_, nullptr);
    MoveWindow(window_, 0, 0, 800, 700, TRUE);
    _putenv_s("TEMP", TempDirectory().c_str());
    const std::string library = BuildLibrary();
    std::strcpy(Instance().libraryDirectory, library.c_str());
    std::strcpy(Instance().dialogDirectory, library.c_str());
    ASSERT_NE(LibraryOpen(0, nullptr), nullptr);
    ClearCapturedBoxes();
    ASSERT_EQ(DocumentOpen(window_, 0, Instance().masterFile), 1);
    for (auto& box : CapturedBoxes()) ADD_FAILURE() << box.text;
    state_ = InstanceStateOf(window_);
    ASSERT_NE(state_->documentSearch, nullptr);
    ASSERT_TRUE(state_->documentSearch->indexOpen);
    PumpPending();
  }
  void TearDown() override {
    g_calls.clear();
    SendMessageA(window_, WM_CLOSE, 0, 0);
    PumpPending();
    InstanceEnd();
  }

  // Runs the entries as the steps of one document search.
  void Search(std::initializer_list<const char*> entries) {
    SearchState& s = *state_->documentSearch;
    // The index is read through the document file, as the search dialog
    // reads it.
    file_.emplace(state_->documentFile);
    s.index.bind(*file_);
    srch::Engine engine(s.record, s.index, s.stopWords);
    bool first = true;
    for (const char* entry : entries) {
      ASSERT_TRUE(engine.add(entry, first).accepted) << entry;
      first = false;
    }
  }
  std::vector<int> PagesAtLevel(int level) const {
    std::vector<int> pages;
    for (const srch::Hit& h : state_->documentSearch->record.hits)
      if (h.level == level) pages.push_back(h.number);
    return pages;
  }

  // The top of the highest text element of `page` that holds `word`, read
  // from the page picture the view has cached.
  std::optional<int> TopOf(int page, const std::string& word) {
    auto* picture = reinterpret_cast<HGLOBAL>(VW_QUERY_PAGE(state_->pageView, page, 0));
    if (!picture) return std::nullopt;
    struct Find {
      std::string word;
      std::optional<int> top;
    } find{word, std::nullopt};
    PpEnumText(&find, picture, 0, [](void* data, const PpRect* rect, const char* chars, int count, int) {
      auto& f = *static_cast<Find*>(data);
      if (Lower(std::string_view(chars, static_cast<size_t>(count))).find(f.word) != std::string::npos)
        f.top = std::min<int>(f.top.value_or(rect->top), rect->top);
      return 0;
    });
    return find.top;
  }

  void Paint() {
    g_calls.clear();
    cgm_SetTextHook(static_cast<CgmApiContext*>(state_->interpreter), RecordingHook);
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
  }

  HWND window_ = nullptr;
  InstanceState* state_ = nullptr;
  std::optional<HFileBytes> file_;
};

TEST_F(FoundPage, TheHighestMatchIsShownFiftyPixelsBelowTheTopAtEveryZoom) {
  Search({"cavitation"});
  const std::vector<int> found = PagesAtLevel(1);
  ASSERT_EQ(found.size(), 1u);
  const int page = found[0];
  for (int zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    VW_SET_SCALE(state_->pageView, zoom);
    ShowFoundPage(window_, page);
    EXPECT_EQ(state_->currentPage, page);
    EXPECT_EQ(static_cast<CgmApiContext*>(state_->interpreter)->cgm.textHook, &FoundWordsHook);
    const std::optional<int> top = TopOf(page, "cavitation");
    ASSERT_TRUE(top);
    // The match lies in the lower half of the page, so that at 200 percent
    // it lies below the height of a page at 100 percent.
    ASSERT_GT(*top, zoom * state_->pageHeight / 200);
    RECT at{0, *top, 1, *top + 1};
    ASSERT_EQ(VW_PAGE_TO_WINDOW(state_->pageView, page, &at), 0);
    // The view scrolls in whole line steps of 24 pixels, counted from a
    // page start that it cuts down to a whole step: the 50 pixels are
    // rounded to the nearest step, and the page may begin up to one step
    // below it.
    EXPECT_GE(at.top, 50 - 12);
    EXPECT_LT(at.top, 50 + 12 + 24);
  }
}

TEST_F(FoundPage, FoundWordsAreInvertedOnlyOnPagesOfTheCurrentStep) {
  Search({"valve", "cavitation"});
  const std::vector<int> both = PagesAtLevel(2);
  const std::vector<int> valveOnly = PagesAtLevel(1);
  ASSERT_EQ(both.size(), 1u);
  ASSERT_FALSE(valveOnly.empty());
  // The acronym's expansion, as an acronym search adds it to the list.
  srch::SearchRecord& search = state_->documentSearch->record;
  ASSERT_EQ(search.keywords.append("hydraulic power unit", search.currentLevel, kw::kAcronymLine, 0,
                                   state_->documentSearch->stopWords),
            0);

  ShowFoundPage(window_, both[0]);
  Paint();
  const auto call = [&](int page, const std::string& text) -> const HookCall* {
    for (const HookCall& c : g_calls)
      if (c.page == page && c.text.find(text) != std::string::npos) return &c;
    return nullptr;
  };
  const auto stretch = [](const HookCall& c, const std::string& word) {
    const size_t at = c.text.find(word);
    int start = c.left;
    for (size_t i = 0; i < at; ++i) start += c.advances[i];
    int end = start;
    for (size_t i = at; i < at + word.size(); ++i) end += c.advances[i];
    return std::pair(start, end);
  };
  const auto stretches = [](const HookCall& c) {
    std::vector<std::pair<int, int>> out;
    for (const PpHighlight& h : c.highlights) out.emplace_back(h.start, h.end);
    return out;
  };

  const HookCall* check = call(both[0], "Check the valve");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(stretches(*check), (std::vector{stretch(*check, "valve"), stretch(*check, "cavitation")}));
  // Word matching finds "Cavitation"; the word position table places the
  // expansion, whose words are not matched one by one.
  const HookCall* spelled = call(both[0], kSpelled);
  ASSERT_NE(spelled, nullptr);
  EXPECT_EQ(stretches(*spelled),
            (std::vector{stretch(*spelled, "Cavitation"), stretch(*spelled, "hydraulic power unit")}));
  const HookCall* filler = call(both[0], "Gears and levers");
  ASSERT_NE(filler, nullptr);
  EXPECT_TRUE(filler->highlights.empty());

  // A page the first step found but the second did not keeps its valves
  // plain, though the hook stays installed when the user goes there.
  PageGoTo(window_, valveOnly[0]);
  Paint();
  const HookCall* valve = call(valveOnly[0], "valve");
  ASSERT_NE(valve, nullptr);
  EXPECT_TRUE(valve->highlights.empty());
  for (auto& box : CapturedBoxes()) ADD_FAILURE() << box.text;
}

}  // namespace
