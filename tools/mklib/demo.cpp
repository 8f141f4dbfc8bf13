/*
 * Makes the manifests of three generated libraries: a mixed demo of 22 documents, one with a
 * chosen number of small documents and one with a single long manual. BaseManifest supplies what
 * they share, Doc fills in the fields of a document, and FillerChapter adds text drawn from a
 * Filler. Titles, numbers and seeds come only from constants and arguments, so equal calls give
 * equal manifests. Nothing is typeset or written here.
 */
#include "tools/mklib/demo.h"

#include <cstdint>

namespace {

constexpr const char* kFunctions[] = {"Operation", "Maintenance", "Installation", "Reference"};
constexpr const char* kTypes[] = {"Manual", "Bulletin", "Guide", "Catalogue"};

constexpr const char* kStopWords[] = {"A",  "AN",   "AND", "ARE",  "AS",   "AT",   "BE",   "BY",   "FOR",
                                      "FROM", "IN", "IS",  "IT",   "OF",   "ON",   "OR",   "THE",  "THIS",
                                      "TO", "WITH", "WHEN", "THAT", "THEN", "WHICH"};

// The kinds 'T' and 'W' both occur below, so the demo covers acronyms highlighted by their words
// and by word positions.
struct AcronymText {
  const char* acronym;
  const char* spelling;
  char kind;
};
constexpr AcronymText kAcronyms[] = {
    {"CGM", "computer graphics metafile", 'T'},    {"PDU", "power distribution unit", 'W'},
    {"ESD", "electrostatic discharge", 'T'},       {"LRU", "line replaceable unit", 'W'},
    {"MTBF", "mean time between failures", 'T'},   {"TOC", "table of contents", 'T'},
    {"HPU", "hydraulic power unit", 'W'},
};

// A small vocabulary from which filler text of the large documents is drawn;
// a linear congruential sequence keeps every run of mklib identical.
constexpr const char* kVocabulary[] = {
    "pump",     "valve",    "bracket", "housing",  "seal",      "bearing",  "shaft",     "coupling",
    "inspect",  "remove",   "install", "torque",   "tighten",   "measure",  "replace",   "clean",
    "pressure", "flow",     "voltage", "current",  "fuse",      "relay",    "connector", "harness",
    "assembly", "fastener", "gasket",  "filter",   "reservoir", "actuator", "sensor",    "controller",
    "the",      "of",       "and",     "to",       "with",      "before",   "after",     "each",
    "hydraulic power unit", "line replaceable unit", "power distribution unit", "electrostatic discharge"};

// One Filler carries its state from call to call, so the text depends on the seed and on the order
// of the calls. An extra call changes the filler text drawn after it.
class Filler {
 public:
  explicit Filler(uint32_t seed) : state_(seed) {}
  // Counts vocabulary entries, not words: "hydraulic power unit" is one entry, so a sentence can
  // hold more words than asked for.
  std::string sentence(int words) {
    std::string s;
    for (int k = 0; k < words; ++k) {
      std::string w = kVocabulary[next() % std::size(kVocabulary)];
      // The arithmetic needs an entry that starts with a lower-case ASCII letter, as those in
      // kVocabulary do; "pump" becomes "Pump".
      if (k == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
      s += (k ? " " : "") + w;
    }
    return s + ".";
  }
  std::string paragraph(int sentences) {
    std::string p;
    // A sentence has 8 to 15 entries. Its length is drawn before its words, so it uses one number
    // of the sequence and then one for each entry.
    for (int k = 0; k < sentences; ++k) p += (k ? " " : "") + sentence(8 + static_cast<int>(next() % 8));
    return p;
  }

 private:
  uint32_t next() {
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
    // platform.
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a sequence repeat after short periods, and the remainders taken by the
    // callers would show it, so the lowest 8 bits are dropped.
    return state_ >> 8;
  }
  uint32_t state_;
};

// Derives the identifying fields from k, so different k give different numbers and file names: k =
// 7 gives QD-1070, Rev C, file 00000008 and version 1.3. The revision letter repeats after 5
// documents and the version after 4.
DocumentSpec Doc(int k, const std::string& title, const char* function, const char* type) {
  DocumentSpec d;
  d.number = "QD-" + std::to_string(1000 + k * 10);
  d.numberColumn = "Rev " + std::string(1, static_cast<char>('A' + k % 5));
  d.title = title;
  d.function = function;
  d.type = type;
  char file[16];
  // The field width is a minimum. Even the longest int fits into the 16 bytes with its terminator.
  std::snprintf(file, sizeof file, "%08d", k + 1);
  d.file = file;
  d.date1 = "011526";
  d.date2 = "031526";
  d.version = "1." + std::to_string(k % 4);
  d.identity1 = d.number;
  // Keeps the first 29 characters of a long title; a shorter one is taken whole.
  d.identity2 = title.substr(0, 29);
  // Having content is what makes the builder typeset the document instead of reading a page file.
  // The callers dereference it straight away, so it has to be set here.
  d.content = Content{};
  d.content->title = title;
  return d;
}

// The Filler is passed by reference, so successive chapters continue one sequence and differ in
// their text. With the same Filler state and arguments a chapter comes out the same.
Chapter FillerChapter(Filler& f, const std::string& label, const std::string& title, int sections, bool headerPage,
                      const char* drawing) {
  Chapter c{label, title, headerPage, {}};
  for (int s = 0; s < sections; ++s) {
    Section sec;
    sec.heading = title + " step " + std::to_string(s + 1);
    // Each section gets 3 paragraphs of 4 sentences. LargePagesManifest estimates its page count
    // from this amount, so a change here shifts that estimate.
    for (int p = 0; p < 3; ++p) sec.paragraphs.push_back(f.paragraph(4));
    // Only the first section carries the drawing, however many there are; a null pointer means a
    // chapter without one.
    if (s == 0 && drawing) sec.drawing = drawing;
    c.sections.push_back(sec);
  }
  return c;
}

// Fills in the lists and fields shared by the libraries. Documents are left to the caller, and so
// is documentsPerVolume where a library is to be split.
Manifest BaseManifest(const char* label) {
  Manifest m;
  m.volumeLabel = label;
  m.date = "031526";
  m.version = "1.5";
  m.functions.assign(std::begin(kFunctions), std::end(kFunctions));
  m.types.assign(std::begin(kTypes), std::end(kTypes));
  m.stopWords.assign(std::begin(kStopWords), std::end(kStopWords));
  // Removes by position, so "A" must stay the first entry of kStopWords; with another word in
  // front, that word would be lost instead.
  m.stopWords.erase(m.stopWords.begin());  // one-letter terms are never searched anyway
  for (const AcronymText& a : kAcronyms) m.acronyms.push_back({a.acronym, a.spelling, a.kind});
  return m;
}

// The viewer's own user guide, written out in full.
DocumentSpec UserGuide() {
  DocumentSpec d = Doc(0, "Brisel Reader User Guide", "Operation", "Guide");
  // A reference into d, so the assignments below fill the document that is returned.
  Content& c = *d.content;
  c.subtitle = "Reading, searching and annotating document libraries";
  // The text spells out phrases from kAcronyms, such as computer graphics metafile, so that an
  // acronym search has something to find. Rewording them changes which searches succeed.
  c.preface = {"This guide describes the reader: how to open a library, find a document, move between its pages, "
               "search its text and keep bookmarks and notes. Every page you see is a computer graphics metafile "
               "(CGM) drawn by the reader itself.",
               "Words printed in bold are explained in the glossary at the end of the guide."};
  c.contents = true;
  // A chapter lists its label, title, header page flag and sections. A section lists its heading,
  // paragraphs, drawing name and a further list of lines; the name is empty where there is no
  // drawing. The values are matched by position, so a new member in the middle of either type
  // would shift them.
  c.chapters = {
      {"1", "Getting started", false,
       {{"Opening a library",
         {"Choose Open from the File menu. The document selection box shows the library directory last used; "
          "type another directory or pick it from the list and press Enter.",
          "The reader lists every document of the library by part number or by title. Double-click a title to "
          "open it."},
         "flowchart", {}},
        {"The page view",
         {"A document opens at its table of contents (TOC) when it has one, otherwise at its title page. "
          "Scroll with the scroll bars or the arrow keys; Page Up and Page Down move by one screen."},
         "", {}}}},
      {"2", "Moving through a document", true,
       {{"Pages and chapters",
         {"The page number window shows the chapter and the page within the chapter. Use Go To Page to jump to "
          "an absolute page, or Go To Chapter to jump to a chapter's first page."},
         "", {}},
        {"Zoom",
         {"Zoom In and Zoom Out change the scale by 25 percent between 25 and 400 percent. Normal returns to "
          "100 percent."},
         "", {"F3  Zoom In", "F4  Zoom Out"}}}},
      {"3", "Searching", false,
       {{"Document search",
         {"Type a keyword and press Add. Words separated by spaces must all occur on a page; a bar between two "
          "groups finds pages with either group. Common words such as the and of are stop words and are left out.",
          "With Expand Acronyms checked, a search for CGM also finds pages that spell out computer graphics "
          "metafile."},
         "", {"pump & seal", "valve | actuator"}},
        {"Global search",
         {"Global search looks through the keyword index of the whole library and lists the documents that "
          "match. Limit the search to chosen functions and types with the Limits button."},
         "", {}}}},
  };
  c.appendixes = {{"", "Keyboard summary", false,
                   {{"Keys", {"Every menu command has a key; the menus show them beside the commands."}, "table", {}}}}};
  c.glossary = {{"Library", "A directory holding a master index and the files of its documents."},
                {"Stop word", "A common word that the keyword indexes leave out."},
                {"Acronym", "A short form such as ESD whose spelled-out form electrostatic discharge a search can "
                            "also find."}};
  c.index = true;
  return d;
}

DocumentSpec PumpManual() {
  DocumentSpec d = Doc(1, "Hydraulic Pump Maintenance Manual", "Maintenance", "Manual");
  Content& c = *d.content;
  c.subtitle = "Model HP-40 hydraulic power unit (HPU)";
  c.preface = {"Read the warnings of chapter 1 before you work on the hydraulic power unit."};
  c.contents = true;
  // Both filler chapters below draw from this one sequence, so swapping them or changing the
  // section count of the first alters the text of the second.
  Filler f(7);
  // This chapter is written by hand and uses no filler. Its label is empty, like those of the
  // other chapters of this manual.
  c.chapters.push_back({"", "Safety", false,
                        {{"Warnings",
                          {"Relieve the pressure before you open any fitting. Wear a wrist strap: the controller "
                           "boards are sensitive to electrostatic discharge (ESD)."},
                          "", {}}}});
  c.chapters.push_back(FillerChapter(f, "", "Pump removal", 4, false, "gears"));
  c.chapters.push_back(FillerChapter(f, "", "Seal replacement", 3, false, nullptr));
  c.glossary = {{"HPU", "Hydraulic power unit."}, {"Torque", "The turning force on a fastener."}};
  return d;
}

// The large manual: well over 300 pages of chapters with header pages.
DocumentSpec LargeManual() {
  DocumentSpec d = Doc(2, "Aircraft Electrical Systems Reference", "Reference", "Manual");
  Content& c = *d.content;
  c.subtitle = "Power distribution unit (PDU), harnesses and line replaceable units";
  c.contents = true;
  c.preface = {"This reference covers the electrical system chapter by chapter. Each line replaceable unit (LRU) "
               "has its own chapter."};
  Filler f(11);
  const char* drawings[] = {"wiring", "table", "flowchart", "gears"};
  // The labels run from 20 to 43. Every third chapter, starting with 20, has a header page, which
  // makes 8 of them, and the four drawings take turns, so chapter 24 has the same one as chapter
  // 20.
  for (int k = 0; k < 24; ++k) {
    c.chapters.push_back(FillerChapter(f, std::to_string(20 + k), "System " + std::to_string(20 + k), 36,
                                       k % 3 == 0, drawings[k % 4]));
  }
  // Drawn after the chapters from the same sequence, so the appendix text changes with their
  // number and size.
  c.appendixes.push_back(FillerChapter(f, "", "Wire tables", 3, false, "table"));
  c.glossary = {{"PDU", "Power distribution unit."}, {"LRU", "Line replaceable unit."},
                {"Harness", "A bundle of wires with its connectors."}};
  c.index = true;
  return d;
}

}  // namespace

Manifest DemoManifest() {
  Manifest m = BaseManifest("BRISELDEMO");
  // The 22 documents fill two volumes: the first 12 go to cd1 and the other 10 to cd2.
  m.documentsPerVolume = 12;
  m.documents = {UserGuide(), PumpManual(), LargeManual()};
  const char* subjects[] = {"Fuel Valve",      "Landing Light",  "Cabin Heater",    "Cargo Door",
                            "Brake Actuator",  "Oxygen Mask",    "Battery Charger", "Wiper Motor",
                            "Cockpit Display", "Air Filter",     "Starter Relay",   "Coolant Pump",
                            "Radio Rack",      "Seat Track",     "Fire Detector",   "Pitot Heater",
                            "Window Seal",     "Galley Oven",    "Door Sensor"};
  for (size_t k = 0; k < std::size(subjects); ++k) {
    // The three documents above use 0 to 2, so these continue at 3 and the numbers and file names
    // stay distinct: the first is QD-1030 with file 00000004.
    const int n = static_cast<int>(k) + 3;
    // The title ending alternates, while function and type each step through four values, the type
    // one ahead: k = 0 takes the first function and the second type. Only four pairs of function
    // and type occur.
    DocumentSpec d = Doc(n, std::string(subjects[k]) + (k % 2 ? " Service Bulletin" : " Installation Guide"),
                         kFunctions[k % 4], kTypes[(k + 1) % 4]);
    // Each document has its own seed, so adding chapters to one leaves the text of the others as
    // it was.
    Filler f(static_cast<uint32_t>(100 + k));
    // Every third document labels its chapters A, B and so on; the others pass an empty label.
    const bool labelled = k % 3 == 0;
    d.content->contents = k % 2 == 0;
    // The documents have 2, 3 or 4 chapters in turn: k = 2 gives 4. Each has two sections, and
    // only the first chapter has a drawing.
    for (int ch = 0; ch < 2 + static_cast<int>(k % 3); ++ch) {
      d.content->chapters.push_back(FillerChapter(f, labelled ? std::string(1, static_cast<char>('A' + ch)) : "",
                                                  std::string(subjects[k]) + " part " + std::to_string(ch + 1), 2,
                                                  false, ch == 0 ? "wiring" : nullptr));
    }
    m.documents.push_back(d);
  }
  return m;
}

// The documents are kept small, with one chapter of one section, so the size of this library comes
// from their number. A count of 0 gives a manifest without documents.
Manifest LargeDocsManifest(int count) {
  Manifest m = BaseManifest("LARGEDOCS");
  for (int k = 0; k < count; ++k) {
    DocumentSpec d = Doc(k, "Benchmark document " + std::to_string(k + 1), kFunctions[k % 4], kTypes[k % 4]);
    // Replaces the number set by Doc, while the file name stays: k = 5 gives BD-100005 with file
    // 00000006.
    d.number = "BD-" + std::to_string(100000 + k);
    // Seeding with k gives the documents different text, and a document keeps its text when the
    // count changes.
    Filler f(static_cast<uint32_t>(k));
    d.content->chapters.push_back(FillerChapter(f, "", "Contents of " + std::to_string(k + 1), 1, false, nullptr));
    m.documents.push_back(d);
  }
  return m;
}

Manifest LargePagesManifest(int pages) {
  Manifest m = BaseManifest("LARGEPAGES");
  DocumentSpec d = Doc(0, "Benchmark manual", kFunctions[0], kTypes[0]);
  // One sequence runs through all the chapters, so they differ in text although they have the same
  // shape.
  Filler f(3);
  // A chapter of ten filler sections comes to about 3.3 pages.
  const int chapters = std::max(1, pages * 10 / 33);
  for (int k = 0; k < chapters; ++k) {
    d.content->chapters.push_back(FillerChapter(f, "", "Part " + std::to_string(k + 1), 10, false, nullptr));
  }
  m.documents.push_back(d);
  return m;
}
