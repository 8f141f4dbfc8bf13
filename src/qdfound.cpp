// Showing a page that the document search found: the view scrolls to the
// first place on the page where a search word stands, and the interpreter's
// text hook inverts every found word while the page is drawn.
//
// The hook stays installed once a found page was shown, for as long as the
// document is open. It inverts words only on pages that the search finds
// at its current step, so scrolling on from the found page shows the next
// found pages marked too, and a changed or cleared search takes its marks
// with it at the next repaint.
#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "cgmint/cgmapi.h"
#include "pagepict/pagepict.h"
#include "pagepict/ppplay.h"
#include "res/resource.h"
#include "src/found.h"
#include "src/instance.h"
#include "src/qderror.h"
#include "src/search.h"
#include "src/winutil.h"
#include "src/wordmatch.h"
#include "src/wordpos.h"
#include "view/view.h"

namespace {

constexpr const char* kModule = "src\\qdfound";
// The highest match is shown this many pixels below the top of the window.
constexpr int kMatchBelowTop = 50;

bool FoundAtCurrentLevel(const srch::SearchRecord& search, int page) {
  return std::any_of(search.hits.begin(), search.hits.end(),
                     [&](const srch::Hit& h) { return h.number == page && h.level == search.currentLevel; });
}

// The page's word positions, read only when the keyword list has acronym
// lines that need them. A page whose positions cannot be read is drawn
// without those lines' marks; a cache block that cannot be locked is
// reported (407) and gives false.
bool PageWordPositions(InstanceState& state, int page, const found::Keywords& keywords,
                       std::vector<qdoc::WordPosition>& positions) {
  positions.clear();
  if (!keywords.hasAcronyms() || !state.hasWordTable) return true;
  const int slot = WordPositionsLoad(state, page);
  if (slot < 0) return true;
  const WordPositionEntry& entry = state.wordPositions[slot];
  if (entry.count <= 0 || !entry.entries) return true;
  GlobalLockPtr<const qdoc::WordPosition> lock(entry.entries);
  if (!lock) {
    ReportError(ERR_LOCK, __LINE__, kModule);
    return false;
  }
  positions.assign(lock.get(), lock.get() + entry.count);
  return true;
}

struct MatchSearch {
  const found::Keywords& keywords;
  std::span<const qdoc::WordPosition> positions;
  std::optional<int> top;  // of the highest matching text element
};

int MatchHook(void* data, const PpRect* rect, const char* chars, int count, int element) {
  auto& search = *static_cast<MatchSearch*>(data);
  if (!rect || !chars || count <= 0) return 0;
  const std::string_view text(chars, static_cast<size_t>(count));
  if (!found::Matches(text, element, search.keywords, search.positions).empty())
    search.top = std::min<int>(search.top.value_or(rect->top), rect->top);
  return 0;
}

// The top of the highest text element of `page` that holds a match, in
// window pixels from the page's top; nothing when none does.
std::optional<int> HighestMatch(InstanceState& state, int page) {
  const found::Keywords keywords(state.documentSearch->record.keywords);
  if (keywords.empty()) return std::nullopt;
  auto* picture = reinterpret_cast<HGLOBAL>(VW_QUERY_PAGE(state.pageView, page, 1));
  if (!picture) return std::nullopt;
  std::vector<qdoc::WordPosition> positions;
  if (!PageWordPositions(state, page, keywords, positions)) return std::nullopt;
  MatchSearch search{keywords, positions, std::nullopt};
  PpEnumText(&search, picture, 0, MatchHook);
  return search.top;
}

}  // namespace

int FoundWordsHook(HDC, int element, int page, const char* chars, int count, const RECT* rect,
                   const int* advances, PpHighlight* highlights, int* highlightCount) {
  if (!chars || count <= 0 || !rect || !advances || !highlights || !highlightCount) return 0;
  *highlightCount = 0;
  InstanceState* state = InstanceStateOf(Instance().mainWindow);
  if (!state || !state->documentSearch) return 0;
  const srch::SearchRecord& search = state->documentSearch->record;
  const found::Keywords keywords(search.keywords);
  if (keywords.empty() || !FoundAtCurrentLevel(search, page)) return 0;
  std::vector<qdoc::WordPosition> positions;
  if (!PageWordPositions(*state, page, keywords, positions)) return ERR_LOCK;

  found::IntervalSet intervals;
  const std::span<const int> widths(advances, static_cast<size_t>(count));
  for (const found::Span& match :
       found::Matches(std::string_view(chars, static_cast<size_t>(count)), element, keywords, positions))
    intervals.add(found::IntervalOf(rect->left, widths, match));
  for (const found::Interval& interval : intervals.items())
    highlights[(*highlightCount)++] = {interval.start, interval.end};
  return 0;
}

void ShowFoundPage(HWND main, int page) {
  InstanceState* state = InstanceStateOf(main);
  if (!state) return;
  state->currentPage = static_cast<int16_t>(page);
  if (!state->pageView) return;
  const std::optional<int> top = state->documentSearch ? HighestMatch(*state, page) : std::nullopt;
  // The found page is always the first page shown, so that the page box
  // names it: a match nearer the top than the margin is shown where it is.
  VW_GOTO(state->pageView, page, 0, top ? std::max(*top - kMatchBelowTop, 0) : 0);
  cgm_SetTextHook(static_cast<CgmApiContext*>(state->interpreter), FoundWordsHook);
  InvalidateRect(main, nullptr, TRUE);
}
