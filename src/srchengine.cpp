/*
 * Evaluates search entries to ascending number lists and applies them to a hit list held in the
 * caller's record. A term's postings are cut to the limits and joined with an acronym's
 * spelled-out places, then merged with those of the other terms. A first step creates hits at
 * level 1, and a narrowing step raises by one those hits of the current level that it finds again,
 * so the hits at the current level are the result. Lines for expanded acronyms wait in `pending_`
 * until an added entry is recorded. The merges rely on ascending lists.
 */
#include "src/srchengine.h"

#include <algorithm>

#include "res/resource.h"
#include "src/rcstring.h"

namespace srch {

std::string MessageCaption(const Message& m) { return m.caption ? RcString(m.caption) : std::string(); }

std::string MessageText(const Message& m) {
  if (m.error) return RcString(m.error);
  std::string text = RcStringNumber(m.text, m.number);
  if (m.fill) {
    // The number has already been filled in, and only the first "%s" is replaced.
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, RcString(m.fill));
  }
  return text;
}

std::string CountLabel(Kind kind, size_t count) {
  return RcStringNumber(kind == Kind::kDocument ? IDS_PAGESFOUND : IDS_DOCSFOUND, static_cast<int>(count));
}

namespace {

Message ErrorMessage(int error) { return Message{error, 0, 0, 0, 0}; }

// Numbers in both ascending lists, kept in `a` (one merge pass).
void IntersectInPlace(std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  // `out` never runs ahead of `i`, so a slot is overwritten only after it has been read. With 2,
  // 5, 9 in `a` and 5, 9, 12 in `b`, `a` ends as 5, 9.
  size_t out = 0;
  size_t j = 0;
  for (size_t i = 0; i < a.size() && j < b.size(); ++i) {
    while (j < b.size() && b[j] < a[i]) ++j;
    if (j < b.size() && b[j] == a[i]) a[out++] = a[i];
  }
  a.resize(out);
}

std::vector<uint16_t> Union(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  std::vector<uint16_t> out;
  out.reserve(a.size() + b.size());
  // Needs both lists ascending; a number in both comes out once, so 1, 4 and 4, 7 give 1, 4, 7.
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace

void Engine::applyLimits(std::vector<uint16_t>& numbers) const {
  // Postings are stored ascending; a damaged list is put in order, and its
  // zeros dropped, so that every merge after this one keeps its invariant.
  if (!std::is_sorted(numbers.begin(), numbers.end())) std::sort(numbers.begin(), numbers.end());
  // Duplicates go before the zero test, which leaves at most one zero, at the front, for the
  // single erase below.
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  if (!numbers.empty() && numbers.front() == 0) numbers.erase(numbers.begin());
  if (record_.kind == Kind::kDocument) {
    // Both limits are inclusive: 5 to 8 keeps 5 and 8 out of 3, 5, 8, 9. The second search starts
    // at `first`, so an upper limit below the lower one gives an empty range. Limits of 0 and 0
    // keep nothing, since zeros are already gone.
    auto first = std::lower_bound(numbers.begin(), numbers.end(), record_.lowerLimit);
    auto last = std::upper_bound(first, numbers.end(), record_.upperLimit);
    numbers = std::vector<uint16_t>(first, last);
  } else if (record_.limitDocuments) {
    IntersectInPlace(numbers, *record_.limitDocuments);
  }
}

// An empty list means that the term has no places and evaluation can go on; nullopt means that a
// read or an expansion failed, which ends the entry.
std::optional<std::vector<uint16_t>> Engine::termList(const std::string& term,
                                                      std::vector<Message>& messages) {
  std::optional<TermInfo> found;
  std::vector<uint16_t> numbers;
  int error = index_.lookup(term, found);
  if (!error && found && found->count > 0) error = index_.postings(*found, numbers);
  if (error) {
    messages.push_back(ErrorMessage(error));
    return std::nullopt;
  }
  applyLimits(numbers);
  // The spelled-out places are added to the acronym's own, so expansion can only widen a term.
  // Both lists have been through the limits by the time they are joined.
  if (found && found->acronym && record_.expandAcronyms) {
    std::optional<std::vector<uint16_t>> spelled = expand(term, messages);
    if (!spelled) return std::nullopt;
    numbers = Union(numbers, *spelled);
  }
  return numbers;
}

// The places of an acronym's spelled-out form. A failure ends the entry:
// its error, then the missing list's.
std::optional<std::vector<uint16_t>> Engine::expand(const std::string& term, std::vector<Message>& messages) {
  auto fail = [&](int error) -> std::optional<std::vector<uint16_t>> {
    messages.push_back(ErrorMessage(error));
    messages.push_back(ErrorMessage(ERR_NULLHANDLE));
    return std::nullopt;
  };
  std::optional<Acronym> acronym;
  if (!acronyms_ || !acronyms_->isOpen()) return fail(ERR_UNKNOWN);
  if (int error = acronyms_->lookup(term, acronym)) return fail(error);
  if (!acronym) return fail(ERR_UNKNOWN);
  std::vector<uint16_t> numbers;
  if (record_.kind == Kind::kDocument) {
    // Without a document file the expansion is empty but not failed: the acronym's own places
    // still count, and no line is queued for the keyword list.
    if (!documentFile_) return numbers;
    if (int error = DocumentAcronymPages(*documentFile_, record_.acronymA, record_.acronymC, record_.acronymB,
                                         acronym->number, numbers))
      return fail(error);
    // A spelling that no page of this document holds adds no line.
    if (numbers.empty()) return numbers;
  } else {
    if (oldLibrary_) return numbers;
    if (int error = acronyms_->documents(*acronym, numbers)) return fail(error);
  }
  // The limits come after the test for an empty page list, so a spelling that occurs only outside
  // the page limits still queues its line.
  applyLimits(numbers);
  const uint8_t kind = acronym->withWords ? kw::kAcronymLineWithPositions : kw::kAcronymLine;
  pending_.push_back({kind, acronym->number, std::move(acronym->spelling)});
  return numbers;
}

std::optional<Evaluation> Engine::evaluate(std::string_view entry, std::vector<Message>& messages) {
  // Dropping the earlier lines here keeps an entry that was refused from leaving its acronyms to
  // the next one.
  pending_.clear();
  Evaluation result;
  std::vector<uint16_t> group;
  bool inGroup = false;
  int terms = 0;
  int lastStopWord = -1;
  int stopWords = 0;
  size_t at = 0;
  while (true) {
    const kw::Token token = kw::NextToken(entry, at, stopWords_);
    at += token.consumed;
    switch (token.kind) {
      case kw::TokenKind::kTerm: {
        ++terms;
        std::optional<std::vector<uint16_t>> numbers = termList(token.term, messages);
        if (!numbers) return std::nullopt;
        // The flag, not an empty `group`, tells whether a group is open. A term with no places
        // leaves the group empty, and the next term must still be intersected with it rather than
        // start afresh.
        if (inGroup) {
          IntersectInPlace(group, *numbers);
        } else {
          group = std::move(*numbers);
          inGroup = true;
        }
        break;
      }
      case kw::TokenKind::kOr:
      case kw::TokenKind::kAnd:
        // An operator needs an open group or a stop word directly before it. With "the" as a stop
        // word, "the | cat" passes because `terms` and `lastStopWord` are both 1, while a leading
        // "|" compares 0 with -1 and adds a syntax error. An AND inside a group changes nothing,
        // since neighbouring terms are intersected anyway.
        if (!inGroup && terms != lastStopWord) {
          messages.push_back(ErrorMessage(ERR_SYNTAX));
        } else if (inGroup && token.kind == kw::TokenKind::kOr) {
          // For "a b | c" this stores the places having both a and b; c then opens a new group,
          // which the end token joins to the result.
          result.numbers = Union(result.numbers, group);
          inGroup = false;
        }
        break;
      case kw::TokenKind::kStopWord:
        result.stopWordSeen = true;
        ++stopWords;
        // Stop words count as terms too, so equality with `terms` later means that no other term
        // has followed this one.
        lastStopWord = ++terms;
        break;
      case kw::TokenKind::kEnd:
        if (inGroup) result.numbers = Union(result.numbers, group);
        // The test for zero terms keeps a blank entry from passing as one made of stop words.
        result.onlyStopWords = terms > 0 && stopWords == terms;
        return result;
    }
  }
}

std::vector<uint16_t> Engine::results() const {
  std::vector<uint16_t> numbers;
  for (const Hit& h : record_.hits) {
    // Hits below the current level dropped out at an earlier step. They stay in the record so that
    // a revert can bring them back.
    if (h.level == record_.currentLevel) numbers.push_back(h.number);
  }
  return numbers;
}

bool Engine::newSearch(std::string_view entry, bool rerun, std::vector<Message>& messages,
                       Evaluation& evaluation) {
  std::optional<Evaluation> e = evaluate(entry, messages);
  if (!e) return false;
  evaluation = std::move(*e);
  const size_t count = evaluation.numbers.size();
  // Accepts 1 to 1999 numbers. Callers depend on the refusal of an empty list when they take the
  // first and last number.
  if (count == 0 || count >= kMaxFirstStep) {
    // A rerun adds no box for the count, but errors from the evaluation are already in `messages`.
    if (rerun) return false;
    if (evaluation.onlyStopWords) {
      messages.push_back({0, IDS_STOPWORD_CAPTION, IDS_STOPWORD_ENTRY, 0, IDS_STOPWORD_FILL});
    } else if (count == 0) {
      messages.push_back({0, IDS_LIST_EMPTY_CAPTION, IDS_LIST_EMPTY, 0, 0});
    } else {
      messages.push_back({0, IDS_LIST_TOO_LARGE_CAPTION, IDS_LIST_TOO_LARGE, static_cast<int>(count), 0});
    }
    return false;
  }
  return true;
}

bool Engine::narrow(std::string_view entry, std::vector<Message>& messages, Evaluation& evaluation) {
  std::optional<Evaluation> e = evaluate(entry, messages);
  if (!e) return false;
  evaluation = std::move(*e);
  // An empty narrowing result is accepted unless the entry held nothing but stop words; the step
  // then simply has no hits.
  if (evaluation.numbers.empty() && evaluation.onlyStopWords) {
    messages.push_back({0, IDS_STOPWORD_NARROW_CAPTION, IDS_STOPWORD_NARROW, 0, 0});
    return false;
  }
  return true;
}

namespace {

std::vector<Hit> FirstStepHits(const std::vector<uint16_t>& numbers) {
  std::vector<Hit> hits;
  hits.reserve(numbers.size());
  for (uint16_t n : numbers) hits.push_back({n, 1});
  return hits;
}

// Raises the hits of `level` that `numbers` has by one (one merge pass).
void RaiseHits(std::vector<Hit>& hits, uint8_t level, const std::vector<uint16_t>& numbers) {
  // `j` only moves forward, which works because hits and numbers both ascend. At level 1, hits 3,
  // 5, 9 against 5, 9, 10 leave 3 at level 1 and raise 5 and 9 to level 2.
  size_t j = 0;
  for (Hit& h : hits) {
    if (j == numbers.size()) break;
    if (h.level != level) continue;
    while (j < numbers.size() && numbers[j] < h.number) ++j;
    if (j < numbers.size() && numbers[j] == h.number) h.level = static_cast<uint8_t>(level + 1);
  }
}

}  // namespace

Engine::Step Engine::add(std::string_view entry, bool clearBefore) {
  Step step;
  const bool fresh = clearBefore || record_.currentLevel == 0;
  Evaluation evaluation;
  if (fresh ? !newSearch(entry, false, step.messages, evaluation) : !narrow(entry, step.messages, evaluation))
    return step;
  // The entry is laid out before anything changes, so that an entry the
  // keyword list cannot record refuses the whole step.
  kw::KeywordList keywords = fresh ? kw::KeywordList() : record_.keywords;
  // The level the new step builds on: 0 for a new search, so its hits and the current level both
  // become 1.
  const uint8_t previous = fresh ? 0 : record_.currentLevel;
  const uint8_t kind = evaluation.stopWordSeen ? kw::kStopWordEntry : kw::kPlainEntry;
  if (int error = keywords.append(entry, previous, kind, 0, stopWords_)) {
    step.messages.push_back(ErrorMessage(error));
    return step;
  }
  // The expansions' lines go under the entry, at its level; lines the list
  // cannot take are dropped together.
  const kw::KeywordList withEntry = keywords;
  for (const PendingLine& line : pending_) {
    if (keywords.append(line.spelling, static_cast<uint8_t>(previous + 1), line.kind, line.acronym, stopWords_)) {
      step.messages.push_back(ErrorMessage(ERR_INTERNAL));
      keywords = withEntry;
      break;
    }
  }
  pending_.clear();
  if (fresh) {
    record_.hits = FirstStepHits(evaluation.numbers);
    record_.firstHit = evaluation.numbers.front();
    record_.lastHit = evaluation.numbers.back();
  } else {
    // Must run before the current level is raised below, as it picks the hits by the old level.
    RaiseHits(record_.hits, record_.currentLevel, evaluation.numbers);
  }
  record_.keywords = std::move(keywords);
  record_.currentLevel = static_cast<uint8_t>(previous + 1);
  step.accepted = true;
  return step;
}

Engine::Step Engine::revert(size_t line) {
  Step step;
  const int level = record_.keywords.level(line);
  if (level < 0) return step;
  for (Hit& h : record_.hits) {
    // Lowering the later levels undoes those steps without reading the index. Reverting to level 1
    // with hits at levels 1, 2 and 3 puts all three at 1, so they are all results again.
    if (h.level > level) h.level = static_cast<uint8_t>(level);
  }
  std::vector<bool> later(record_.keywords.size(), false);
  // Lines after the chosen one at the same level or lower stay, such as the acronym lines of the
  // same step. The flags are collected first because removal would shift the indexes.
  for (size_t i = line + 1; i < later.size(); ++i) later[i] = record_.keywords.level(i) > level;
  record_.keywords.removeSelected(later);
  record_.currentLevel = static_cast<uint8_t>(level);
  step.accepted = true;
  return step;
}

void Engine::clear() {
  record_.keywords = kw::KeywordList();
  record_.hits.clear();
  record_.currentLevel = 0;
  record_.firstHit = record_.lastHit = 0;
}

Engine::Step Engine::remove(const std::vector<bool>& selected) {
  const size_t lines = record_.keywords.size();
  // Flags past the end of the keyword list are not counted, and a shorter flag vector leaves the
  // remaining lines unselected.
  const size_t chosen = static_cast<size_t>(
      std::count(selected.begin(), selected.begin() + std::min(selected.size(), lines), true));
  if (chosen == 0) return {};
  if (chosen == lines) {
    clear();
    return {true, {}};
  }
  record_.keywords.removeSelected(selected);
  // Hit levels count consecutive steps, so taking out a step in the middle means evaluating the
  // remaining ones again.
  return rerun();
}

Engine::Step ClickExpand(SearchRecord& record, bool oldLibrary) {
  if (oldLibrary) return {false, {{0, 0, IDS_ACRONYM_OLD, 0, 0}}};
  // Only the setting changes here; hits already found stay as they are until entries are evaluated
  // again.
  record.expandAcronyms = !record.expandAcronyms;
  return {true, {}};
}

Engine::Step Engine::setLimits(uint16_t lower, uint16_t upper, uint8_t listMode, bool always) {
  const bool changed = lower != record_.lowerLimit || upper != record_.upperLimit;
  // The whole record is copied before the limits change, because a failing rerun clears the
  // keywords and hits as well.
  const SearchRecord before = record_;
  record_.lowerLimit = lower;
  record_.upperLimit = upper;
  record_.listMode = listMode;
  if (record_.currentLevel == 0 || (!changed && !always)) return {true, {}};
  Step step = rerun();
  // A rerun can succeed and still leave no results, since only its first step has to find
  // something; both outcomes restore the old record.
  if (step.accepted && !results().empty()) return step;
  record_ = before;
  step.accepted = false;
  step.messages.push_back({0, IDS_LIMITS_EMPTY_CAPTION, IDS_LIST_EMPTY, 0, 0});
  return step;
}

Engine::Step Engine::rerun() {
  Step step;
  const kw::KeywordList keywords = record_.keywords;
  uint8_t level = 0;
  for (size_t i = 0; i < keywords.size(); ++i) {
    const kw::Entry line = keywords.entry(i);
    // Acronym lines are not steps of their own: evaluating their entry expands the acronyms again.
    if (line.kind != kw::kPlainEntry && line.kind != kw::kStopWordEntry) continue;
    // A level is one byte; the list's own append refuses a 256th step, so
    // only a list made elsewhere can get here.
    if (level == 0xFF) break;
    Evaluation evaluation;
    if (level == 0) {
      if (!newSearch(line.text, true, step.messages, evaluation)) {
        clear();
        return step;
      }
      record_.hits = FirstStepHits(evaluation.numbers);
      record_.firstHit = evaluation.numbers.front();
      record_.lastHit = evaluation.numbers.back();
    } else {
      // Evaluated directly rather than through `narrow`, so a later line that finds nothing does
      // not stop the run. The level still rises, and the results come out empty.
      std::optional<Evaluation> e = evaluate(line.text, step.messages);
      if (!e) {
        clear();
        return step;
      }
      RaiseHits(record_.hits, level, e->numbers);
    }
    ++level;
  }
  record_.currentLevel = level;
  step.accepted = true;
  return step;
}

}  // namespace srch
