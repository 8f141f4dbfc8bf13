/*
 * Turns the text elements of a document's pages into a sorted term list with page postings and
 * into the positions of spelled-out acronyms. IndexDocument splits each element into words once
 * and uses that list for both the term map and the spelling search, then assembles the terms and
 * acronym entries after the last page. Acronym numbers are positions in `sortedAcronyms`, so the
 * numbers only make sense against that same order.
 */
#include "tools/mklib/indexer.h"

#include <algorithm>

#include "tools/mklib/kwindex.h"
#include "tools/mklib/words.h"

namespace {

struct Spelling {
  std::vector<std::string> words;  // upper case
};

// Positions in `words` where `spelling` starts.
std::vector<size_t> FindSpelling(const std::vector<TextWord>& words, const Spelling& spelling) {
  std::vector<size_t> starts;
  const size_t n = spelling.words.size();
  // A spelling without words matches nowhere. The bound is written as a sum because words.size() -
  // n would wrap for an element shorter than the spelling.
  for (size_t i = 0; n > 0 && i + n <= words.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < n && match; ++k) match = words[i + k].upper == spelling.words[k];
    if (match) starts.push_back(i);
  }
  return starts;
}

}  // namespace

std::vector<AcronymSpec> SortedAcronyms(std::vector<AcronymSpec> acronyms) {
  std::sort(acronyms.begin(), acronyms.end(),
            [](const AcronymSpec& a, const AcronymSpec& b) { return a.acronym < b.acronym; });
  return acronyms;
}

std::string IndexDocument(const std::vector<std::vector<std::string>>& pageTexts, const std::set<std::string>& stopWords,
                          const std::vector<AcronymSpec>& sortedAcronyms, DocumentIndex& out) {
  std::map<std::string, std::vector<uint16_t>> pagesOf;
  std::vector<Spelling> spellings;
  std::map<std::string, size_t> acronymNumber;
  for (size_t k = 0; k < sortedAcronyms.size(); ++k) {
    Spelling s;
    for (const TextWord& w : SplitWords(sortedAcronyms[k].spelling)) s.words.push_back(w.upper);
    spellings.push_back(s);
    acronymNumber[sortedAcronyms[k].acronym] = k;
  }
  std::vector<std::vector<uint16_t>> spellingPages(sortedAcronyms.size());
  out.wordPositions.assign(pageTexts.size(), {});

  for (size_t p = 0; p < pageTexts.size(); ++p) {
    const uint16_t page = static_cast<uint16_t>(p + 1);
    for (size_t e = 0; e < pageTexts[p].size(); ++e) {
      const std::vector<TextWord> words = SplitWords(pageTexts[p][e]);
      for (const TextWord& w : words) {
        if (w.length > kMaxTermLength || stopWords.count(w.upper)) continue;
        std::vector<uint16_t>& pages = pagesOf[w.upper];
        // Pages come in ascending order, so comparing with the last entry keeps the list ascending
        // and unique: two hits on page 3 and one on page 5 give 3, 5.
        if (pages.empty() || pages.back() != page) pages.push_back(page);
      }
      for (size_t a = 0; a < spellings.size(); ++a) {
        for (size_t start : FindSpelling(words, spellings[a])) {
          const TextWord& first = words[start];
          const TextWord& last = words[start + spellings[a].words.size() - 1];
          // Positions are stored in 16 bits; a match that does not fit is left out of the
          // acronym's page list too. The count spans first to last word: offsets 10 and 20 with a
          // last length of 4 give 14.
          if (first.offset > 0xFFFF || last.offset + last.length - first.offset > 0xFFFF || e > 0xFFFF) continue;
          out.wordPositions[p].push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(e),
                                          static_cast<uint16_t>(first.offset),
                                          static_cast<uint16_t>(last.offset + last.length - first.offset)});
          if (spellingPages[a].empty() || spellingPages[a].back() != page) spellingPages[a].push_back(page);
        }
      }
    }
  }
  for (size_t a = 0; a < sortedAcronyms.size(); ++a) {
    if (spellingPages[a].empty()) continue;
    out.acronyms.push_back({static_cast<uint16_t>(a), spellingPages[a]});
    pagesOf[sortedAcronyms[a].acronym];  // the acronym is reachable even where only its spelling occurs
  }
  out.terms.clear();
  // The map yields the terms sorted and unique, as WriteKeywordIndex requires. Postings are
  // limited because bit 15 of a stored count is the acronym flag.
  for (auto& [term, pages] : pagesOf) {
    if (pages.size() > kMaxPostings) return "the term " + term + " occurs on more than 32767 pages";
    out.terms.push_back({term, pages, acronymNumber.count(term) != 0});
  }
  return {};
}
