/*
 * Releases search state, converts a search record's hits for the document list and shows the
 * messages a search produced.
 */
#include "src/search.h"

#include <windows.h>

#include <utility>

#include "src/qderror.h"

// The caller's pointer is nulled before the delete, so a second call does nothing.
void SearchStateRelease(SearchState*& state) { delete std::exchange(state, nullptr); }

std::vector<doclist::Hit> ListHits(const srch::SearchRecord& record) {
  std::vector<doclist::Hit> hits;
  hits.reserve(record.hits.size());
  for (const srch::Hit& hit : record.hits) hits.push_back({hit.number, hit.level});
  return hits;
}

void ShowSearchMessages(const std::vector<srch::Message>& messages, int line, const char* module) {
  for (const srch::Message& m : messages) {
    // Only messages with an error code use the line and module.
    if (m.error) {
      ReportError(m.error, line, module);
    } else {
      QdMessageBox(MessageBoxOwner(), srch::MessageText(m).c_str(), srch::MessageCaption(m).c_str(),
                   MB_OK | MB_SYSTEMMODAL);
    }
  }
}
