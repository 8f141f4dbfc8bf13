/*
 * Checks the mapping from absolute page numbers to parts and chapters, and back from chapter
 * numbers to page ranges. One hand-built Layout serves the tests, with header pages, a chapter
 * without any, and two overlapping parts to force the boundary cases. Labels go from page to text
 * through Label, Classify and FoundLabel, while ChapterLimits, ChapterSpan and ChapterPageTarget
 * go from chapters to pages. A chapter request that cannot be met gives the empty range 0 to -1.
 */
#include "src/pages.h"

#include <gtest/gtest.h>

namespace pages {
namespace {

// 120 pages: preface 3-5, contents 6-8, chapters at 10 (numbered from 11),
// 20 (numbered from 22) and 60 (numbered from 60), appendix 100-104,
// glossary 105-112 overlapping the index 110-118.
Layout Manual() {
  Layout l;
  l.pageCount = 120;
  // First and last page in pairs: preface, contents, appendix, index, glossary. The glossary comes
  // last here although its pages precede the index.
  l.parts = {3, 5, 6, 8, 100, 104, 110, 118, 105, 112};
  // Pages from a chapter's start up to its first numbered page are headers: page 10, then 20 and
  // 21, and none for the third chapter.
  l.chapters = {{10, 11, "INTRO"}, {20, 22, "PUMPS"}, {60, 60, "VALVES"}};
  return l;
}

TEST(Pages, LabelsFollowTheFirstMatchingPart) {
  struct Case {
    int page;
    const char* label;
  };
  const Case cases[] = {
      {1, "Page 1"},
      {4, "Page 4 / Preface - Page 2"},
      {7, "Page 7 / TOC - Page 2"},
      {20, "Page 20 / Header"},
      {21, "Page 21 / Header"},
      {22, "Page 22 / Chapter 2 - Page 1"},
      {61, "Page 61 / Chapter 3 - Page 2"},
      {101, "Page 101 / Appendix - Page 2"},
      {111, "Page 111 / Glossary - Page 7"},
      {115, "Page 115 / Index - Page 6"},
  };
  Layout l = Manual();
  // Page 111 lies in both glossary and index and must be named as glossary page 111 - 105 + 1 = 7,
  // although the index pair stands earlier in the array.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(Label(l, c.page), c.label);
  }
  Layout plain;
  plain.pageCount = 9;
  EXPECT_EQ(Label(plain, 7), "Page 7 ") << "without chapters the label keeps a trailing space";
  // Label says just "Header" for this page, but the classification still knows the chapter it
  // belongs to.
  Class header = Classify(l, 21);
  EXPECT_EQ(header.chapter, 2);
  EXPECT_EQ(header.label, "PUMPS");
}

TEST(Pages, FoundListLinesNameThePartInFullAndTheChapterOfAHeader) {
  struct Case {
    int page;
    const char* label;
  };
  const Case cases[] = {
      {1, "Page 1"},
      {4, "Page 4 / Preface - Page 2"},
      {7, "Page 7 / Table Of Contents - Page 2"},
      {21, "Page 21 / Chapter 2 - Header"},
      {22, "Page 22 / Chapter 2 - Page 1"},
      {111, "Page 111 / Glossary - Page 7"},
  };
  Layout l = Manual();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(FoundLabel(l, c.page), c.label);
  }
}

TEST(Pages, ChapterLimitsRunToTheNextChapterOrBeforeTheFollowingPart) {
  Layout l = Manual();
  struct Case {
    int from, to;
    std::pair<int, int> pages;
  };
  const Case cases[] = {
      {1, 1, {10, 19}},  // header pages included
      {1, 2, {10, 59}},
      {3, 3, {60, 99}},  // the appendix at 100 ends the last chapter
      {2, 3, {20, 99}},
      {3, 2, {0, -1}},
      {0, 1, {0, -1}},
      {1, 4, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
    EXPECT_EQ(ChapterLimits(l, c.from, c.to), c.pages);
  }
  // A last chapter before the table of contents ends there, and before a
  // part that begins more than one page before that end.
  l.parts = {0, 0, 70, 80, 0, 0, 0, 0, 67, 69};
  // The contents at 70 put the end at 69; the glossary at 67 begins two pages before that and
  // pulls it back to 66.
  EXPECT_EQ(ChapterLimits(l, 3, 3), (std::pair{60, 66}));
  l.parts[8] = 68;
  EXPECT_EQ(ChapterLimits(l, 3, 3), (std::pair{60, 69})) << "a part one page before the end moves nothing";
}

TEST(Pages, ChapterPagesStopAtTheChapterAndTheFollowingParts) {
  Layout l = Manual();
  // Numbered pages only, so chapter 2 begins at 22 here, where ChapterLimits begins at its header
  // page 20.
  EXPECT_EQ(ChapterSpan(l, 2), (std::pair{22, 59}));
  EXPECT_EQ(ChapterSpan(l, 3), (std::pair{60, 99})) << "the last chapter ends before the appendix";
  // 22 + 3 - 1 = 24.
  EXPECT_EQ(ChapterPageTarget(l, 2, 3), 24);
  EXPECT_EQ(ChapterPageTarget(l, 1, 50), 19) << "page 50 of a chapter of 9 pages goes to its last page";
  EXPECT_EQ(ChapterSpan(l, 4), (std::pair{0, -1}));
}

}  // namespace
}  // namespace pages
