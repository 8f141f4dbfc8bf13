/*
 * Measures text and flows it down pages. TextMeasure adds up character advances from one width
 * table per font; PageLayout keeps a current page and a height y_ that falls from kTop towards
 * kBottom. Paragraphs are broken into lines, each line reserves its leading, and reserve() opens a
 * page when the room runs out. Strings pass through PrintableText before they are stored, so what
 * is measured must be cleaned the same way.
 */
#include "tools/mklib/typeset.h"

namespace {

int32_t Leading(int32_t size) { return size * 12 / 10; }

}  // namespace

std::optional<TextMeasure> TextMeasure::Load(const std::string& afmDir, std::string& error) {
  TextMeasure m;
  for (size_t k = 0; k < std::size(kFontNames); ++k) {
    std::optional<WidthTable> table = LoadWidthTable(afmDir, kFontNames[k], error);
    if (!table) return std::nullopt;
    m.tables_[k] = *table;
  }
  return m;
}

int64_t TextMeasure::units(int font, std::string_view text) const {
  const WidthTable& t = tables_.at(static_cast<size_t>(font - 1));
  int64_t sum = 0;
  // The cast keeps the index from going negative where char is signed.
  for (char c : text) sum += t[static_cast<uint8_t>(c)];
  return sum;
}

std::string PrintableText(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    // Bytes from 0x80 up are caught by either test, whether char is signed or not. Each byte is
    // replaced singly, so the length stays the same.
    if (c < 0x20 || c >= 0x7F) c = '?';
  }
  return s;
}

Page& PageLayout::current() {
  if (pages_.empty()) newPage();
  return pages_[current_];
}

int PageLayout::newPage() {
  pages_.emplace_back();
  current_ = pages_.size() - 1;
  y_ = kTop;
  return pageNumber();
}

// The page must already exist, from 1 to pageNumber(). The height reached on the page left behind
// is not remembered.
void PageLayout::revisit(int page) {
  current_ = static_cast<size_t>(page - 1);
  y_ = kTop;
}

void PageLayout::reserve(int32_t height) {
  if (pages_.empty() || y_ - height < kBottom) newPage();
  // A page being revisited is given only what fits on it.
  y_ -= height;
}

void PageLayout::text(int font, int32_t size, PagePoint at, std::string_view s) {
  current().texts.push_back({font, size, at, PrintableText(s)});
}

void PageLayout::line(int font, int32_t size, std::string_view s, int32_t indent) {
  // Must come before y_ is read, since it may switch pages. The lowered y_ is the baseline: at
  // size 100 the first line of a page sits at 7200 - 120 = 7080.
  reserve(Leading(size));
  text(font, size, {kLeft + indent, y_}, s);
}

void PageLayout::paragraph(std::string_view s, int font, int32_t size, int32_t indent) {
  const std::string clean = PrintableText(s);
  const int32_t room = kRight - kLeft - indent;
  const int64_t space = measure_.units(font, " ");
  // The line's advance is kept as a sum of unscaled advances, so that each
  // word is measured once rather than the whole line again.
  std::string lineText;
  int64_t lineUnits = 0;
  size_t at = 0;
  while (at < clean.size()) {
    size_t end = clean.find(' ', at);
    if (end == std::string::npos) end = clean.size();
    const std::string_view word = std::string_view(clean).substr(at, end - at);
    at = end + 1;
    // Runs of spaces give empty words; skipping them leaves a single space between words.
    if (word.empty()) continue;
    const int64_t wordUnits = measure_.units(font, word);
    // The first word of a line is taken without a width check, so one wider than the room gets a
    // line of its own, uncut.
    if (lineText.empty()) {
      lineText = word;
      lineUnits = wordUnits;
    } else if (TextMeasure::scaled(lineUnits + space + wordUnits, size) > room) {
      line(font, size, lineText, indent);
      lineText = word;
      lineUnits = wordUnits;
    } else {
      lineText += ' ';
      lineText += word;
      lineUnits += space + wordUnits;
    }
  }
  if (!lineText.empty()) line(font, size, lineText, indent);
  // The gap may take y_ below kBottom; the next reserve() then starts a page.
  y_ -= size / 2;
}

void PageLayout::leaderLine(int font, int32_t size, std::string_view left, std::string_view right, int32_t indent) {
  reserve(Leading(size));
  text(font, size, {kLeft + indent, y_}, left);
  text(font, size, {kRight - measure_.width(font, size, PrintableText(right)), y_}, right);
}
