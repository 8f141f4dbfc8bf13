/*
 * Turns the JSON description of a library into plain structs and then checks them, in steps the
 * caller runs one after the other. ParseManifest parses the text and hands it to nested readers,
 * one per kind of object; the first problem is thrown as ManifestError and comes out as an error
 * string. CheckManifest works on the finished structs and looks for values that break a limit or
 * contradict each other. CheckPages stands apart because it needs a document's page count. Both
 * checks return an empty string for success.
 */
#include "tools/mklib/manifest.h"

#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "tools/mklib/drawings.h"
#include "tools/mklib/masterfile.h"
#include "tools/mklib/words.h"

namespace {

using Json = nlohmann::json;

// Thrown inside the parser only, to carry the first problem out of nested
// readers; ParseManifest turns it into its error message.
struct ManifestError {
  // Already holds the place and the problem, as in document 3: missing "title", so ParseManifest
  // can pass it on unchanged.
  std::string message;
};

// Never returns normally, so a reader can use a value right after its check without an else
// branch.
void Fail(const std::string& where, const std::string& what) { throw ManifestError{where + ": " + what}; }

// Each reader of an object calls this first: it proves that j is an object, and it makes a
// misspelt optional key an error instead of a silent default.
void OnlyKeys(const Json& j, const std::string& where, std::initializer_list<const char*> keys) {
  if (!j.is_object()) Fail(where, "must be an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    // it.key() is a std::string, so this compares the text and not the pointers.
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) Fail(where, "unknown key \"" + it.key() + "\"");
  }
}

// A missing optional key gives "", which callers cannot tell from a key set to "". With required,
// only the presence of the key is demanded; an empty text still passes and is left to the later
// checks.
std::string Str(const Json& j, const char* key, const std::string& where, bool required = false) {
  if (!j.contains(key)) {
    if (required) Fail(where, std::string("missing \"") + key + "\"");
    return {};
  }
  // Indexing a const Json with a missing key is undefined, hence the contains test before this
  // line.
  if (!j[key].is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
  return j[key].get<std::string>();
}

// A missing key and an empty list give the same result. One entry that is not a string rejects the
// whole list.
std::vector<std::string> Strings(const Json& j, const char* key, const std::string& where) {
  std::vector<std::string> out;
  if (!j.contains(key)) return out;
  if (!j[key].is_array()) Fail(where, std::string("\"") + key + "\" must be a list of strings");
  for (const Json& s : j[key]) {
    if (!s.is_string()) Fail(where, std::string("\"") + key + "\" must be a list of strings");
    out.push_back(s.get<std::string>());
  }
  return out;
}

uint16_t Number(const Json& j, const char* key, const std::string& where, uint16_t fallback) {
  if (!j.contains(key)) return fallback;
  // The range is tested as int64_t before the value is narrowed, so 65536 is refused instead of
  // becoming 0. A value written as 3.0 is refused too, because the parser stores it as floating
  // point.
  if (!j[key].is_number_integer() || j[key].get<int64_t>() < 0 || j[key].get<int64_t>() > 0xFFFF) {
    Fail(where, std::string("\"") + key + "\" must be a number from 0 to 65535");
  }
  return static_cast<uint16_t>(j[key].get<int64_t>());
}

const Json& List(const Json& j, const char* key, const std::string& where) {
  // Returned by reference for a missing key, so it has to outlive the call. In the other case the
  // result points into j and is valid only as long as j is.
  static const Json empty = Json::array();
  if (!j.contains(key)) return empty;
  if (!j[key].is_array()) Fail(where, std::string("\"") + key + "\" must be a list");
  return j[key];
}

Section ReadSection(const Json& j, const std::string& where) {
  OnlyKeys(j, where, {"heading", "paragraphs", "drawing", "code"});
  // Braced initializers are evaluated from left to right, so with several bad fields the leftmost
  // one is reported.
  return {Str(j, "heading", where), Strings(j, "paragraphs", where), Str(j, "drawing", where),
          Strings(j, "code", where)};
}

// Serves chapters and appendixes alike; only the text in where tells them apart in messages.
Chapter ReadChapter(const Json& j, const std::string& where) {
  OnlyKeys(j, where, {"label", "title", "headerPage", "sections"});
  Chapter c{Str(j, "label", where), Str(j, "title", where, true), false, {}};
  if (j.contains("headerPage")) {
    if (!j["headerPage"].is_boolean()) Fail(where, "\"headerPage\" must be true or false");
    c.headerPage = j["headerPage"].get<bool>();
  }
  const Json& sections = List(j, "sections", where);
  for (size_t k = 0; k < sections.size(); ++k) {
    // Positions in messages count from 1, and each level adds its own, as in "document 2 content
    // chapter 1 section 3".
    c.sections.push_back(ReadSection(sections[k], where + " section " + std::to_string(k + 1)));
  }
  return c;
}

bool Flag(const Json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) return false;
  if (!j[key].is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return j[key].get<bool>();
}

// No key of the object itself is required, so {} gives a Content with empty fields. Inside it,
// each chapter and appendix must have a title and each glossary entry a term.
Content ReadContent(const Json& j, const std::string& where) {
  OnlyKeys(j, where, {"title", "subtitle", "preface", "contents", "chapters", "appendixes", "glossary", "index"});
  Content c;
  c.title = Str(j, "title", where);
  c.subtitle = Str(j, "subtitle", where);
  c.preface = Strings(j, "preface", where);
  c.contents = Flag(j, "contents", where);
  c.index = Flag(j, "index", where);
  const Json& chapters = List(j, "chapters", where);
  for (size_t k = 0; k < chapters.size(); ++k) {
    c.chapters.push_back(ReadChapter(chapters[k], where + " chapter " + std::to_string(k + 1)));
  }
  const Json& appendixes = List(j, "appendixes", where);
  for (size_t k = 0; k < appendixes.size(); ++k) {
    c.appendixes.push_back(ReadChapter(appendixes[k], where + " appendix " + std::to_string(k + 1)));
  }
  for (const Json& g : List(j, "glossary", where)) {
    OnlyKeys(g, where + " glossary", {"term", "definition"});
    c.glossary.push_back({Str(g, "term", where + " glossary", true), Str(g, "definition", where + " glossary")});
  }
  return c;
}

// Ties the JSON names to the slots of DocumentSpec::parts. A new part needs an entry here and in
// the key list that ReadDocument passes for "parts", or it is refused as unknown.
constexpr std::pair<const char*, PartKind> kPartNames[] = {
    {"preface", kPreface}, {"contents", kContents}, {"appendix", kAppendix},
    {"index", kIndexPart}, {"glossary", kGlossary},
};

DocumentSpec ReadDocument(const Json& j, const std::string& where, const std::string& baseDir) {
  OnlyKeys(j, where, {"number", "numberColumn", "title", "function", "type", "file", "dates", "version",
                      "identity", "source", "content", "chapters", "parts"});
  DocumentSpec d;
  d.number = Str(j, "number", where, true);
  d.numberColumn = Str(j, "numberColumn", where);
  d.title = Str(j, "title", where, true);
  d.function = Str(j, "function", where, true);
  d.type = Str(j, "type", where, true);
  d.file = Str(j, "file", where, true);
  d.version = Str(j, "version", where);
  std::vector<std::string> dates = Strings(j, "dates", where);
  std::vector<std::string> identity = Strings(j, "identity", where);
  // Must come before the resize calls, which would drop a third text without a word. They pad
  // shorter lists with empty strings, so that indexes 0 and 1 exist below.
  if (dates.size() > 2 || identity.size() > 2) Fail(where, "\"dates\" and \"identity\" hold at most two texts");
  dates.resize(2);
  identity.resize(2);
  d.date1 = dates[0];
  d.date2 = dates[1];
  d.identity1 = identity[0];
  d.identity2 = identity[1];
  d.source = Str(j, "source", where);
  // A relative path is joined to baseDir: with "/lib", "a/b.doc" becomes "/lib/a/b.doc". A path
  // that starts with '/' stays as it is.
  if (!d.source.empty() && d.source[0] != '/') d.source = baseDir + "/" + d.source;
  if (j.contains("content")) d.content = ReadContent(j["content"], where + " content");
  // The two sides are equal when both are given (false == false) or neither is (true == true), so
  // exactly one must be there. A source of "" counts as not given.
  if (d.source.empty() == !d.content.has_value()) Fail(where, "give either \"source\" or \"content\"");
  // The mere presence of the key is enough to fail, even with an empty list.
  if (d.content && (j.contains("chapters") || j.contains("parts"))) {
    Fail(where, "chapters and parts of typeset content come from the content itself");
  }
  for (const Json& c : List(j, "chapters", where)) {
    OnlyKeys(c, where + " chapters", {"start", "firstNumbered", "label"});
    // Missing page numbers become 0 here without complaint; CheckPages accepts only start pages
    // from 1 up.
    d.chapters.push_back({Number(c, "start", where, 0), Number(c, "firstNumbered", where, 0),
                          Str(c, "label", where)});
  }
  if (j.contains("parts")) {
    const Json& parts = j["parts"];
    OnlyKeys(parts, where + " parts", {"preface", "contents", "appendix", "index", "glossary"});
    for (const auto& [name, kind] : kPartNames) {
      if (!parts.contains(name)) continue;
      const Json& r = parts[name];
      // The parser stores integers without a minus sign as unsigned, so this test turns away
      // negative numbers and fractions. The limit is checked before the casts below narrow to 16
      // bits. The order of first and last is left to CheckPages.
      if (!r.is_array() || r.size() != 2 || !r[0].is_number_unsigned() || !r[1].is_number_unsigned() ||
          r[0].get<uint64_t>() > 0xFFFF || r[1].get<uint64_t>() > 0xFFFF) {
        Fail(where, std::string("part \"") + name + "\" must be [first, last]");
      }
      d.parts[kind] = {static_cast<uint16_t>(r[0].get<uint64_t>()), static_cast<uint16_t>(r[1].get<uint64_t>())};
    }
  }
  return d;
}

// Checks shapes and types only. Missing lists come out empty, and whether the values make sense
// together is left to CheckManifest.
Manifest ReadManifest(const Json& j, const std::string& baseDir) {
  OnlyKeys(j, "manifest", {"volumeLabel", "date", "version", "documentsPerVolume", "termsPerBlock", "functions",
                           "types", "stopWords", "acronyms", "documents"});
  Manifest m;
  m.volumeLabel = Str(j, "volumeLabel", "manifest", true);
  m.date = Str(j, "date", "manifest", true);
  m.version = Str(j, "version", "manifest", true);
  m.documentsPerVolume = Number(j, "documentsPerVolume", "manifest", 0);
  // The fallback applies only when the key is missing; an explicit 0 is kept and then refused by
  // CheckManifest.
  m.termsPerBlock = Number(j, "termsPerBlock", "manifest", 32);
  m.functions = Strings(j, "functions", "manifest");
  m.types = Strings(j, "types", "manifest");
  m.stopWords = Strings(j, "stopWords", "manifest");
  for (const Json& a : List(j, "acronyms", "manifest")) {
    OnlyKeys(a, "acronym", {"acronym", "spelling", "kind"});
    // The kind stays 'T' when the key is missing or empty.
    AcronymSpec s{Str(a, "acronym", "acronym", true), Str(a, "spelling", "acronym", true), 'T'};
    std::string kind = Str(a, "kind", "acronym " + s.acronym);
    if (!kind.empty()) {
      if (kind.size() != 1 || kind[0] < 'A' || kind[0] > 'Z') Fail("acronym " + s.acronym, "kind must be one capital letter");
      s.kind = kind[0];
    }
    m.acronyms.push_back(s);
  }
  const Json& docs = List(j, "documents", "manifest");
  for (size_t k = 0; k < docs.size(); ++k) {
    m.documents.push_back(ReadDocument(docs[k], "document " + std::to_string(k + 1), baseDir));
  }
  return m;
}

// An empty string with length 0 counts as all digits, so callers that need at least one digit must
// rule that out themselves, as IsVersion does.
bool AllDigits(const std::string& s, size_t length) {
  if (s.size() != length) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// False for an empty string, so callers need no separate test for a missing name.
bool IsWord(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsWordChar(c)) return false;
  }
  return true;
}

// "major.minor", both decimal, major at least 1, within the 6-byte field.
bool IsVersion(const std::string& v) {
  const size_t dot = v.find('.');
  // Rules out an empty part on either side of the dot, which AllDigits would accept.
  if (v.size() > 5 || dot == std::string::npos || dot == 0 || dot + 1 == v.size()) return false;
  // Each part is given its own length, so only its characters are tested. "1.2.3" splits at the
  // first dot into "1" and "2.3" and fails on the second part.
  if (!AllDigits(v.substr(0, dot), dot) || !AllDigits(v.substr(dot + 1), v.size() - dot - 1)) return false;
  // Five characters with a dot and a minor digit leave at most three for the major number, so stoi
  // cannot overflow. "0.9" fails here.
  return std::stoi(v.substr(0, dot)) >= 1;
}

// Returns the first problem, or an empty string. The set numbers is filled across calls, so the
// caller must pass the same one for the whole library to find duplicates.
std::string CheckDocument(const DocumentSpec& d, const Manifest& m, std::set<std::string>& numbers) {
  using L = RecordLayout;
  const std::string where = "document " + d.number;
  auto tooLong = [&](const std::string& s, size_t max, const char* what) {
    return s.size() > max ? where + ": " + what + " longer than " + std::to_string(max) + " characters" : "";
  };
  for (const std::string& problem :
       {tooLong(d.number, L::kNumberSize - 1, "number"), tooLong(d.numberColumn, L::kNumberColumnSize - 1, "number column"),
        tooLong(d.title, L::kTitleSize - 1, "title"), tooLong(d.identity1, 29, "identity"),
        tooLong(d.identity2, 29, "identity"), tooLong(d.version, 6, "version")}) {
    if (!problem.empty()) return problem;
  }
  if (d.number.empty()) return "a document has an empty number";
  // insert reports false in second when the number is already there, so one call both tests and
  // records it.
  if (!numbers.insert(d.number).second) return where + ": number used twice";
  if (!d.date1.empty() && !AllDigits(d.date1, 6)) return where + ": dates are six digits";
  if (!d.date2.empty() && !AllDigits(d.date2, 6)) return where + ": dates are six digits";
  if (!IsWord(d.file) || d.file.size() > 8) return where + ": file must be 1 to 8 letters, digits, '-' or '_'";
  // Names must match a list entry exactly, case included.
  bool function = false, type = false;
  for (const std::string& f : m.functions) function = function || f == d.function;
  for (const std::string& t : m.types) type = type || t == d.type;
  if (!function) return where + ": unknown function \"" + d.function + "\"";
  if (!type) return where + ": unknown type \"" + d.type + "\"";
  if (d.content) {
    // Each chapter sets one of the two flags; both set means that labelled and unlabelled chapters
    // are mixed.
    bool labelled = false, unlabelled = false;
    for (const Chapter& c : d.content->chapters) {
      if (c.label.size() > kChapterLabelLength) return where + ": chapter label longer than 8 characters";
      (c.label.empty() ? unlabelled : labelled) = true;
    }
    if (labelled && unlabelled) return where + ": either every chapter has a label or none has";
    // Goes over pointers, so the two vectors share one check without being copied.
    for (const auto* chapters : {&d.content->chapters, &d.content->appendixes}) {
      for (const Chapter& c : *chapters) {
        for (const Section& s : c.sections) {
          if (!s.drawing.empty() && !IsDrawingKind(s.drawing)) return where + ": unknown drawing \"" + s.drawing + "\"";
        }
      }
    }
  }
  return {};
}

}  // namespace

std::optional<Manifest> ParseManifest(std::string_view json, const std::string& baseDir, std::string& error) {
  // The last argument turns exceptions off, so malformed text yields a discarded value, tested
  // next, instead of a throw.
  Json j = Json::parse(json, nullptr, false);
  if (j.is_discarded()) {
    error = "manifest: not valid JSON";
    return std::nullopt;
  }
  try {
    return ReadManifest(j, baseDir);
  } catch (const ManifestError& e) {
    error = e.message;
  } catch (const Json::exception& e) {
    // Covers errors the JSON library itself raises while values are read, so they also reach the
    // caller as text and not as an exception.
    error = std::string("manifest: ") + e.what();
  }
  return std::nullopt;
}

// Stops at the first problem. The general fields and lists come before the documents, because
// CheckDocument looks up names in the function and type lists.
std::string CheckManifest(const Manifest& m) {
  using L = RecordLayout;
  if (m.volumeLabel.empty() || m.volumeLabel.size() > 13) return "volume label must be 1 to 13 characters";
  if (!AllDigits(m.date, 6)) return "date must be six digits";
  if (!IsVersion(m.version)) return "version must be \"major.minor\" with a major number of at least 1";
  if (m.documents.empty()) return "a library needs at least one document";
  if (m.documents.size() > 16314) return "a library holds at most 16314 documents";
  if (m.termsPerBlock == 0) return "termsPerBlock must be at least 1";
  for (const auto* list : {&m.functions, &m.types}) {
    // A new set for each list: the same name may be a function and a type, but not appear twice in
    // one of them.
    std::set<std::string> seen;
    for (const std::string& name : *list) {
      if (name.empty() || name.size() >= L::kTableEntrySize) return "function and type names are 1 to 31 characters";
      if (!seen.insert(name).second) return "function or type \"" + name + "\" listed twice";
    }
    // The count is stored in a 16-bit field of the master index.
    if (list->size() > 0xFFFF) return "too many functions or types";
  }
  for (const std::string& w : m.stopWords) {
    // A word that changes when upper-cased holds a lower-case letter, so the comparison refuses
    // it.
    if (w.size() < 2 || !IsWord(w) || UpperAscii(w) != w) {
      return "stop word \"" + w + "\" must be two or more upper-case word characters";
    }
  }
  std::set<std::string> acronyms;
  for (const AcronymSpec& a : m.acronyms) {
    if (!IsWord(a.acronym) || a.acronym.size() < 2 || UpperAscii(a.acronym) != a.acronym ||
        a.acronym.size() > kMaxTermLength) {
      return "acronym \"" + a.acronym + "\" must be one upper-case word of 2 to 35 characters";
    }
    if (!acronyms.insert(a.acronym).second) return "acronym \"" + a.acronym + "\" listed twice";
    for (const std::string& w : m.stopWords) {
      // Both words are known to be upper-case by now, so a plain comparison is enough.
      if (w == a.acronym) return "acronym " + a.acronym + " is also a stop word";
    }
    if (SplitWords(a.spelling).empty() || a.spelling.size() > kMaxSpelling) {
      return "acronym " + a.acronym + ": the spelling needs a word and at most 511 characters";
    }
  }
  if (m.acronyms.size() > kMaxDocAcronyms) return "at most 8191 acronyms";
  std::set<std::string> numbers;
  std::map<std::string, size_t> files;  // file stem (case folded) -> volume
  for (size_t k = 0; k < m.documents.size(); ++k) {
    const DocumentSpec& d = m.documents[k];
    std::string problem = CheckDocument(d, m, numbers);
    if (!problem.empty()) return problem;
    // Volumes count from 1, and 0 stands for a library without them. With 100 documents per
    // volume, k = 99 falls in volume 1 and k = 100 in volume 2.
    const size_t volume = m.documentsPerVolume == 0 ? 0 : k / m.documentsPerVolume + 1;
    // The key joins the upper-cased stem and the volume. "Guide" and "GUIDE" in volume 1 both give
    // "GUIDE/1" and clash, while the same stem in volume 2 is accepted.
    if (!files.emplace(UpperAscii(d.file) + "/" + std::to_string(volume), k).second) {
      return "document " + d.number + ": file \"" + d.file + "\" used twice in one directory";
    }
  }
  return {};
}

std::string CheckPages(const std::string& number, uint16_t pageCount, const std::vector<ChapterEntry>& chapters,
                       const std::array<PageRange, kPartCount>& parts) {
  const std::string where = "document " + number;
  if (pageCount == 0) return where + ": no pages";
  // Start pages are at least 1, so 0 lets the first chapter pass the order test below.
  uint16_t previous = 0;
  for (const ChapterEntry& c : chapters) {
    // The first numbered page may equal the start page or follow it, but not pass the last page.
    // In a document of 40 pages, start 5 with first numbered 6 is fine, and 5 with 4 is not.
    if (c.startPage < 1 || c.startPage > pageCount || c.firstNumberedPage < c.startPage ||
        c.firstNumberedPage > pageCount) {
      return where + ": chapter starting on page " + std::to_string(c.startPage) + " lies outside its pages";
    }
    // Two chapters may not start on the same page either.
    if (c.startPage <= previous) return where + ": chapters are not in page order";
    if (c.label.size() > kChapterLabelLength) return where + ": chapter label longer than 8 characters";
    // Comparing with the first chapter is enough to find a mix, and front() exists whenever the
    // loop runs.
    if (c.label.empty() != chapters.front().label.empty()) return where + ": either every chapter has a label or none has";
    previous = c.startPage;
  }
  for (const PageRange& r : parts) {
    // 0-0 is the initial value of a range and means that the document lacks this part. A range
    // with only one zero fails the test below.
    if (r.first == 0 && r.last == 0) continue;
    if (r.first == 0 || r.first > r.last || r.last > pageCount) {
      return where + ": part range " + std::to_string(r.first) + "-" + std::to_string(r.last) + " is not within its pages";
    }
  }
  return {};
}
