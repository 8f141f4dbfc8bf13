/*
 * Lists, checks or changes an annotation file according to the command line. RunAnttool has the
 * arguments parsed and passes the options to List, Check or Run. List and Check read the file
 * directly, while Run loads it into an AntContext and applies the script to it line by line,
 * looking up documents in the library. Most helpers return a text that is empty on success and
 * otherwise gives the reason, which the command prints before it returns 1.
 */
#include "tools/anttool/anttool.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "src/docfile.h"
#include "src/jsontext.h"
#include "src/markeng.h"
#include "src/srchlib.h"
#include "tools/anttool/script.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: anttool list [--json] [--library LIBDIR] FILE.ANT\n"
    "       anttool run --library LIBDIR FILE.ANT SCRIPT\n"
    "       anttool check FILE.ANT\n"
    "  SCRIPT holds one operation a line (JSON): add, text, rename, menu, delete\n";

struct Options {
  std::string command;
  bool json = false;
  std::string library;
  std::vector<std::string> files;
};

// Returns an empty text when the options are complete, else what is wrong. The command must come
// first; after it, options and file names may be mixed, and the file names keep their order.
std::string ParseOptions(const std::vector<std::string>& args, Options& o) {
  if (args.empty()) return "no command";
  o.command = args[0];
  if (o.command != "list" && o.command != "run" && o.command != "check")
    return "unknown command " + o.command;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option that does not suit the command fails this test and ends below as an unknown
    // option.
    if (args[i] == "--json" && o.command == "list") {
      o.json = true;
    } else if (args[i] == "--library" && o.command != "check") {
      // The next argument is taken as the directory whatever it looks like, even if it begins with
      // "--".
      if (++i == args.size()) return "--library needs a directory";
      o.library = args[i];
    } else if (args[i].rfind("--", 0) == 0) {
      return "unknown option " + args[i];
    } else {
      o.files.push_back(args[i]);
    }
  }
  // Run needs two files in fixed order, the annotation file at index 0 and the script at index 1.
  // The commands rely on this count and index without a test of their own.
  const size_t files = o.command == "run" ? 2 : 1;
  if (o.files.size() != files)
    return o.command + " takes " + (files == 2 ? "FILE.ANT and SCRIPT" : "one FILE.ANT");
  if (o.command == "run" && o.library.empty()) return "run needs --library LIBDIR";
  return {};
}

// The library a file's marks belong to: its master index, and for each
// document what the viewer would have open when a mark is added.
struct Library {
  fs::path dir;
  srch::Library index;

  // Must succeed before title or document is called, since both look up their records in the index
  // filled here.
  std::string open(const std::string& path) {
    dir = path;
    std::unique_ptr<srch::FileSource> master = srch::OpenMasterIn(dir.string());
    if (!master) return "no master index CDMASTER.QDI";
    return srch::OpenLibrary(std::move(master), index);
  }
  // The document's number text and title as the document list shows them.
  std::string title(uint16_t number) {
    qdi::DocumentRecord record;
    // A failed lookup gives an empty title instead of an error, so one unknown document does not
    // end a listing.
    if (!srch::DocumentRecordOf(index, number, record).empty()) return {};
    return record.number + " " + record.title;
  }
  // The header of document `number`'s file: its identity texts and pages.
  std::string document(uint16_t number, qdoc::Header& header) {
    // Goes from the number to the index record, from its file name to the file, and from there to
    // the header. Each step can fail with a reason of its own, and header is of use only when the
    // result is empty.
    qdi::DocumentRecord record;
    if (std::string why = srch::DocumentRecordOf(index, number, record); !why.empty()) return why;
    std::unique_ptr<srch::FileSource> file = srch::OpenDocumentFileIn(index, dir.string(), number, record.fileName);
    if (!file) return "the file of document " + std::to_string(number) + " cannot be opened";
    std::vector<uint8_t> bytes(qdoc::kHeaderSize);
    // The bytes are parsed only if the whole header could be read from offset 0.
    if (!file->read(0, bytes) || !qdoc::ParseHeader(bytes, header))
      return "the file of document " + std::to_string(number) + " is not a document file";
    return {};
  }
};

// The file read as it is, without changing it: list and check never touch
// the update flag or the backup.
using Snapshot = ant::Snapshot;

// Writes the snapshot for people to read. library may be null, and the titles are then left out.
void WriteText(std::ostream& out, const Snapshot& s, Library* library) {
  const ant::Header& h = s.header;
  out << "signature: " << (h.signature == ant::kSignatureMM ? "MM" : "II") << "\nupdate flag: " << h.update
      << "\ndocuments: " << h.docsInUse << " (" << h.blocks << " blocks of " << h.docsPerBlock << ")"
      << "\nnext serial: " << h.nextSerial << "\nareas: documents " << h.docStart << ", marks " << h.markStart
      << ", texts " << h.textStart << "\nmenu defaults: annotations "
      << (h.annotationMenuDefault ? "on" : "off") << ", bookmarks " << (h.bookmarkMenuDefault ? "on" : "off")
      << "\nshow: " << h.show << "\nfree extents:";
  // Remembers whether an extent was printed, as empty slots are skipped and a list of empty slots
  // has to read "none". An extent at 100 with length 20 appears as 100+20.
  bool any = false;
  for (const ant::Extent& e : h.extents)
    if (!e.empty()) out << " " << e.offset << "+" << e.length, any = true;
  out << (any ? "\n" : " none\n");
  for (const Snapshot::Doc& d : s.docs) {
    out << "document " << d.record.document << ": " << JsonQuote(ant::FieldText(d.record.identity1)) << " "
        << JsonQuote(ant::FieldText(d.record.identity2));
    if (library) out << " (" << library->title(d.record.document) << ")";
    out << "\n";
    // The number printed first is the index that a script gives as "mark", so it counts from 0 and
    // follows the stored order.
    for (size_t k = 0; k < d.marks.size(); ++k) {
      const ant::MarkRecord& m = d.marks[k];
      out << "  " << k << " " << (m.bookmark() ? "bookmark" : "annotation") << " page " << m.page << " y "
          << m.y << " name " << JsonQuote(ant::FieldText(m.name)) << " menu " << (m.onMenu() ? "yes" : "no")
          << " window " << m.top << "," << m.left << "," << m.width << "," << m.height;
      // texts runs parallel to marks: the entry at k belongs to the mark at k. Bookmarks are
      // printed without one, whereas the JSON form writes the entry for both kinds.
      if (!m.bookmark()) out << " text " << JsonQuote(d.texts[k]);
      out << "\n";
    }
  }
}

// Writes the same snapshot as one JSON object on a single line. Strings from the file go through
// JsonQuote, which adds the quotes, so none are written around them here.
void WriteJson(std::ostream& out, const Snapshot& s, Library* library) {
  const ant::Header& h = s.header;
  out << "{\"header\": {\"signature\": \"" << (h.signature == ant::kSignatureMM ? "MM" : "II")
      << "\", \"update\": " << h.update << ", \"documents\": " << h.docsInUse
      << ", \"docs_per_block\": " << h.docsPerBlock << ", \"blocks\": " << h.blocks
      << ", \"next_serial\": " << h.nextSerial << ", \"document_area\": " << h.docStart
      << ", \"mark_area\": " << h.markStart << ", \"text_area\": " << h.textStart
      << ", \"annotation_menu_default\": " << (h.annotationMenuDefault ? "true" : "false")
      << ", \"bookmark_menu_default\": " << (h.bookmarkMenuDefault ? "true" : "false")
      << ", \"show\": " << h.show << ", \"free_extents\": [";
  // Stays empty until the first extent is written. The index cannot decide this, because skipped
  // slots would leave a leading comma; documents and marks skip nothing and can use theirs.
  const char* comma = "";
  for (const ant::Extent& e : h.extents)
    if (!e.empty())
      out << comma << "{\"offset\": " << e.offset << ", \"length\": " << e.length << "}", comma = ", ";
  out << "]}, \"documents\": [";
  for (size_t i = 0; i < s.docs.size(); ++i) {
    const Snapshot::Doc& d = s.docs[i];
    out << (i ? ", " : "") << "{\"document\": " << d.record.document << ", \"identity\": ["
        << JsonQuote(ant::FieldText(d.record.identity1)) << ", "
        << JsonQuote(ant::FieldText(d.record.identity2)) << "]";
    if (library) out << ", \"title\": " << JsonQuote(library->title(d.record.document));
    out << ", \"marks\": [";
    for (size_t k = 0; k < d.marks.size(); ++k) {
      const ant::MarkRecord& m = d.marks[k];
      out << (k ? ", " : "") << "{\"kind\": \"" << (m.bookmark() ? "bookmark" : "annotation")
          << "\", \"page\": " << m.page << ", \"y\": " << m.y
          << ", \"name\": " << JsonQuote(ant::FieldText(m.name))
          << ", \"menu\": " << (m.onMenu() ? "true" : "false") << ", \"window\": {\"top\": " << m.top
          << ", \"left\": " << m.left << ", \"width\": " << m.width << ", \"height\": " << m.height
          << "}, \"text\": " << JsonQuote(d.texts[k]) << "}";
    }
    out << "]}";
  }
  out << "]}\n";
}

int List(const Options& o, std::ostream& out, std::ostream& err) {
  // Stays empty without --library. If one is named it has to open, or the listing is refused
  // before the annotation file is touched.
  std::optional<Library> library;
  if (!o.library.empty()) {
    library.emplace();
    if (std::string why = library->open(o.library); !why.empty()) {
      err << "anttool: " << o.library << ": " << why << "\n";
      return 1;
    }
  }
  std::unique_ptr<StdioFile> file = StdioFile::Open(o.files[0], StdioFile::Mode::kRead);
  Snapshot s;
  std::string why = file ? ant::ReadSnapshot(*file, s) : "cannot be opened";
  // The hint is added only when the file could be opened, since check would fail on an unreadable
  // path as well.
  if (file && !why.empty()) why += "; anttool check lists every fault";
  if (!why.empty()) {
    err << "anttool: " << o.files[0] << ": " << why << "\n";
    return 1;
  }
  // The writers take a null pointer to mean that no titles are wanted.
  Library* lib = library ? &*library : nullptr;
  o.json ? WriteJson(out, s, lib) : WriteText(out, s, lib);
  return 0;
}

int Check(const Options& o, std::ostream& out, std::ostream& err) {
  std::unique_ptr<StdioFile> file = StdioFile::Open(o.files[0], StdioFile::Mode::kRead);
  if (!file) {
    err << "anttool: " << o.files[0] << ": cannot be opened\n";
    return 1;
  }
  // Works on the file itself and not on a snapshot, so a file that List refuses can still get a
  // full report.
  const ant::CheckReport report = ant::CheckFile(*file);
  // Findings are the result of this command and go to out; err is left for a file that cannot be
  // opened.
  for (const std::string& f : report.faults) out << "fault: " << f << "\n";
  for (const std::string& w : report.warnings) out << "warning: " << w << "\n";
  out << o.files[0] << ": " << (report.faults.empty() ? "sound" : "damaged") << ", " << report.faults.size()
      << " faults, " << report.warnings.size() << " warnings\n";
  // Warnings alone leave the status at 0: no faults and three warnings still count as sound.
  return report.faults.empty() ? 0 : 1;
}

// The mark at index `mark` of document `doc`'s array, as list shows it.
std::string MarkAt(ant::AntContext& ctx, uint16_t doc, uint16_t mark, ant::MarkRecord& m) {
  // Read afresh for each operation, so an index refers to the marks as the earlier script lines
  // left them.
  std::vector<ant::MarkRecord> marks;
  if (ant::ReadMarks(ctx, doc, marks) != 0) return ant::FailureText(ctx);
  // Indexes run from 0, so a document with 3 marks accepts 0 to 2.
  if (mark >= marks.size())
    return "document " + std::to_string(doc) + " has no mark " + std::to_string(mark) + " (it has " +
           std::to_string(marks.size()) + ")";
  m = marks[mark];
  return {};
}

// Applies one operation as the viewer would; an empty text, else why it
// was refused.
std::string Apply(const ScriptOp& op, ant::AntContext& ctx, Library& library) {
  // Only the upper bound needs a test, as the parser has already refused numbers below 1.
  if (op.doc > library.index.header.documentCount)
    return "the library has no document " + std::to_string(op.doc);
  int e = 0;
  if (op.op == ScriptOp::kAdd) {
    qdoc::Header doc;
    // An added mark carries the identity texts from the document's own file, and the page count
    // there limits the page.
    if (std::string why = library.document(op.doc, doc); !why.empty()) return why;
    if (op.page > doc.pageCount)
      return "document " + std::to_string(op.doc) + " has " + std::to_string(doc.pageCount) + " pages";
    // A reference into the context, so the names below use the serial number as it stands before
    // this mark is added. Document 3 with serial 12 gives an annotation the name "Doc#3 Anno#12".
    const ant::Header& h = ctx.header;
    ant::NewMark m{op.doc, doc.identity1, doc.identity2, op.bookmark, op.page, op.y, {}, false, op.text};
    // The names and menu choices the naming dialog would offer.
    m.name = op.name       ? *op.name
             : op.bookmark ? ant::DefaultBookmarkName(h.nextSerial, op.doc)
                           : "Doc#" + std::to_string(op.doc) + " Anno#" + std::to_string(h.nextSerial);
    // The script's choice wins, even when it is false. Without one, the header's default for this
    // kind of mark decides, with any nonzero value meaning on.
    m.menu = op.menu.value_or((op.bookmark ? h.bookmarkMenuDefault : h.annotationMenuDefault) != 0);
    e = ant::AddMark(ctx, m);
  } else {
    ant::MarkRecord m;
    // The engine finds a mark by document, page and y, so the script's index is first turned into
    // the mark's record.
    if (std::string why = MarkAt(ctx, op.doc, op.mark, m); !why.empty()) return why;
    switch (op.op) {
      case ScriptOp::kText:
        e = ant::ChangeText(ctx, op.doc, m.page, m.y, op.text);
        break;
      case ScriptOp::kRename:
        // The name can be dereferenced because the parser refuses a rename without one.
        e = ant::RenameMark(ctx, op.doc, m.page, m.y, *op.name);
        break;
      case ScriptOp::kMenu:
        e = ant::SetMenuFlag(ctx, op.doc, m.page, m.y, op.on);
        break;
      // Adding was dealt with above, so what remains here is delete.
      default:
        e = ant::DeleteMark(ctx, op.doc, m.page, m.y);
    }
  }
  // The engine returns a nonzero value on failure and keeps the explanation in the context.
  return e ? ant::FailureText(ctx) : std::string();
}

int Run(const Options& o, std::ostream& err) {
  Library library;
  if (std::string why = library.open(o.library); !why.empty()) {
    err << "anttool: " << o.library << ": " << why << "\n";
    return 1;
  }
  // Opened before the annotation file is loaded, so a mistyped script path ends the run with that
  // file not yet loaded. Binary mode hands line ends over unchanged.
  std::ifstream script(o.files[1], std::ios::binary);
  if (!script) {
    err << "anttool: " << o.files[1] << ": cannot be opened\n";
    return 1;
  }
  DiskStore store;
  ant::AntContext ctx;
  const ant::LoadResult loaded = ant::LoadAnt(store, o.files[0], ctx);
  // usable decides whether to go on, not the message: a usable file can come with a message too,
  // which is printed before the script starts.
  if (!ctx.usable) {
    err << "anttool: " << loaded.message << "\n";
    for (const std::string& p : loaded.problems) err << "  " << p << "\n";
    return 1;
  }
  if (!loaded.message.empty()) err << "anttool: " << loaded.message << "\n";
  std::string line;
  // Blank lines are skipped but still counted, so the number in an error message matches the line
  // in the script.
  for (int number = 1; std::getline(script, line); ++number) {
    // Removes what a CR LF line end leaves behind, as getline takes away only the LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    ScriptOp op;
    std::string why = ParseScriptLine(line, op);
    // Applied only if the line could be parsed; otherwise the parser's reason is kept.
    if (why.empty()) why = Apply(op, ctx, library);
    // The first refusal ends the run. Later lines are not tried, and nothing here takes back the
    // operations of earlier ones.
    if (!why.empty()) {
      err << "anttool: " << o.files[1] << " line " << number << ": " << why << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int RunAnttool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  if (std::string problem = ParseOptions(args, o); !problem.empty()) {
    // The usage text follows only a wrong command line, the one case that returns 2.
    err << "anttool: " << problem << "\n" << kUsage;
    return 2;
  }
  if (o.command == "list") return List(o, out, err);
  if (o.command == "check") return Check(o, out, err);
  // ParseOptions lets three commands through, so this one must be run.
  return Run(o, err);
}
