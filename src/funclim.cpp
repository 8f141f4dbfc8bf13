/*
 * Turns the rows chosen in two lists into sets of numbers, finds the documents that fit both, and
 * decides whether those limits can be taken. Ok drives this through Chosen and Kept, then asks the
 * caller's check, which can be built on KeywordSearchFinds. Number lists must stay ascending,
 * because Kept searches them by halving.
 */
#include "src/funclim.h"

#include <algorithm>

#include "res/resource.h"
#include "src/mastfile.h"

namespace funclim {

namespace {

Numbers Chosen(const std::vector<bool>& selected) {
  Numbers numbers;
  // The bound keeps k + 1 within 16 bits. Walking upwards gives the ascending order that Kept
  // needs.
  for (size_t k = 0; k < selected.size() && k < 0xFFFF; ++k)
    if (selected[k]) numbers.push_back(static_cast<uint16_t>(k + 1));
  return numbers;
}

srch::Message NoDocuments() { return {0, IDS_NOMATCH_CAPTION, IDS_NOMATCH_LIMITS, 0, 0}; }

}  // namespace

ReadFault ReadNames(FileBytes& file, uint32_t offset, uint16_t entrySize, uint16_t count,
                    std::vector<std::string>& names) {
  names.clear();
  std::vector<uint8_t> table;
  // The product is taken in 64 bits so it cannot overflow. On a fault the names stay empty, having
  // been cleared first.
  if (ReadFault fault = ReadPlace(file, offset, uint64_t{entrySize} * count, table);
      fault != ReadFault::kNone)
    return fault;
  for (size_t k = 0; k < count; ++k)
    names.push_back(qdi::TableEntryName(std::span<const uint8_t>(table).subspan(k * entrySize, entrySize)));
  return ReadFault::kNone;
}

std::vector<bool> Shown(const std::optional<Numbers>& selection, size_t count) {
  // An absent selection marks every entry, but a present and empty one marks none.
  std::vector<bool> shown(count, !selection);
  if (selection) {
    for (uint16_t n : *selection)
      if (n >= 1 && n <= count) shown[n - 1u] = true;
  }
  return shown;
}

Numbers Kept(std::span<const Classified> documents, const Numbers& functions, const Numbers& types) {
  Numbers kept;
  for (size_t k = 0; k < documents.size() && k < 0xFFFF; ++k) {
    if (std::binary_search(functions.begin(), functions.end(), documents[k].function) &&
        std::binary_search(types.begin(), types.end(), documents[k].type))
      kept.push_back(static_cast<uint16_t>(k + 1));
  }
  return kept;
}

bool KeywordSearchFinds(const srch::SearchRecord& record, srch::KeywordIndex& index,
                        const kw::StopWords& stopWords, const Numbers& documents) {
  // The search runs on a copy, so trying out limits leaves the library's own record untouched.
  srch::SearchRecord trial = record;
  trial.limitDocuments = documents;
  srch::Engine engine(trial, index, stopWords);
  return engine.rerun().accepted && trial.currentLevel > 0 && !engine.results().empty();
}

void ShowInsideLimits(srch::SearchRecord& record) {
  record.hits.clear();
  record.currentLevel = 0;
  record.firstHit = record.lastHit = 0;
  if (!record.limitDocuments || record.limitDocuments->empty()) return;
  for (uint16_t n : *record.limitDocuments) record.hits.push_back({n, 0});
  // Ascending order makes front and back the lowest and highest: limits 3 and 7 give a first hit
  // of 3 and a last of 7.
  record.firstHit = record.limitDocuments->front();
  record.lastHit = record.limitDocuments->back();
}

Outcome Ok(const std::vector<bool>& functions, const std::vector<bool>& types,
           std::span<const Classified> documents, const Limits& current, const SearchCheck& check) {
  Outcome out;
  // Set before any early return, so a refused choice hands back the old limits.
  out.limits = current;
  Numbers f = Chosen(functions);
  Numbers t = Chosen(types);
  if (f.empty() || t.empty()) {
    out.messages.push_back({ERR_LIMITS, 0, 0, 0, 0});
    return out;
  }
  const bool allFunctions = f.size() == functions.size();
  const bool allTypes = t.size() == types.size();
  // Everything chosen drops all limits without running the check; a new search is needed only if
  // documents were limited before.
  if (allFunctions && allTypes) {
    out.changed = current.documents.has_value();
    out.limits = Limits{};
    out.close = true;
    return out;
  }
  Numbers kept = Kept(documents, f, t);
  // The check is costlier and is skipped when no document is kept.
  if (kept.empty() || (check && !check(kept))) {
    out.messages.push_back(NoDocuments());
    return out;
  }
  Limits next;
  if (!allFunctions) next.functions = std::move(f);
  if (!allTypes) next.types = std::move(t);
  // A choice can be partial and still keep every document: if all 5 have function 2, choosing only
  // that stores the function but no document limit.
  if (kept.size() != documents.size()) next.documents = std::move(kept);
  out.changed = current.documents.has_value() || next.documents.has_value();
  out.limits = std::move(next);
  out.close = true;
  return out;
}

}  // namespace funclim
