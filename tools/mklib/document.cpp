// Typesetting a document's content: title page, preface, table of contents,
// chapters, appendixes, glossary and index, with running heads and folios.
#include <algorithm>
#include <map>

#include "tools/mklib/drawings.h"
#include "tools/mklib/pages.h"
#include "tools/mklib/render.h"
#include "tools/mklib/typeset.h"
#include "tools/mklib/words.h"

namespace {

// reserveContents and fillContents both divide by this, so the pages set aside match the pages
// filled later.
constexpr int kContentsPerPage = 40;
// The viewer keeps page numbers in signed 16 bits and refuses longer documents.
constexpr size_t kMaxPages = 32767;

// The page stays 0 until the part is typeset, as entries are made before the pages they point to
// exist.
struct ContentsEntry {
  std::string text;
  int level;  // 0 chapter, 1 section
  int page = 0;
};

// Sets one document in two passes over a shared layout. The first pass adds the pages in reading
// order; the table of contents gets blank pages, since its page numbers are not known yet. The
// second pass goes back to fill in the contents and to put running heads on the pages. contents_
// ties the passes together: reserveContents lists the entries, and the later steps write their
// page numbers through a cursor that must move in the same order.
class DocumentSetter {
 public:
  // The spec and its content are held by reference and must outlive the setter; doc.content must
  // not be null.
  DocumentSetter(const DocumentSpec& doc, const TextMeasure& measure)
      : doc_(doc), content_(*doc.content), layout_(measure) {}

  std::optional<BuiltPages> run(std::string& error);

 private:
  void titlePage();
  void preface();
  void reserveContents();
  int chapter(const Chapter& c, const std::string& heading, size_t& entry);
  void glossary();
  void index();
  void fillContents();
  void runningHeads();
  std::string folio(int page) const;

  const DocumentSpec& doc_;
  const Content& content_;
  PageLayout layout_;
  BuiltPages built_;
  std::vector<ContentsEntry> contents_;
  std::vector<std::pair<std::string, int>> headingPages_;
};

void DocumentSetter::titlePage() {
  layout_.newPage();
  layout_.skip(1200);
  layout_.line(kSansBold, 240, content_.title.empty() ? doc_.title : content_.title);
  if (!content_.subtitle.empty()) layout_.line(kSans, 140, content_.subtitle);
  layout_.skip(300);
  layout_.line(kRoman, 120, "Document " + doc_.number + (doc_.numberColumn.empty() ? "" : ", " + doc_.numberColumn));
  if (!doc_.version.empty()) layout_.line(kRoman, 120, "Version " + doc_.version);
  // The bar has fixed page coordinates, so it stays put whether or not the subtitle and version
  // lines are there.
  layout_.shape({Shape::kFilledBox, {{PageLayout::kLeft, 1500}, {PageLayout::kRight, 1560}}, 0, 0});
}

void DocumentSetter::preface() {
  // Without a preface the part keeps the range 0, 0, which marks it as absent.
  if (content_.preface.empty()) return;
  const int first = layout_.newPage();
  layout_.line(kSansBold, 180, "Preface");
  layout_.skip(200);
  for (const std::string& p : content_.preface) layout_.paragraph(p);
  built_.parts[kPreface] = {static_cast<uint16_t>(first), static_cast<uint16_t>(layout_.pageNumber())};
}

void DocumentSetter::reserveContents() {
  auto add = [this](const std::vector<Chapter>& chapters, bool appendix) {
    for (size_t k = 0; k < chapters.size(); ++k) {
      const Chapter& c = chapters[k];
      // Letters start again after 26 appendixes: the 27th is called A like the first. run() builds
      // the heading by the same rule.
      std::string label = appendix ? "Appendix " + std::string(1, static_cast<char>('A' + k % 26))
                                   : (c.label.empty() ? std::to_string(k + 1) : c.label);
      contents_.push_back({label + "  " + c.title, 0});
      for (const Section& s : c.sections) {
        // chapter() skips sections without a heading by the same test; if the two differed, later
        // page numbers would land on the wrong entries.
        if (!s.heading.empty()) contents_.push_back({s.heading, 1});
      }
    }
  };
  add(content_.chapters, false);
  add(content_.appendixes, true);
  if (!content_.glossary.empty()) contents_.push_back({"Glossary", 0});
  if (content_.index) contents_.push_back({"Index", 0});
  // The entries are needed even when no table of contents is wanted, because chapter() still
  // writes page numbers into them.
  if (!content_.contents) return;
  // The division rounds up: 40 entries take one page and 41 take (41 + 39) / 40 = 2. An empty list
  // still gets one page.
  const int pages = std::max<int>(1, (static_cast<int>(contents_.size()) + kContentsPerPage - 1) / kContentsPerPage);
  const int first = layout_.newPage();
  for (int k = 1; k < pages; ++k) layout_.newPage();
  built_.parts[kContents] = {static_cast<uint16_t>(first), static_cast<uint16_t>(first + pages - 1)};
}

// Returns the first numbered page, which is the page after the header page if there is one and
// otherwise the start page. `entry` is the cursor into contents_; it moves by one for the chapter
// and by one for each section with a heading.
int DocumentSetter::chapter(const Chapter& c, const std::string& heading, size_t& entry) {
  const int start = layout_.newPage();
  int first = start;
  if (c.headerPage) {
    layout_.skip(2000);
    layout_.line(kSansBold, 360, heading);
    layout_.line(kSans, 200, c.title);
    first = layout_.newPage();
  }
  contents_[entry++].page = start;
  layout_.line(kSansBold, 180, heading + "  " + c.title);
  layout_.skip(200);
  for (const Section& s : c.sections) {
    if (!s.heading.empty()) {
      // A heading needs room for a few lines after it, or it would stand
      // alone at the foot of a page.
      layout_.reserve(600);
      layout_.skip(-600);
      layout_.line(kSansBold, 120, s.heading);
      // The page number is read only now, as the reserve above may have turned the page.
      contents_[entry++].page = layout_.pageNumber();
      headingPages_.push_back({s.heading, layout_.pageNumber()});
    }
    for (const std::string& p : s.paragraphs) layout_.paragraph(p);
    for (const std::string& codeLine : s.code) layout_.line(kMono, 90, codeLine, 300);
    if (!s.code.empty()) layout_.skip(100);
    if (!s.drawing.empty()) DrawFigure(layout_, s.drawing, "Figure: " + (s.heading.empty() ? c.title : s.heading));
  }
  return first;
}

void DocumentSetter::glossary() {
  if (content_.glossary.empty()) return;
  const int first = layout_.newPage();
  layout_.line(kSansBold, 180, "Glossary");
  layout_.skip(200);
  for (const GlossaryEntry& g : content_.glossary) {
    layout_.line(kBold, 100, g.term);
    layout_.paragraph(g.definition, kRoman, 100, 300);
  }
  built_.parts[kGlossary] = {static_cast<uint16_t>(first), static_cast<uint16_t>(layout_.pageNumber())};
}

// Whether the words of `phrase` occur in that order within one line.
bool LineHasPhrase(const std::vector<std::string>& line, const std::vector<TextWord>& phrase) {
  // Adding on the left avoids an unsigned underflow when the line is shorter than the phrase. The
  // upper-case forms are compared, so case does not matter. An empty phrase would match at once,
  // which is why index() skips such topics.
  for (size_t i = 0; i + phrase.size() <= line.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < phrase.size() && match; ++k) match = line[i + k] == phrase[k].upper;
    if (match) return true;
  }
  return false;
}

// Topics are the glossary terms and the section headings, looked up in the text of the pages set
// so far.
void DocumentSetter::index() {
  if (!content_.index) return;
  std::map<std::string, std::vector<int>> entries;
  std::vector<std::string> topics;
  for (const GlossaryEntry& g : content_.glossary) topics.push_back(g.term);
  for (const auto& [heading, page] : headingPages_) topics.push_back(heading);
  // The words of every line, split once: the topics are many.
  std::vector<std::vector<std::vector<std::string>>> pageWords;
  // The words are gathered before the index opens its own page and before contents and running
  // heads are filled in. Otherwise the topics would also be found there, and a topic that occurs
  // in the document title would be found on every page with a head.
  for (const Page& page : layout_.pages()) {
    pageWords.emplace_back();
    for (const TextLine& t : page.texts) {
      pageWords.back().emplace_back();
      for (const TextWord& w : SplitWords(t.text)) pageWords.back().back().push_back(w.upper);
    }
  }
  for (const std::string& topic : topics) {
    const std::vector<TextWord> phrase = SplitWords(topic);
    if (phrase.empty()) continue;
    std::vector<int>& pages = entries[topic];
    for (size_t p = 0; p < pageWords.size(); ++p) {
      for (const std::vector<std::string>& line : pageWords[p]) {
        if (LineHasPhrase(line, phrase)) {
          pages.push_back(static_cast<int>(p + 1));
          // One matching line is enough to list the page.
          break;
        }
      }
    }
  }
  const int first = layout_.newPage();
  layout_.line(kSansBold, 180, "Index");
  layout_.skip(200);
  // The map yields topics in byte order, so capitals come before small letters. A topic found in
  // no single line, for instance because its words are split over two, is printed without page
  // numbers.
  for (const auto& [topic, pages] : entries) {
    std::string list;
    for (size_t k = 0; k < pages.size() && k < 8; ++k) list += (k ? ", " : "") + std::to_string(pages[k]);
    layout_.leaderLine(kRoman, 100, topic, list);
  }
  built_.parts[kIndexPart] = {static_cast<uint16_t>(first), static_cast<uint16_t>(layout_.pageNumber())};
}

void DocumentSetter::fillContents() {
  if (!content_.contents) return;
  for (size_t k = 0; k < contents_.size(); ++k) {
    if (k % kContentsPerPage == 0) {
      // Entry 40 opens the second reserved page, entry 80 the third.
      layout_.revisit(built_.parts[kContents].first + static_cast<int>(k / kContentsPerPage));
      if (k == 0) layout_.line(kSansBold, 180, "Contents");
    }
    const ContentsEntry& e = contents_[k];
    layout_.leaderLine(e.level == 0 ? kBold : kRoman, 100, e.text, folio(e.page), e.level * 300);
  }
}

// The page's folio: chapter label (or number) and the page within the
// chapter from its first numbered page on, else the absolute number.
std::string DocumentSetter::folio(int page) const {
  // Chapters ascend by page, so the search runs from the last one back. If chapter 2 has no label,
  // starts on page 10 and is numbered from page 11, page 14 gives "2-4".
  for (size_t k = built_.chapters.size(); k-- > 0;) {
    const ChapterEntry& c = built_.chapters[k];
    if (page >= c.firstNumberedPage && k < content_.chapters.size()) {
      const std::string label = c.label.empty() ? std::to_string(k + 1) : c.label;
      return label + "-" + std::to_string(page - c.firstNumberedPage + 1);
    }
    // A header page lies before its chapter's numbered pages and gets its absolute number. Without
    // this stop it would be counted on as a page of the chapter before.
    if (page >= c.startPage) break;
  }
  return std::to_string(page);
}

void DocumentSetter::runningHeads() {
  // Page 1 is the title page and carries no running head.
  for (int p = 2; p <= layout_.pageNumber(); ++p) {
    layout_.revisit(p);
    layout_.text(kSans, 80, {PageLayout::kLeft, 7500}, doc_.title);
    layout_.shape({Shape::kLine, {{PageLayout::kLeft, 7440}, {PageLayout::kRight, 7440}}, 0, 0});
    const std::string f = folio(p);
    // Subtracting the width sets the folio flush with the right margin.
    layout_.text(kSans, 80, {PageLayout::kRight - layout_.measure().width(kSans, 80, f), 600}, f);
  }
}

std::optional<BuiltPages> DocumentSetter::run(std::string& error) {
  titlePage();
  preface();
  reserveContents();
  size_t entry = 0;
  for (const Chapter& c : content_.chapters) {
    const std::string heading = c.label.empty() ? "Chapter " + std::to_string(built_.chapters.size() + 1) : c.label;
    // chapter() opens a new page first, so its start is the page after the current one.
    const int start = layout_.pageNumber() + 1;
    const int first = chapter(c, heading, entry);
    // The entry is added after the chapter is set, which is why the heading above counts size() +
    // 1.
    built_.chapters.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(first), c.label});
  }
  // Appendixes get no chapter entry; together they form one page range, whose end moves on with
  // each of them.
  for (size_t k = 0; k < content_.appendixes.size(); ++k) {
    const int start = layout_.pageNumber() + 1;
    chapter(content_.appendixes[k], "Appendix " + std::string(1, static_cast<char>('A' + k % 26)), entry);
    if (k == 0) built_.parts[kAppendix].first = static_cast<uint16_t>(start);
    built_.parts[kAppendix].last = static_cast<uint16_t>(layout_.pageNumber());
  }
  glossary();
  if (!content_.glossary.empty()) contents_[entry++].page = built_.parts[kGlossary].first;
  // The page is noted before index() runs, as the index begins on the next new page.
  if (content_.index) contents_[entry].page = layout_.pageNumber() + 1;
  index();
  // Page numbers were cast to 16 bits on the way here; beyond the limit the whole result is
  // dropped.
  if (layout_.pages().size() > kMaxPages) {
    error = "document " + doc_.number + ": more than 32767 pages";
    return std::nullopt;
  }
  fillContents();
  runningHeads();
  // Rendering comes last because the two steps before it still add to the pages.
  RenderedPages rendered = RenderPages(layout_.pages(), doc_.title);
  built_.pageFile = std::move(rendered.file);
  built_.positions = std::move(rendered.positions);
  built_.texts = std::move(rendered.texts);
  // A member is not moved out implicitly, hence the std::move. It leaves built_ spent, so run()
  // serves one call per setter.
  return std::move(built_);
}

}  // namespace

std::optional<BuiltPages> TypesetDocument(const DocumentSpec& doc, const TextMeasure& measure, std::string& error) {
  DocumentSetter setter(doc, measure);
  return setter.run(error);
}
