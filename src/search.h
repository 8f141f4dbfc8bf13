// The search of an open library (document numbers) or of an open document
// (pages): the engine's record, the stop words of the library, and the
// directory of the keyword index kept in memory. Made when the library or
// document is opened and deleted with it; the search dialogs, the found
// list of the document selection dialog and Previous/Next Page Found work
// on it.
#pragma once

#include <vector>

#include "src/doclists.h"
#include "src/kwparse.h"
#include "src/srchacro.h"
#include "src/srchengine.h"
#include "src/srchindex.h"

struct SearchState {
  srch::SearchRecord record;
  kw::StopWords stopWords;
  srch::KeywordIndex index;
  bool indexOpen = false;  // the directory was read
  // The library's acronym dictionary (a document keeps a copy of its
  // library's) and whether the library is too old to expand globally.
  srch::AcronymDictionary acronyms;
  bool oldLibrary = false;
};

// Deletes the state and clears the pointer; a null pointer is left alone.
void SearchStateRelease(SearchState*& state);

// The hit list in the form the document lists filter by.
std::vector<doclist::Hit> ListHits(const srch::SearchRecord& record);

// Shows every box a search gave, in order: errors through the error
// reporter with the caller's line and module, the others as system-modal
// boxes over the dialog in front.
void ShowSearchMessages(const std::vector<srch::Message>& messages, int line, const char* module);
