/*
 * Checks how the shown documents are chosen: hit lists are written to bytes and read back, a
 * filter flags entries of an offset table as hidden, and a next or previous target is picked. Hit
 * numbers count from 1 while table slots and targets count from 0, so hit 5 means slot 4. Offsets
 * builds the table, ApplyFilter marks it in place, and Shown lists the slots left unmarked.
 */
#include "src/doclists.h"

#include <gtest/gtest.h>

#include "src/liststore.h"

namespace doclist {
namespace {

// Gives n + 2 entries: Offsets(2) is 0, 10, 20 and the end mark. Steps of ten keep an entry's
// value distinct from its index.
std::vector<uint32_t> Offsets(int n) {
  std::vector<uint32_t> v;
  for (int k = 0; k <= n; ++k) v.push_back(static_cast<uint32_t>(k * 10));
  v.push_back(lst::kEndMark);
  return v;
}

std::vector<int> Shown(const std::vector<uint32_t>& offsets, int n) {
  std::vector<int> shown;
  for (int k = 0; k < n; ++k)
    if (!(offsets[static_cast<size_t>(k)] & lst::kHidden)) shown.push_back(k);
  return shown;
}

TEST(DocumentLists, HitListsRoundTripThroughTheirBlockLayout) {
  std::vector<Hit> hits{{3, 1}, {7, 0}};
  std::vector<uint8_t> block;
  WriteHits(hits, block);
  EXPECT_EQ(block.size(), 9u);
  auto back = ReadHits(block);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].number, 7);
  EXPECT_EQ(back[0].level, 1);
  // Four of the nine bytes hold the whole first hit but not the second, so only one comes back.
  block.resize(4);
  EXPECT_EQ(ReadHits(block).size(), 1u) << "a list cut short ends where its data ends";
}

TEST(DocumentLists, FilterShowsTheModesDocuments) {
  const std::vector<Hit> source{{2, 1}, {3, 0}, {5, 1}, {6, 1}};
  const std::vector<uint16_t> limited{1, 5, 6};
  const uint8_t bookmarks[] = {0b01001000};  // documents 1 and 4 (0-based)
  struct Case {
    const char* name;
    Filter filter;
    std::vector<int> shown;
  };
  // Only hits of the filter's own level count: level 1 takes hits 2, 5 and 6, so slots 1, 4 and 5.
  // With a limited list, level 0 also needs the number there, and hit 3 is not. Bookmark bits are
  // read from the high end of the byte.
  const Case cases[] = {
      {"all documents", Filter{}, {0, 1, 2, 3, 4, 5}},
      {"keyword search at level 1", Filter{.source = &source, .level = 1}, {1, 4, 5}},
      {"number search at level 0", Filter{.source = &source, .level = 0}, {2}},
      {"level 0 with limits", Filter{.source = &source, .level = 0, .limited = &limited}, {}},
      {"bookmarked only", Filter{.bookmarks = bookmarks, .bookmarkedOnly = true}, {1, 4}},
      {"keyword search, bookmarked", Filter{.source = &source, .level = 1, .bookmarks = bookmarks, .bookmarkedOnly = true}, {1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto offsets = Offsets(6);
    int shown = ApplyFilter(offsets, 6, c.filter);
    EXPECT_EQ(Shown(offsets, 6), c.shown);
    EXPECT_EQ(shown, static_cast<int>(c.shown.size()));
    EXPECT_EQ(lst::OffsetOf(offsets[3]), 30u) << "offsets keep their value";
  }
  const std::vector<Hit> numbers{{1, 0}, {5, 0}, {6, 0}};
  auto offsets = Offsets(6);
  ApplyFilter(offsets, 6, Filter{.source = &numbers, .level = 0, .limited = &limited});
  EXPECT_EQ(Shown(offsets, 6), (std::vector<int>{0, 4, 5})) << "level 0 shows documents in both lists";
}

TEST(DocumentLists, NextAndPreviousFollowTheActiveList) {
  const std::vector<Hit> source{{2, 1}, {4, 0}, {5, 1}, {9, 1}};
  auto offsets = Offsets(10);
  offsets[3] |= lst::kHidden;
  offsets[4] |= lst::kHidden;
  struct Case {
    const char* name;
    NextRequest request;
    std::optional<int> target;
  };
  // At level 1 the source leaves slots 1, 4 and 8, so a current slot of 6 still moves on to 8.
  // Without a target the plain and result lists give nullopt, but the bookmarked list gives back
  // the current slot.
  const Case cases[] = {
      {"all: next", {.current = 3, .count = 10, .forward = true}, 4},
      {"all: next on the last", {.current = 9, .count = 10, .forward = true}, std::nullopt},
      {"all: previous on the first", {.current = 0, .count = 10, .forward = false}, std::nullopt},
      {"result: next", {.current = 4, .count = 10, .forward = true, .source = &source, .level = 1}, 8},
      {"result: previous", {.current = 4, .count = 10, .forward = false, .source = &source, .level = 1}, 1},
      {"result: next after the last", {.current = 8, .count = 10, .forward = true, .source = &source, .level = 1}, std::nullopt},
      {"result: current not in the list", {.current = 6, .count = 10, .forward = true, .source = &source, .level = 1}, 8},
      {"bookmarked: skips hidden items", {.current = 2, .count = 10, .forward = true, .bookmarkedOnly = true, .offsets = offsets}, 5},
      {"bookmarked: none before stays", {.current = 0, .count = 10, .forward = false, .bookmarkedOnly = true, .offsets = offsets}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextTarget(c.request), c.target);
  }
}

}  // namespace
}  // namespace doclist
