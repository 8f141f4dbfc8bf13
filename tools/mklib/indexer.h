// Indexing of a document's page texts by the word rules: terms with their
// pages, and where the spelled-out forms of acronyms occur.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/mklib/docfile.h"
#include "tools/mklib/manifest.h"

struct DocumentIndex {
  std::vector<IndexTerm> terms;             // sorted, page postings
  std::vector<DocAcronymEntry> acronyms;    // acronyms whose spelling occurs, by number
  std::vector<std::vector<WordPosition>> wordPositions;  // per page
};

// The acronyms sorted by acronym; an acronym's number is its position.
std::vector<AcronymSpec> SortedAcronyms(std::vector<AcronymSpec> acronyms);

// Indexes the pages' text elements. Words of two or more word characters
// and at most 35 are upper-cased and kept unless they are stop words; an
// acronym becomes a term (marked as acronym) where it or its spelling occurs,
// so that the expansion is reachable from every page that has either.
// Spellings are matched word by word within one text element. Returns an
// empty string or the message of a term on more than 32767 pages.
std::string IndexDocument(const std::vector<std::vector<std::string>>& pageTexts, const std::set<std::string>& stopWords,
                          const std::vector<AcronymSpec>& sortedAcronyms, DocumentIndex& out);
