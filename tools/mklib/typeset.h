// Setting text on pages: measuring with the font width tables, breaking
// paragraphs into lines, and moving to a new page when one is full.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fontmetrics/widthtable.h"
#include "tools/mklib/pagemodel.h"

class TextMeasure {
 public:
  // Loads the width tables of the page fonts; nothing, with a message, when
  // one cannot be loaded.
  static std::optional<TextMeasure> Load(const std::string& afmDir, std::string& error);
  // The advance of `text` in page units at `size` tenths of a point.
  int32_t width(int font, int32_t size, std::string_view text) const { return scaled(units(font, text), size); }
  // The unscaled advance (16.16 ems) of `text`: advances add up before
  // scaling, so a line can be measured word by word.
  int64_t units(int font, std::string_view text) const;
  static int32_t scaled(int64_t units, int32_t size) { return static_cast<int32_t>(units * size / 65536); }

 private:
  std::array<WidthTable, std::size(kFontNames)> tables_{};
};

// Characters the width tables cannot index: anything outside printable
// ASCII becomes '?', so that every text stays within the page fonts.
std::string PrintableText(std::string_view text);

class PageLayout {
 public:
  static constexpr int32_t kLeft = 900, kRight = 5220, kTop = 7200, kBottom = 900;

  explicit PageLayout(const TextMeasure& measure) : measure_(measure) {}

  // Ends the current page (if it holds anything or `evenIfEmpty`) and
  // starts a new one; returns the new page's number (1-based).
  int newPage();
  int pageNumber() const { return static_cast<int>(pages_.size()); }
  // Writes onto an earlier page (1-based) from its top, for pages whose text
  // is known only once later pages are laid out; newPage() returns to the end.
  void revisit(int page);
  // Moves down by `height`, first starting a new page when it does not fit.
  void reserve(int32_t height);
  int32_t y() const { return y_; }
  void skip(int32_t height) { y_ -= height; }

  // One line at the current position, moving down by its leading.
  void line(int font, int32_t size, std::string_view text, int32_t indent = 0);
  // A paragraph broken into lines of the text width, then a gap.
  void paragraph(std::string_view text, int font = kRoman, int32_t size = 100, int32_t indent = 0);
  // A line with text at the left and `right` flush right (contents, index).
  void leaderLine(int font, int32_t size, std::string_view left, std::string_view right, int32_t indent = 0);
  void text(int font, int32_t size, PagePoint at, std::string_view text);
  void shape(Shape s) { current().shapes.push_back(std::move(s)); }

  std::vector<Page>& pages() { return pages_; }
  const TextMeasure& measure() const { return measure_; }

 private:
  Page& current();
  const TextMeasure& measure_;
  std::vector<Page> pages_;
  size_t current_ = 0;
  int32_t y_ = kTop;
};
