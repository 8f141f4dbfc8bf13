// The function and type limits of a library's global search: which
// documents the chosen functions and types keep, and what the limits
// dialog's OK button leaves in the library. Portable; the viewer's dialog
// and the command-line search both run it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/filebytes.h"
#include "src/srchengine.h"

namespace funclim {

using Numbers = std::vector<uint16_t>;  // 1-based, ascending

// What a library keeps. Each side is absent when it does not limit:
// no function selection means every function, no limited documents means
// that the global search keeps every document.
struct Limits {
  std::optional<Numbers> functions;
  std::optional<Numbers> types;
  std::optional<Numbers> documents;
  bool any() const { return functions || types || documents; }
  friend bool operator==(const Limits&, const Limits&) = default;
};

// A document's function and type: 1-based positions in the two tables.
struct Classified {
  uint16_t function = 0;
  uint16_t type = 0;
};

// Reads `count` names of `entrySize` bytes each at `offset`, each cut at its
// first zero byte.
ReadFault ReadNames(FileBytes& file, uint32_t offset, uint16_t entrySize, uint16_t count,
                    std::vector<std::string>& names);

// Which entries of a list of `count` entries the dialog shows selected for
// a selection: every entry when there is none.
std::vector<bool> Shown(const std::optional<Numbers>& selection, size_t count);

// The documents whose function and type are both chosen.
Numbers Kept(std::span<const Classified> documents, const Numbers& functions, const Numbers& types);

// Whether the library's keyword search still finds a document when the
// global search keeps only `documents`.
using SearchCheck = std::function<bool(const Numbers& documents)>;

// The keyword list of `record` run again on a copy of it under `documents`:
// true when every step runs and the last one finds a document.
bool KeywordSearchFinds(const srch::SearchRecord& record, srch::KeywordIndex& index,
                        const kw::StopWords& stopWords, const Numbers& documents);

// A global search without steps shows the documents inside the limits:
// its hit list becomes the limited documents, all at level 0 (none without
// limited documents).
void ShowInsideLimits(srch::SearchRecord& record);

struct Outcome {
  bool close = false;    // the limits were taken and the dialog closes
  bool changed = false;  // the global search must run again under them
  Limits limits;         // the library's limits after the button
  std::vector<srch::Message> messages;
};

// The OK button with the list entries chosen in the function and type
// lists. No entry chosen on a side is error 408; limits that keep no
// document, or under which the current keyword search (`check`, null when
// there is none) finds nothing, are the no-documents box. Those keep the
// dialog open and `current` as it was.
Outcome Ok(const std::vector<bool>& functions, const std::vector<bool>& types,
           std::span<const Classified> documents, const Limits& current, const SearchCheck& check);

}  // namespace funclim
