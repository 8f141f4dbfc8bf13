/*
 * Checks the parts of the list control that need no window: the table of item offsets, the scroll
 * range, and the text of an item as it is built and as it is laid out. The table keeps its hidden
 * and selected flags inside the offsets, so the tests go back and forth between an item's index
 * and its position among the shown items. The text tests cover both directions, from document
 * fields to a padded item and from control characters to lines and columns.
 */
#include "src/liststore.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lst {
namespace {

// Five items at offsets 0, 10, 20, 30, 40; items 1 and 3 hidden.
std::vector<uint32_t> FiveItems() { return {0, 10 | kHidden, 20, 30 | kHidden, 40, 50, kEndMark}; }

TEST(ListStore, PositionsCountOnlyVisibleItems) {
  auto offsets = FiveItems();
  ItemTable items(offsets, 5, kHidden);
  EXPECT_EQ(items.visibleCount(), 3);
  EXPECT_EQ(items.indexAt(0), 0);
  EXPECT_EQ(items.indexAt(1), 2);
  EXPECT_EQ(items.indexAt(2), 4);
  EXPECT_EQ(items.indexAt(3), -1);
  // Item 4 is the third one shown, so its position is 2. A hidden item and an index past the end
  // both answer -1.
  EXPECT_EQ(items.positionOf(4), 2);
  EXPECT_EQ(items.positionOf(3), -1);
  EXPECT_EQ(items.positionOf(9), -1);
  EXPECT_EQ(items.offset(1), 10u) << "flags are masked off the offset";
  EXPECT_EQ(NextShown(offsets, 5, 0), 2);
  EXPECT_EQ(NextShown(offsets, 5, 4), -1);
  EXPECT_EQ(PreviousShown(offsets, 5, 2), 0);
  EXPECT_EQ(PreviousShown(offsets, 5, 0), -1);

  ItemTable unmasked(offsets, 5, 0);
  EXPECT_EQ(unmasked.visibleCount(), 5) << "without the hidden mask every item shows";
}

TEST(ListStore, SelectionBitsLiveInTheOffsets) {
  auto offsets = FiveItems();
  ItemTable items(offsets, 5, kHidden);
  EXPECT_EQ(items.firstSelected(), -1);
  items.select(2, true);
  items.select(4, true);
  items.select(3, true);  // hidden: does not count
  // Items are selected by index, but the answers are positions: 2 and 4 are the shown items 1 and
  // 2.
  EXPECT_EQ(items.firstSelected(), 1);
  EXPECT_EQ(items.lastSelected(), 2);
  EXPECT_EQ(items.selectedCount(), 2);
  EXPECT_EQ(items.offset(2), 20u);
  items.selectOnly(0);
  EXPECT_EQ(items.selectedCount(), 1);
  EXPECT_EQ(items.firstSelected(), 0);
}

TEST(ListStore, ScrollRangeLeavesShortListsAtZero) {
  EXPECT_EQ(ScrollMaximum(3, 10), 0);
  EXPECT_EQ(ScrollMaximum(7, 10), 0);
  EXPECT_EQ(ScrollMaximum(8, 10), 0);
  // The four results agree with count minus page plus 2, held at zero: 100 - 10 + 2 = 92 and 8 -
  // 10 + 2 = 0.
  EXPECT_EQ(ScrollMaximum(100, 10), 92);
}

TEST(ListStore, ItemTextIsLaidOutByItsControlCharacters) {
  ControlChars chars;
  auto runs = LayoutItem("TM-1\trev A\rValve Overhaul", chars, 2);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "TM-1");
  EXPECT_EQ(runs[1].column, 1);
  EXPECT_EQ(runs[1].text, "rev A");
  EXPECT_EQ(runs[2].line, 1);
  // A tab moves to the next column, and a carriage return to the next line and back to column 0.
  EXPECT_EQ(runs[2].column, 0);
  EXPECT_EQ(runs[2].text, "Valve Overhaul");

  auto restarted = LayoutItem("old\anew\x06hidden", chars, 1);
  ASSERT_EQ(restarted.size(), 0u) << "stop drops what was collected since the last output";
  // The length 10 is passed because the literal holds a NUL, which would otherwise cut it short.
  // The layout must stop there by itself and leave the tail out.
  auto ended = LayoutItem(std::string_view("a\rb\rc\0tail", 10), chars, 2);
  ASSERT_EQ(ended.size(), 3u);
  EXPECT_EQ(ended[2].line, 1) << "lines beyond the item's lines stay on its last line";
  EXPECT_EQ(ended[2].text, "c");
}

TEST(ListStore, DocumentItemsEndEvenAndAreCutToTheirRoom) {
  struct Case {
    const char* number;
    const char* title;
    size_t maxItem;
    std::string_view item;
  };
  using namespace std::string_view_literals;
  // TM-1 makes 11 characters and one NUL; TM-12 makes 12 and needs two to end even. With room for
  // 10, two bytes are kept for the ending, so the text is cut to 8 and the title is lost. Even
  // with no room the two NULs remain.
  static constexpr Case kCases[] = {
      {"TM-1", "Pump", 40, "TM-1\tA\rPump\0"sv},
      {"TM-12", "Pump", 40, "TM-12\tA\rPump\0\0"sv},
      {"TM-12", "Pump manual", 10, "TM-12\tA\r\0\0"sv},
      {"TM-12", "Pump", 0, "\0\0"sv},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number + std::string(" ") + c.title);
    EXPECT_EQ(DocumentItem(c.number, "A", c.title, c.maxItem), c.item);
  }
}

}  // namespace
}  // namespace lst
