// Which characters of a page's text the found-word highlighting inverts: a
// text element cut into words, the words of the search's keyword list
// matched against them, the acronym expansions that the document's word
// position table places in the element, and the stretches of pixels those
// characters cover. Portable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/docfile.h"
#include "src/kwlist.h"

namespace found {

// A run of characters of a text element.
struct Span {
  size_t offset = 0;
  size_t length = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

// The words of a text element: runs of two or more word characters.
std::vector<Span> TextWords(std::string_view text);

// What a search's keyword list looks for on a page: the words of its lines
// (acronym lines without positions excepted) and the acronyms whose
// expansion lines carry no positions.
class Keywords {
 public:
  explicit Keywords(const kw::KeywordList& list);

  bool empty() const { return words_.empty() && acronyms_.empty(); }
  bool hasAcronyms() const { return !acronyms_.empty(); }

  // The characters of text word `word` that match a keyword word, once a
  // leading hyphen or underscore and a trailing hyphen are set aside where
  // that makes the lengths agree; nothing when no keyword word does.
  std::optional<Span> matchWord(std::string_view text, Span word) const;
  bool carriesAcronym(uint16_t acronym) const;

 private:
  std::vector<std::string> words_;  // lower case
  std::vector<uint16_t> acronyms_;
};

// Every match in text element `element` of a page: one per text word that
// matches a keyword word, then every entry of the page's word positions that
// lies in this element and expands an acronym of the list (cut to the text).
std::vector<Span> Matches(std::string_view text, int element, const Keywords& keywords,
                          std::span<const qdoc::WordPosition> positions);

// A stretch of a text line in device pixels, from `start` up to `end`.
struct Interval {
  int start = 0;
  int end = 0;
  friend bool operator==(const Interval&, const Interval&) = default;
};

// The stretch that characters `chars` cover in a line drawn from `left` with
// one advance per character.
Interval IntervalOf(int left, std::span<const int> advances, Span chars);

// The stretches inverted on one text element: never overlapping, at most
// kMaxIntervals of them.
class IntervalSet {
 public:
  static constexpr size_t kMaxIntervals = 25;

  // Drops a stretch that lies inside one already held, or that comes when
  // the set is full; one that overlaps held stretches is widened over them
  // and takes their place.
  void add(Interval interval);
  std::span<const Interval> items() const { return std::span(items_).first(count_); }

 private:
  std::array<Interval, kMaxIntervals> items_{};
  size_t count_ = 0;
};

}  // namespace found
