/*
 * Runs keyword and number searches on a library from the command line and prints what the search
 * dialogs would have shown. RunLibsearch parses the options and, for a keyword search, each entry
 * into a StepArg before it opens the library, so a malformed command ends early with status 1. It
 * then opens the global or document search, applies limits and acronym expansion, and runs the
 * steps in order on one engine. Each step leaves a StepReport, printed together at the end. Status
 * 2 means that the library or document could not be opened or read.
 */
#include "tools/libsearch/libsearch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "src/funclim.h"
#include "src/jsontext.h"
#include "src/numsrch.h"
#include "src/srchlib.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: libsearch search [--json] [--doc N [--limits FROM TO]] [--functions F...] [--types T...]\n"
    "                        [--expand-acronyms | --force-expand] -- LIBDIR ENTRY...\n"
    "       libsearch numsearch [--json] -- LIBDIR PATTERN\n"
    "  ENTRY is a keyword entry (the Add button), or @new:ENTRY, @revert:S, @delete:S[,S...], @expand,\n"
    "  and in a document search @limits:FROM-TO or @clearlimits\n"
    "  F and T are names or numbers (from 1) of the library's functions and types\n";

// One command-line entry as a dialog action. Which fields count depends on the kind: kAdd and kNew
// use the entry, kRevert holds exactly one number, kDelete one or more, and kLimits exactly two.
struct StepArg {
  enum Kind { kAdd, kNew, kRevert, kDelete, kLimits, kClearLimits, kExpand } kind = kAdd;
  std::string entry;
  std::vector<int> steps;  // the steps of Revert and Delete, or FROM and TO of new limits
};

// The optional members keep an option that was not given apart from one given without values:
// --functions followed by no names is an empty list, which chooses nothing, while a missing
// --functions chooses all.
struct Options {
  bool numsearch = false;
  bool json = false;
  int document = 0;  // 0: the global search
  // The functions and types chosen in the limits dialog; none: all of them.
  std::optional<std::vector<std::string>> functions, types;
  std::optional<std::pair<int, int>> limits;  // page limits set before the first step
  bool clickExpand = false;  // Expand Acronyms clicked before the first step
  bool forceExpand = false;  // the record's expand value set directly
  std::string library;
  std::vector<std::string> entries;
};

// Takes digits alone, so signs, blanks and empty text are refused. The limit of five digits keeps
// the value at 99999 or less, which atoi can return without overflow.
std::optional<int> Number(const std::string& text) {
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::atoi(text.c_str());
}

// Parses the command line; an empty text, else what is wrong with it.
std::string ParseOptions(const std::vector<std::string>& args, Options& o) {
  if (args.empty()) return "no command";
  if (args[0] != "search" && args[0] != "numsearch") return "unknown command " + args[0];
  o.numsearch = args[0] == "numsearch";
  size_t i = 1;
  // Options end at "--" or at the first word without two leading dashes, which is then the
  // library. After --functions or --types the "--" is needed, because names are taken up to the
  // next word with dashes. With numsearch the search-only options fall through to the
  // unknown-option error.
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--json") {
      o.json = true;
    } else if ((a == "--functions" || a == "--types") && !o.numsearch) {
      // The names or numbers up to the next option: the entries chosen in
      // that list of the limits dialog.
      std::vector<std::string>& chosen = (a == "--functions" ? o.functions : o.types).emplace();
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) chosen.push_back(args[++i]);
    } else if (a == "--expand-acronyms" && !o.numsearch) {
      o.clickExpand = true;
    } else if (a == "--force-expand" && !o.numsearch) {
      o.forceExpand = true;
    } else if (a == "--limits" && !o.numsearch) {
      if (i + 2 >= args.size()) return "--limits needs two page numbers";
      const std::optional<int> from = Number(args[i + 1]);
      const std::optional<int> to = Number(args[i + 2]);
      if (!from || !to) return "--limits needs two page numbers";
      if (*to < *from) return "--limits: the start limit must not be above the end limit";
      o.limits = std::pair{*from, *to};
      i += 2;
    } else if (a == "--doc" && !o.numsearch) {
      std::optional<int> n = i + 1 < args.size() ? Number(args[i + 1]) : std::nullopt;
      if (!n || *n < 1) return "--doc needs a document number from 1";
      o.document = *n;
      ++i;
    } else if (a.rfind("--", 0) == 0) {
      return "unknown option " + a;
    } else {
      break;
    }
  }
  if (i >= args.size()) return "no library directory";
  o.library = args[i++];
  o.entries.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (o.numsearch && o.entries.size() != 1) return "numsearch takes one pattern";
  if (o.document && (o.functions || o.types)) return "the function and type limits are the global search's";
  if (o.limits && o.document == 0) return "--limits belongs to a document search (--doc N)";
  return {};
}

// Fills a fresh step from one entry and returns an empty text, or the reason it is refused. The
// prefix picks the kind; text that matches none of them, including an unknown word beginning with
// @, becomes a plain keyword entry.
std::string ParseStep(const std::string& arg, StepArg& step) {
  // Reads a comma-separated list of step numbers into step.steps: "2,5" gives 2 and 5. An empty
  // item, as in "2,,5" or after a closing comma, is refused because Number does not accept empty
  // text.
  auto steps = [&](const std::string& list) -> std::string {
    size_t at = 0;
    while (true) {
      const size_t comma = list.find(',', at);
      std::optional<int> n =
          Number(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (!n || *n < 1) return "a step number from 1 is needed in " + arg;
      step.steps.push_back(*n);
      if (comma == std::string::npos) return {};
      at = comma + 1;
    }
  };
  if (arg.rfind("@new:", 0) == 0) {
    step.kind = StepArg::kNew;
    step.entry = arg.substr(5);
  } else if (arg.rfind("@revert:", 0) == 0) {
    step.kind = StepArg::kRevert;
    if (std::string e = steps(arg.substr(8)); !e.empty()) return e;
    if (step.steps.size() != 1) return "@revert takes one step";
  } else if (arg.rfind("@limits:", 0) == 0) {
    step.kind = StepArg::kLimits;
    const std::string range = arg.substr(8);
    const size_t dash = range.find('-');
    // "3-7" gives 3 and 7. Without a dash the first substr takes the whole text and the second
    // number stays empty, so "3" is refused; "3-7-9" fails too, as "7-9" is not a number.
    std::optional<int> from = Number(range.substr(0, dash));
    std::optional<int> to = dash == std::string::npos ? std::nullopt : Number(range.substr(dash + 1));
    if (!from || !to) return "@limits takes FROM-TO page numbers";
    if (*to < *from) return arg + ": the start limit must not be above the end limit";
    step.steps = {*from, *to};
  } else if (arg == "@clearlimits") {
    step.kind = StepArg::kClearLimits;
  } else if (arg == "@expand") {
    step.kind = StepArg::kExpand;
  } else if (arg.rfind("@delete:", 0) == 0) {
    step.kind = StepArg::kDelete;
    if (std::string e = steps(arg.substr(8)); !e.empty()) return e;
  } else {
    step.entry = arg;
  }
  // The Keyword field holds no more than this.
  step.entry = step.entry.substr(0, kw::kKeywordFieldMax);
  return {};
}

std::string OpenDocument(srch::Library& library, const fs::path& dir, int number, srch::OpenSearch& search) {
  qdi::DocumentRecord record;
  if (std::string why = srch::DocumentRecordOf(library, number, record); !why.empty()) return why;
  std::unique_ptr<srch::FileSource> file = srch::OpenDocumentFileIn(library, dir.string(), number, record.fileName);
  if (!file) return "the document file " + record.fileName + " cannot be opened";
  return srch::OpenDocumentSearch(std::move(file), search);
}

std::string Quote(const std::string& text) { return JsonQuote(text); }

// What one step left behind. Hits and keywords are those of the whole search after the step, not
// just the step's own, and arg is the entry as typed, with its prefix.
struct StepReport {
  std::string arg;
  bool accepted = false;
  int level = 0;
  std::vector<uint16_t> hits;
  std::vector<kw::Entry> keywords;
  std::vector<srch::Message> messages;
};

void WriteMessagesJson(std::ostream& out, const std::vector<srch::Message>& messages) {
  out << "[";
  for (size_t k = 0; k < messages.size(); ++k) {
    const srch::Message& m = messages[k];
    out << (k ? ", " : "");
    if (m.error)
      out << "{\"error\": " << m.error << ", \"text\": " << Quote(srch::MessageText(m)) << "}";
    else
      out << "{\"caption\": " << Quote(srch::MessageCaption(m))
          << ", \"text\": " << Quote(srch::MessageText(m)) << "}";
  }
  out << "]";
}

void WriteMessagesText(std::ostream& out, const std::vector<srch::Message>& messages, const char* indent) {
  for (const srch::Message& m : messages) {
    if (m.error)
      out << indent << "error " << m.error << ": " << srch::MessageText(m) << "\n";
    else
      out << indent << "box " << srch::MessageCaption(m) << ": " << srch::MessageText(m) << "\n";
  }
}

// A list of numbers in JSON, or null when there is none.
void WriteNumbersJson(std::ostream& out, const std::optional<std::vector<uint16_t>>& numbers) {
  // null and [] differ for the reader: null says that no limit applies, [] that there is a limit
  // and no document meets it.
  if (!numbers) {
    out << "null";
    return;
  }
  out << "[";
  for (size_t k = 0; k < numbers->size(); ++k) out << (k ? ", " : "") << (*numbers)[k];
  out << "]";
}

// What opening showed and left: the limited documents and the boxes of the
// limits dialog's OK button, a click on Expand Acronyms, and that box.
struct Opening {
  // Set when --functions or --types was given, so that the text form prints its document line, if
  // only with "none", for those runs and leaves it out otherwise. The JSON form writes the field
  // either way.
  bool limitsAsked = false;
  std::optional<std::vector<uint16_t>> limited;
  std::vector<srch::Message> messages;
  bool expand = false;
};

void WriteJson(std::ostream& out, const Opening& opening, const std::vector<StepReport>& steps) {
  out << "{\"messages\": ";
  WriteMessagesJson(out, opening.messages);
  out << ", \"limited_documents\": ";
  WriteNumbersJson(out, opening.limited);
  out << ", \"expand\": " << (opening.expand ? "true" : "false") << ", \"steps\": [";
  for (size_t s = 0; s < steps.size(); ++s) {
    const StepReport& r = steps[s];
    out << (s ? ", " : "") << "{\"accepted\": " << (r.accepted ? "true" : "false")
        << ", \"level\": " << r.level << ", \"hits\": [";
    for (size_t k = 0; k < r.hits.size(); ++k) out << (k ? ", " : "") << r.hits[k];
    out << "], \"count\": " << r.hits.size() << ", \"keywords\": [";
    for (size_t k = 0; k < r.keywords.size(); ++k) {
      const kw::Entry& e = r.keywords[k];
      out << (k ? ", " : "") << "{\"kind\": " << int{e.kind} << ", \"level\": " << int{e.level}
          << ", \"text\": " << Quote(e.text) << ", \"acronym\": " << e.acronym << ", \"positions\": [";
      for (size_t p = 0; p < e.positions.size(); ++p)
        out << (p ? ", " : "") << "[" << e.positions[p].offset << ", " << e.positions[p].length << "]";
      out << "]}";
    }
    out << "], \"messages\": ";
    WriteMessagesJson(out, r.messages);
    out << "}";
  }
  out << "]}\n";
}

void WriteText(std::ostream& out, const Opening& opening, const std::vector<StepReport>& steps,
               srch::Kind kind) {
  if (opening.limitsAsked) {
    out << "limited documents:";
    if (!opening.limited) out << " none";
    for (uint16_t d : opening.limited.value_or(std::vector<uint16_t>{})) out << " " << d;
    out << "\n";
  }
  if (opening.expand || !opening.messages.empty())
    out << "opening: Expand Acronyms " << (opening.expand ? "checked" : "unchecked") << "\n";
  WriteMessagesText(out, opening.messages, "  ");
  for (size_t s = 0; s < steps.size(); ++s) {
    const StepReport& r = steps[s];
    std::string label = srch::CountLabel(kind, r.hits.size());
    // Dialog labels mark the shortcut letter with '&', which has no meaning in plain output.
    label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
    out << "step " << s + 1 << ": " << r.arg << "\n";
    out << "  " << (r.accepted ? "accepted" : "refused") << ", level " << r.level << ", " << label << "\n";
    out << "  hits:";
    for (uint16_t h : r.hits) out << " " << h;
    out << "\n";
    for (const kw::Entry& e : r.keywords) {
      out << "  keyword (kind " << int{e.kind} << ", level " << int{e.level} << "): " << e.text;
      for (const kw::WordPosition& p : e.positions) out << " [" << p.offset << " " << p.length << "]";
      out << "\n";
    }
    WriteMessagesText(out, r.messages, "  ");
  }
}

// The keyword-list lines of the given steps, as the dialog's selection.
std::vector<bool> LinesOf(const kw::KeywordList& list, const std::vector<int>& steps) {
  // A step number is compared with the level of each line, so one step can select several lines:
  // levels 1, 2, 2, 3 with step 2 give false, true, true, false. A number that no line has selects
  // nothing and is not reported.
  std::vector<bool> lines(list.size(), false);
  for (size_t i = 0; i < list.size(); ++i)
    lines[i] = std::find(steps.begin(), steps.end(), list.level(i)) != steps.end();
  return lines;
}

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The entries of a function or type list chosen by name (ignoring case) or
// by number from 1. An empty text, else the one the library does not have.
std::string Choose(const std::optional<std::vector<std::string>>& wanted,
                   const std::vector<std::string>& names, std::vector<bool>& chosen) {
  // Without a list all flags start true and the loop does not run. With one, all start false and
  // each match sets its flag, so naming an entry twice does no harm.
  chosen.assign(names.size(), !wanted);
  for (const std::string& w : wanted.value_or(std::vector<std::string>{})) {
    auto named =
        std::find_if(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, w); });
    size_t k = static_cast<size_t>(named - names.begin());
    // Names are tried before numbers, so an entry whose name is itself a number is found by that
    // name. Otherwise "3" gives index 2, and 0 or a number beyond the list is returned as unknown.
    if (named == names.end()) {
      std::optional<int> n = Number(w);
      if (!n || *n < 1 || static_cast<size_t>(*n) > names.size()) return w;
      k = static_cast<size_t>(*n - 1);
    }
    chosen[k] = true;
  }
  return {};
}

// The limits dialog's OK button with the functions and types of the
// command line, before the global search opens. Returns why the library's
// tables cannot be read; `wrong` names a function or type it does not have.
std::string SetLimits(const Options& o, srch::Library& library, Opening& opening, std::string& wrong) {
  // The two kinds of failure leave by different ways so that the caller can tell them apart:
  // unreadable tables are returned and end with status 2, an unknown name goes into wrong and ends
  // with status 1 and the usage text. Neither changes opening.
  const qdi::MasterHeader& h = library.header;
  std::vector<std::string> functions, types;
  std::vector<qdi::DocumentRecord> records;
  if (funclim::ReadNames(*library.file, h.functionTableOffset, h.functionEntrySize, h.functionCount,
                         functions) != ReadFault::kNone ||
      funclim::ReadNames(*library.file, h.typeTableOffset, h.typeEntrySize, h.typeCount, types) !=
          ReadFault::kNone)
    return "the function and type tables cannot be read";
  if (qdi::ReadDocumentRecords(*library.file, h, 0, h.documentCount, records) != ReadFault::kNone)
    return "the document records cannot be read";
  std::vector<bool> chosenFunctions, chosenTypes;
  if (std::string w = Choose(o.functions, functions, chosenFunctions); !w.empty()) {
    wrong = "the library has no function " + w;
    return {};
  }
  if (std::string w = Choose(o.types, types, chosenTypes); !w.empty()) {
    wrong = "the library has no type " + w;
    return {};
  }
  std::vector<funclim::Classified> documents;
  for (const qdi::DocumentRecord& r : records) documents.push_back({r.function, r.type});
  funclim::Outcome outcome = funclim::Ok(chosenFunctions, chosenTypes, documents, {}, nullptr);
  opening.limited = outcome.limits.documents;
  opening.messages = std::move(outcome.messages);
  return {};
}

// The search by number's OK button with PATTERN in the Number field.
int RunNumberSearch(const Options& o, srch::Library& library, std::ostream& out, std::ostream& err) {
  std::vector<qdi::DocumentRecord> records;
  if (qdi::ReadDocumentRecords(*library.file, library.header, 0, library.header.documentCount, records) !=
      ReadFault::kNone) {
    err << "libsearch: " << o.library << ": the document records cannot be read\n";
    return 2;
  }
  std::vector<std::string> numbers;
  for (const qdi::DocumentRecord& r : records) numbers.emplace_back(numsrch::ItemNumber(r.number));
  numsrch::State state;
  const numsrch::Outcome outcome = numsrch::Ok(o.entries[0], numbers, state);
  const bool searched =
      outcome.pattern.mode == numsrch::Mode::kPrefix || outcome.pattern.mode == numsrch::Mode::kContains;
  // The matching documents; none when the pattern did not search or every
  // document matched (no limit).
  std::optional<std::vector<uint16_t>> result;
  // With 10 documents, 10 matches leave the result unset (null or "none"), 3 matches list those
  // three, and no match gives an empty list, which shows that the search ran and found nothing.
  if (searched && outcome.matches.size() != numbers.size()) result = outcome.matches;
  if (o.json) {
    out << "{\"mode\": " << Quote(numsrch::ModeName(outcome.pattern.mode))
        << ", \"pattern\": " << Quote(outcome.pattern.text) << ", \"result\": ";
    WriteNumbersJson(out, result);
    out << ", \"messages\": ";
    WriteMessagesJson(out, outcome.messages);
    out << "}\n";
  } else {
    out << "mode: " << numsrch::ModeName(outcome.pattern.mode) << "\npattern: " << outcome.pattern.text
        << "\nresult:";
    if (!result) out << " none";
    for (uint16_t d : result.value_or(std::vector<uint16_t>{})) out << " " << d;
    out << "\n";
    WriteMessagesText(out, outcome.messages, "");
  }
  return 0;
}

}  // namespace

// Returns 0 when the run was carried out, even if steps were refused; the accepted field of each
// report tells that. In a keyword search nothing is written to out until the last step has run, so
// a failed run leaves no partial output there.
int RunLibsearch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  std::vector<StepArg> steps;
  std::string problem = ParseOptions(args, o);
  // Stops at the first bad entry. The pattern of numsearch is not parsed as a step, so it may
  // begin with @ and is not cut to the length of the Keyword field.
  for (size_t i = 0; problem.empty() && !o.numsearch && i < o.entries.size(); ++i) {
    steps.emplace_back();
    problem = ParseStep(o.entries[i], steps.back());
  }
  if (!problem.empty()) {
    err << "libsearch: " << problem << "\n" << kUsage;
    return 1;
  }

  const fs::path dir = o.library;
  std::unique_ptr<srch::FileSource> master = srch::OpenMasterIn(dir.string());
  srch::Library library;
  srch::OpenSearch search;
  if (!master) {
    problem = "no master index CDMASTER.QDI";
  } else if (problem = srch::OpenLibrary(std::move(master), library); problem.empty() && !o.numsearch) {
    // Reached when the library opened without a problem, since the condition above assigns problem
    // before testing it. A number search needs the library alone and skips this.
    problem =
        o.document ? OpenDocument(library, dir, o.document, search) : srch::OpenGlobalSearch(library, search);
  }
  if (!problem.empty()) {
    err << "libsearch: " << o.library << (o.document ? " document " + std::to_string(o.document) : "") << ": "
        << problem << "\n";
    return 2;
  }
  if (o.numsearch) return RunNumberSearch(o, library, out, err);

  Opening opening;
  if (o.functions || o.types) {
    opening.limitsAsked = true;
    std::string wrong;
    if (problem = SetLimits(o, library, opening, wrong); !problem.empty()) {
      err << "libsearch: " << o.library << ": " << problem << "\n";
      return 2;
    }
    if (!wrong.empty()) {
      err << "libsearch: " << wrong << "\n" << kUsage;
      return 1;
    }
    search.record.limitDocuments = opening.limited;
  }

  const bool document = search.record.kind == srch::Kind::kDocument;
  // Checked for all steps before the first one runs, so a misplaced @limits ends the command
  // before the search changes. --limits needs no check here, as ParseOptions has tied it to --doc.
  for (const StepArg& a : steps) {
    if (!document && (a.kind == StepArg::kLimits || a.kind == StepArg::kClearLimits)) {
      err << "libsearch: page limits belong to a document search (--doc N)\n" << kUsage;
      return 1;
    }
  }
  // Limits are page numbers of the document, as the dialog's fields keep
  // them: from 1 to its page count.
  const int pageCount = search.record.upperLimit;
  // With 12 pages, 0 becomes 1 and 40 becomes 12, so limits beyond the document move to its last
  // page instead of being refused. std::max keeps the upper bound at 1 for a page count of 0,
  // because std::clamp needs bounds in ascending order.
  auto page = [&](int n) { return static_cast<uint16_t>(std::clamp(n, 1, std::max(1, pageCount))); };
  srch::Engine engine(search.record, search.index, library.stopWords);
  srch::ConnectAcronyms(engine, library, search);
  if (o.limits) engine.setLimits(page(o.limits->first), page(o.limits->second), 0, false);
  // --force-expand writes the field and yields no messages; --expand-acronyms goes through
  // ClickExpand, whose messages join those of the limits dialog. With both options the click finds
  // the value already true.
  if (o.forceExpand) search.record.expandAcronyms = true;
  if (o.clickExpand) {
    srch::Engine::Step click = srch::ClickExpand(search.record, library.oldLibrary);
    opening.messages.insert(opening.messages.end(), click.messages.begin(), click.messages.end());
  }
  opening.expand = search.record.expandAcronyms;
  std::vector<StepReport> reports;
  for (size_t i = 0; i < steps.size(); ++i) {
    const StepArg& a = steps[i];
    // Stays as constructed when a case below decides not to call the engine; the report is written
    // all the same, with the search as it stood.
    srch::Engine::Step step;
    // Steps the dialog would not let the user take (Add with an empty
    // Keyword field, Revert on the list's last step) are refused unrun.
    switch (a.kind) {
      case StepArg::kAdd:
      case StepArg::kNew:
        if (!a.entry.empty()) step = engine.add(a.entry, a.kind == StepArg::kNew);
        break;
      case StepArg::kRevert: {
        const std::vector<bool> lines = LinesOf(search.record.keywords, a.steps);
        const auto last = std::find(lines.rbegin(), lines.rend(), true);
        // rend() means that no line has the step, and rbegin() that the step owns the list's last
        // line; neither is run. With levels 1, 2, 2, 3, reverting to 2 finds the third line:
        // rend() - last is 3, and the engine gets index 2.
        if (last != lines.rend() && last != lines.rbegin())
          step = engine.revert(static_cast<size_t>(lines.rend() - last) - 1);
        break;
      }
      case StepArg::kDelete:
        step = engine.remove(LinesOf(search.record.keywords, a.steps));
        break;
      case StepArg::kLimits:
        step = engine.setLimits(page(a.steps[0]), page(a.steps[1]), 0, false);
        break;
      case StepArg::kClearLimits:
        // Clearing is a call with the full range of pages, 1 to the last. page() turns a page
        // count of 0 into 1 here as well.
        step = engine.setLimits(1, page(pageCount), 0, true);
        break;
      case StepArg::kExpand:
        step = srch::ClickExpand(search.record, library.oldLibrary);
        break;
    }
    // Entry i and step i belong together, as each entry was parsed into one step. Level and
    // results are read after the step, so this has to follow the switch.
    StepReport r{o.entries[i], step.accepted, search.record.currentLevel, engine.results(),
                 {},           step.messages};
    for (size_t k = 0; k < search.record.keywords.size(); ++k)
      r.keywords.push_back(search.record.keywords.entry(k));
    reports.push_back(std::move(r));
  }
  if (o.json)
    WriteJson(out, opening, reports);
  else
    WriteText(out, opening, reports, search.record.kind);
  return 0;
}
