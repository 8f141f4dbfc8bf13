#include "src/search.h"

#include <utility>

void SearchStateRelease(SearchState*& state) { delete std::exchange(state, nullptr); }

std::vector<doclist::Hit> ListHits(const srch::SearchRecord& record) {
  std::vector<doclist::Hit> hits;
  hits.reserve(record.hits.size());
  for (const srch::Hit& hit : record.hits) hits.push_back({hit.number, hit.level});
  return hits;
}
