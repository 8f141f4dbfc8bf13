/*
 * Works out where a page belongs in a document and which pages a chapter covers. Classify places a
 * page in a named part, a chapter or a chapter's header, and both label functions put its answer
 * into words. ChapterLimits and ChapterSpan go the other way, from chapters to a page range, and
 * ChapterPageTarget turns a page number within a chapter into a document page. Pages and chapters
 * count from 1, and the layout is only read.
 */
#include "src/pages.h"

#include <algorithm>
#include <cstdio>

namespace pages {

namespace {

// Part-range indices: first page at the index, last page after it.
constexpr int kPrefaceAt = 0, kContentsAt = 2, kAppendixAt = 4, kIndexAt = 6, kGlossaryAt = 8;

// A first page of 0 means the document lacks that part. Both ends of the range belong to it.
bool InPart(const Layout& l, int at, int page) {
  return l.parts[static_cast<size_t>(at)] != 0 && l.parts[static_cast<size_t>(at)] <= page &&
         page <= l.parts[static_cast<size_t>(at) + 1];
}

}  // namespace

Class Classify(const Layout& l, int page) {
  struct Part {
    Kind kind;
    int at;
  };
  // Glossary is tested before Index, so a page in both is a glossary page.
  static constexpr Part kOrder[] = {{kPreface, kPrefaceAt},
                                    {kContents, kContentsAt},
                                    {kAppendix, kAppendixAt},
                                    {kGlossary, kGlossaryAt},
                                    {kIndex, kIndexAt}};
  // Parts go before chapters, so an appendix page is never counted as a page of the last chapter.
  // Part pages count from 1: in a part that begins on page 5, page 7 is its page 3.
  for (const Part& part : kOrder) {
    if (InPart(l, part.at, page)) return {part.kind, page - l.parts[static_cast<size_t>(part.at)] + 1, 0, {}};
  }
  if (l.chapters.empty()) return {kNoChapters, page, 0, {}};
  int c = 0;
  // Counting the chapters begun by this page gives the 1-based number of the current one, provided
  // their start pages ascend.
  for (const Chapter& chapter : l.chapters)
    if (chapter.startPage <= page) ++c;
  // A page before the first chapter has chapter number 0, which both label functions show as a
  // plain page.
  if (c == 0) return {kChapter, page, 0, {}};
  const Chapter& chapter = l.chapters[static_cast<size_t>(c) - 1];
  // Pages from the chapter's start up to its first numbered page are its header. With a start of
  // 10 and numbering from 12, page 11 is header and page 12 is the chapter's page 1.
  if (page < chapter.firstNumberedPage) return {kHeader, page, c, chapter.label};
  return {kChapter, page - chapter.firstNumberedPage + 1, c, chapter.label};
}

std::string Label(const Layout& l, int page) {
  Class c = Classify(l, page);
  char text[80];
  switch (c.kind) {
    case kPreface: std::snprintf(text, sizeof text, "Page %d / Preface - Page %d", page, c.partPage); break;
    case kContents: std::snprintf(text, sizeof text, "Page %d / TOC - Page %d", page, c.partPage); break;
    case kAppendix: std::snprintf(text, sizeof text, "Page %d / Appendix - Page %d", page, c.partPage); break;
    case kGlossary: std::snprintf(text, sizeof text, "Page %d / Glossary - Page %d", page, c.partPage); break;
    case kIndex: std::snprintf(text, sizeof text, "Page %d / Index - Page %d", page, c.partPage); break;
    case kHeader: std::snprintf(text, sizeof text, "Page %d / Header", page); break;
    case kChapter:
      if (c.chapter > 0)
        std::snprintf(text, sizeof text, "Page %d / Chapter %d - Page %d", page, c.chapter, c.partPage);
      else
        std::snprintf(text, sizeof text, "Page %d", page);
      break;
    // This text ends in a blank, unlike the plain label of a page before the first chapter.
    case kNoChapters: std::snprintf(text, sizeof text, "Page %d ", page); break;
  }
  return text;
}

// Words the same classes differently from Label: the contents are spelled out and a header names
// its chapter. Pages without a chapter or part get the plain number.
std::string FoundLabel(const Layout& l, int page) {
  Class c = Classify(l, page);
  const char* part = nullptr;
  switch (c.kind) {
    case kPreface: part = "Preface"; break;
    case kContents: part = "Table Of Contents"; break;
    case kAppendix: part = "Appendix"; break;
    case kGlossary: part = "Glossary"; break;
    case kIndex: part = "Index"; break;
    default: break;
  }
  char text[80];
  if (part)
    std::snprintf(text, sizeof text, "Page %d / %s - Page %d", page, part, c.partPage);
  else if (c.kind == kHeader && c.chapter > 0)
    std::snprintf(text, sizeof text, "Page %d / Chapter %d - Header", page, c.chapter);
  else if (c.kind == kChapter && c.chapter > 0)
    std::snprintf(text, sizeof text, "Page %d / Chapter %d - Page %d", page, c.chapter, c.partPage);
  else
    std::snprintf(text, sizeof text, "Page %d", page);
  std::string label = text;
  // Leaves one byte of the slot for the terminating zero.
  if (label.size() >= kFoundLabelSlot) label.resize(kFoundLabelSlot - 1);
  return label;
}

// Gives the pages from the start of chapter `from` to the end of chapter `to`, header pages
// included.
std::pair<int, int> ChapterLimits(const Layout& l, int from, int to) {
  const int count = static_cast<int>(l.chapters.size());
  // An end below the start marks an empty range, so callers must test for it before using the
  // pages.
  if (from < 1 || to < from || to > count) return {0, -1};
  const int first = l.chapters[static_cast<size_t>(from) - 1].startPage;
  // Chapter numbers are 1-based and the vector 0-based, so index `to` is the chapter after the
  // last one wanted.
  if (to < count) return {first, l.chapters[static_cast<size_t>(to)].startPage - 1};
  const int start = l.chapters[static_cast<size_t>(to) - 1].startPage;
  const int contents = l.parts[kContentsAt];
  // The last chapter has no successor to end it. It stops before the contents if they come after
  // it, otherwise at the end of the document.
  int end = contents != 0 && start < contents ? contents - 1 : l.pageCount;
  for (int at : {kAppendixAt, kIndexAt, kGlossaryAt}) {
    const int part = l.parts[static_cast<size_t>(at)];
    // A part that follows the last chapter pulls its end in. With 100 pages, the chapter at 60, an
    // appendix at 90 and an index at 95, the end becomes 89 and the index changes nothing.
    if (part != 0 && part > start && part < end - 1) end = part - 1;
  }
  return {first, end};
}

std::pair<int, int> ChapterSpan(const Layout& l, int chapter) {
  if (chapter < 1 || chapter > static_cast<int>(l.chapters.size())) return {0, -1};
  // Starts at the first numbered page, not the chapter's start as ChapterLimits does, so header
  // pages are left out.
  const int d = l.chapters[static_cast<size_t>(chapter) - 1].firstNumberedPage;
  int end;
  if (chapter < static_cast<int>(l.chapters.size())) {
    end = l.chapters[static_cast<size_t>(chapter)].startPage - 1;
  } else {
    end = l.pageCount;
    const int contents = l.parts[kContentsAt];
    if (contents != 0 && d < contents) end = std::min(end, contents - 1);
  }
  // Applies to every chapter, not just the last, and includes the preface. If numbering begins at
  // 12, the next chapter at 30 and an appendix at 20, the span is 12 to 19.
  for (int at : {kAppendixAt, kIndexAt, kPrefaceAt, kGlossaryAt}) {
    int p = l.parts[static_cast<size_t>(at)];
    if (p != 0 && d < p && p < end - 1) end = p - 1;
  }
  return {d, end};
}

int ChapterPageTarget(const Layout& l, int chapter, int number) {
  auto [d, end] = ChapterSpan(l, chapter);
  // Handles an empty span: an unknown chapter leads to page 1, one without numbered pages to where
  // they would begin. It also guarantees clamp a lower bound no greater than the upper.
  if (end < d) return d > 0 ? d : 1;
  // Numbers out of range go to the nearest page: in a span of 12 to 29, 25 becomes 18 and leads to
  // page 29, while 0 leads to page 12.
  number = std::clamp(number, 1, end - d + 1);
  return d + number - 1;
}

}  // namespace pages
