#include "src/wordmatch.h"

#include <algorithm>
#include <climits>

#include "src/kwparse.h"

namespace found {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return kw::LowerAscii(x) == kw::LowerAscii(y);
         });
}

int64_t SumOf(std::span<const int> advances, size_t from, size_t to) {
  int64_t sum = 0;
  for (size_t i = std::min(from, advances.size()); i < std::min(to, advances.size()); ++i) sum += advances[i];
  return sum;
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

std::vector<Span> TextWords(std::string_view text) {
  std::vector<Span> words;
  size_t at = 0;
  while (at < text.size()) {
    if (!kw::IsWordChar(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && kw::IsWordChar(text[end])) ++end;
    if (end - at >= 2) words.push_back({at, end - at});
    at = end;
  }
  return words;
}

Keywords::Keywords(const kw::KeywordList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const kw::Entry entry = list.entry(i);
    if (entry.kind == kw::kAcronymLine) {
      acronyms_.push_back(entry.acronym);
      continue;
    }
    // Positions count from the start of the entry, whose text follows the
    // 8-byte head and the positions themselves. A list read back from a
    // block may hold positions that point elsewhere; those find nothing.
    const size_t textStart = 8 + 4 * entry.positions.size();
    for (const kw::WordPosition& position : entry.positions) {
      if (position.offset < textStart || position.length == 0) continue;
      const size_t at = position.offset - textStart;
      if (at > entry.text.size() || position.length > entry.text.size() - at) continue;
      std::string word = entry.text.substr(at, position.length);
      for (char& c : word) c = kw::LowerAscii(c);
      words_.push_back(std::move(word));
    }
  }
}

std::optional<Span> Keywords::matchWord(std::string_view text, Span word) const {
  if (word.offset > text.size() || word.length > text.size() - word.offset || word.length == 0)
    return std::nullopt;
  for (const std::string& keyword : words_) {
    Span part = word;
    if (part.length != keyword.size() && (text[part.offset] == '-' || text[part.offset] == '_')) {
      ++part.offset;
      --part.length;
      // A lone character left after the sign is no word.
      if (part.length <= 1) continue;
    }
    if (part.length != keyword.size() && text[part.offset + part.length - 1] == '-') --part.length;
    if (EqualIgnoringCase(text.substr(part.offset, part.length), keyword)) return part;
  }
  return std::nullopt;
}

bool Keywords::carriesAcronym(uint16_t acronym) const {
  return std::find(acronyms_.begin(), acronyms_.end(), acronym) != acronyms_.end();
}

std::vector<Span> Matches(std::string_view text, int element, const Keywords& keywords,
                          std::span<const qdoc::WordPosition> positions) {
  std::vector<Span> matches;
  for (const Span& word : TextWords(text)) {
    if (std::optional<Span> part = keywords.matchWord(text, word)) matches.push_back(*part);
  }
  if (!keywords.hasAcronyms()) return matches;
  // The table comes from the disc: an occurrence that runs past the text is
  // cut where the text ends.
  for (const qdoc::WordPosition& p : positions) {
    if (p.element != element || !keywords.carriesAcronym(p.acronym) || p.first >= text.size() || p.count == 0)
      continue;
    matches.push_back({p.first, std::min<size_t>(p.count, text.size() - p.first)});
  }
  return matches;
}

Interval IntervalOf(int left, std::span<const int> advances, Span chars) {
  const int64_t start = left + SumOf(advances, 0, chars.offset);
  const int64_t end = start + SumOf(advances, chars.offset, chars.offset + chars.length);
  return {ClampToInt(start), ClampToInt(end)};
}

void IntervalSet::add(Interval interval) {
  if (interval.end <= interval.start || count_ == kMaxIntervals) return;
  for (const Interval& held : items()) {
    if (held.start <= interval.start && interval.end <= held.end) return;
  }
  // Held stretches never overlap one another, so widening over those that
  // overlap the new one cannot reach any of the others.
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i) {
    const Interval held = items_[i];
    if (held.start < interval.end && interval.start < held.end) {
      interval.start = std::min(interval.start, held.start);
      interval.end = std::max(interval.end, held.end);
    } else {
      items_[kept++] = held;
    }
  }
  items_[kept++] = interval;
  count_ = kept;
}

}  // namespace found
