// The keyword search engine shared by the document search, the global
// search and the command-line search: entries evaluated against a keyword
// index to sorted number lists, and a hit list in which every number
// carries how many steps in a row it satisfies, so that narrowing, revert
// and removal never read the index again for earlier steps. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/kwlist.h"
#include "src/kwparse.h"
#include "src/srchacro.h"
#include "src/srchindex.h"

namespace srch {

enum class Kind : uint8_t { kGlobal = 0, kDocument = 1 };

// A first step with this many numbers or more is refused, so that the
// found list stays displayable.
constexpr size_t kMaxFirstStep = 2000;

struct Hit {
  uint16_t number = 0;
  uint8_t level = 0;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// A box a step showed: an error through the error reporter (`error` set),
// or a message box with string ids for its caption and text, the text's
// "%d" filled with `number` and its "%s" with string `fill`.
struct Message {
  int error = 0;
  int caption = 0;
  int text = 0;
  int number = 0;
  int fill = 0;
};

std::string MessageCaption(const Message& m);
std::string MessageText(const Message& m);

// The search record of an open library or document, as a value.
struct SearchRecord {
  Kind kind = Kind::kGlobal;
  int16_t resultChosen = 0;
  IndexDescriptor descriptor;
  // The document search keeps only pages in this range; the global search
  // keeps every number.
  uint16_t lowerLimit = 0;
  uint16_t upperLimit = 0;
  uint16_t firstHit = 0;
  uint16_t lastHit = 0;
  uint16_t chosenPosition = 0;
  uint8_t currentLevel = 0;
  uint8_t listMode = 0;
  kw::KeywordList keywords;
  std::vector<Hit> hits;  // ascending numbers
  uint32_t acronymA = 0, acronymB = 0, acronymC = 0;
  bool expandAcronyms = false;
  // The documents the global search limits keep, when there are limits.
  std::optional<std::vector<uint16_t>> limitDocuments;
};

// The count label's text: string 421 for pages, 422 for documents.
std::string CountLabel(Kind kind, size_t count);

// What evaluating one entry gave.
struct Evaluation {
  std::vector<uint16_t> numbers;  // ascending, each once
  bool stopWordSeen = false;      // a stop word was dropped
  bool onlyStopWords = false;     // every term was a stop word
};

class Engine {
 public:
  Engine(SearchRecord& record, KeywordIndex& index, const kw::StopWords& stopWords)
      : record_(record), index_(index), stopWords_(stopWords) {}

  // Where acronyms are expanded: the library's dictionary (null when it has
  // none), whether the library is too old for a global expansion, and the
  // document file whose acronym table a document search reads.
  void setAcronyms(AcronymDictionary* dictionary, bool oldLibrary, FileBytes* documentFile) {
    acronyms_ = dictionary;
    oldLibrary_ = oldLibrary;
    documentFile_ = documentFile;
  }

  struct Step {
    bool accepted = false;
    std::vector<Message> messages;
  };

  // The Add button: a new search when `clearBefore` is set or there is no
  // step yet, else a narrowing step. A refused step leaves the search as it
  // was.
  Step add(std::string_view entry, bool clearBefore);
  // Revert with keyword-list line `line` selected: back to that line's step.
  Step revert(size_t line);
  // Delete with the lines whose flags are set selected: every line clears
  // the search, some lines remove them and run the rest again.
  Step remove(const std::vector<bool>& selected);

  // Runs the keyword list again from its first line: the first plain or
  // stop-word entry is a new search and each later one narrows it; acronym
  // lines go with their entry. No box is shown for the new search. Used
  // after Delete, after the limits changed, and on a global keyword list
  // carried into a document. When it fails the search is cleared.
  Step rerun();

  // New page limits (and the list mode that chose them) of a document
  // search. A search with steps runs again under them when they changed,
  // or always with `rerun` (Clear Limits); when that finds nothing the
  // previous limits and search come back and the step is refused with the
  // empty-list message.
  Step setLimits(uint16_t lower, uint16_t upper, uint8_t listMode, bool rerun);

  // The numbers of the current step, ascending.
  std::vector<uint16_t> results() const;

  // Evaluates an entry: space-separated terms are ANDed, "| " ORs whole
  // groups. Syntax errors are added to `messages` and evaluation goes on;
  // a failed read ends it with nothing and its error in `messages`.
  std::optional<Evaluation> evaluate(std::string_view entry, std::vector<Message>& messages);

 private:
  std::optional<std::vector<uint16_t>> termList(const std::string& term, std::vector<Message>& messages);
  std::optional<std::vector<uint16_t>> expand(const std::string& term, std::vector<Message>& messages);
  void applyLimits(std::vector<uint16_t>& numbers) const;
  bool newSearch(std::string_view entry, bool rerun, std::vector<Message>& messages, Evaluation& evaluation);
  bool narrow(std::string_view entry, std::vector<Message>& messages, Evaluation& evaluation);
  void clear();

  SearchRecord& record_;
  KeywordIndex& index_;
  const kw::StopWords& stopWords_;
  AcronymDictionary* acronyms_ = nullptr;
  bool oldLibrary_ = false;
  FileBytes* documentFile_ = nullptr;
  // The spelled-out forms the last evaluation expanded, in order: their
  // lines follow the entry's own when the entry is added.
  struct PendingLine {
    uint8_t kind;
    uint16_t acronym;
    std::string spelling;
  };
  std::vector<PendingLine> pending_;
};

// A click on Expand Acronyms: the record's value toggles, except for a
// library of version 1.2 or below, where the box says why and stays off.
Engine::Step ClickExpand(SearchRecord& record, bool oldLibrary);

}  // namespace srch
