// Page classification and labels: which part of a document an absolute page
// belongs to, how the page view labels it, and the extent of a chapter's
// numbered pages. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pages {

struct Chapter {
  int startPage = 0;          // its first page; header pages come first
  int firstNumberedPage = 0;  // its page 1
  std::string label;          // up to 8 characters; empty when shown by number
};

struct Layout {
  int pageCount = 0;
  // First and last page of Preface, Table of Contents, Appendix, Index,
  // Glossary; a first page of 0 means the part does not exist.
  std::array<int, 10> parts{};
  std::vector<Chapter> chapters;
};

enum Kind {
  kPreface = 1,
  kContents = 2,
  kAppendix = 3,
  kGlossary = 4,
  kIndex = 5,
  kHeader = 6,
  kChapter = 7,
  kNoChapters = 8,
};

struct Class {
  Kind kind;
  int partPage;
  int chapter;  // 1-based for headers and chapter pages; 0 before the first chapter
  std::string label;
};

Class Classify(const Layout& layout, int page);

// The page view's label of a page ("Page 12 / Chapter 3 - Page 4").
std::string Label(const Layout& layout, int page);

// A line of the document search's found list: the page and its place in
// the document ("Page 40 / Chapter 3 - Page 7", "Page 2 / Table Of Contents -
// Page 1"), cut to the slot a line has: the longest part name's text, the
// word "Page " and ten digits, rounded up to even, the terminator included.
constexpr size_t kFoundLabelSlot = (sizeof(" / Table of Contents - Page ") - 1 + sizeof("Page ") - 1 + 10 + 1) / 2 * 2;
std::string FoundLabel(const Layout& layout, int page);

// The numbered pages of chapter `chapter` (1-based): its first numbered page
// and its last page, which stops before a following part that begins inside
// it. Returns {0, -1} for a chapter that does not exist.
std::pair<int, int> ChapterSpan(const Layout& layout, int chapter);

// The pages a document search limited to chapters `from` to `to` (1-based,
// from <= to) keeps: from the first page of `from` to the page before the
// chapter after `to`. The last chapter ends before a table of contents
// that follows it, else at the last page, and before an appendix, index or
// glossary that begins inside it. {0, -1} when a chapter does not exist.
std::pair<int, int> ChapterLimits(const Layout& layout, int from, int to);

// The absolute page of page `number` of chapter `chapter`, the number cut
// to the chapter's pages.
int ChapterPageTarget(const Layout& layout, int chapter, int number);

}  // namespace pages
