// The manifest from which mklib builds a library, read from JSON and checked
// for consistency before anything is written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mklib/docfile.h"

struct Section {
  std::string heading;
  std::vector<std::string> paragraphs;
  std::string drawing;             // "", "gears", "flowchart", "wiring", "table"
  std::vector<std::string> code;   // lines set in a monospaced face
};

struct Chapter {
  std::string label;        // "" when the document's chapters have no labels
  std::string title;
  bool headerPage = false;  // a divider page before the chapter's page 1
  std::vector<Section> sections;
};

struct GlossaryEntry {
  std::string term;
  std::string definition;
};

// A document whose pages mklib typesets.
struct Content {
  std::string title;
  std::string subtitle;
  std::vector<std::string> preface;
  bool contents = false;  // a table of contents after the preface
  std::vector<Chapter> chapters;
  std::vector<Chapter> appendixes;
  std::vector<GlossaryEntry> glossary;
  bool index = false;  // an index of the glossary terms and headings
};

struct DocumentSpec {
  std::string number, numberColumn, title;
  std::string function, type;  // names from the function and type lists
  std::string file;            // file name stem, up to 8 characters
  std::string date1, date2, version, identity1, identity2;
  std::string source;  // an existing page file (one picture per page), or
  std::optional<Content> content;  // pages to typeset
  // For a page file given as source: chapters and part ranges as they are.
  std::vector<ChapterEntry> chapters;
  std::array<PageRange, kPartCount> parts{};
};

struct AcronymSpec {
  std::string acronym, spelling;
  char kind = 'T';
};

struct Manifest {
  std::string volumeLabel, date, version;
  uint16_t documentsPerVolume = 0;
  uint16_t termsPerBlock = 32;
  std::vector<std::string> functions, types, stopWords;
  std::vector<AcronymSpec> acronyms;
  std::vector<DocumentSpec> documents;
};

// Parses the manifest text; source paths are taken relative to `baseDir`.
// Returns nothing, with a message naming the offending field, when the JSON
// is malformed, a field has the wrong type or an unknown key appears.
std::optional<Manifest> ParseManifest(std::string_view json, const std::string& baseDir, std::string& error);

// Checks everything that does not need the pages: lengths of fields, names
// of functions and types, file names, stop words and acronyms. Returns an
// empty string when the manifest is consistent, else the first problem.
std::string CheckManifest(const Manifest& m);

// Checks a document's chapters and part ranges against its page count.
std::string CheckPages(const std::string& number, uint16_t pageCount, const std::vector<ChapterEntry>& chapters,
                       const std::array<PageRange, kPartCount>& parts);
