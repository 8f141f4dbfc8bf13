/*
 * Turns the argument list into an Options value, or into an error text and no options. One pass
 * from left to right stores what the arguments say, and the checks on combinations run after it,
 * so options and file names may come in any order. Numeric options share a table and a strict
 * number parser; as that parser takes nothing below 1, a 0 in their fields means the option was
 * not given.
 */
#include "tools/cgmrender/options.h"

#include <charconv>

const char* const kUsage =
    "usage: cgmrender FILE -o OUT [--picture N] [--width PX | --zoom PERCENT]\n"
    "           draws picture N (default: every picture) into OUT-<n>.png\n"
    "       cgmrender FILE... --outdir DIR [--width PX | --zoom PERCENT]\n"
    "           draws every picture of each FILE into DIR\\<name>-<n>.png\n"
    "       cgmrender --list FILE\n"
    "           lists the pictures: number, file position, bytes\n"
    "       cgmrender --dump FILE --picture N [--width PX | --zoom PERCENT]\n"
    "           prints the page picture records of picture N, one a line\n"
    "       cgmrender --help\n"
    "--warnings lists, per picture drawn, the elements it left out.\n"
    "Natively, --format pdf|svg writes OUT.pdf (a page per picture) or\n"
    "OUT-<n>.svg instead of PNG files, and -o - writes to standard output.\n"
    "The default size is the page size at 100 percent. Exit status: 0 when\n"
    "every requested picture was drawn whole, 3 when drawn without some of\n"
    "their elements, 2 when the file is refused (not a binary metafile, or\n"
    "outside the interpreter's profile), 1 otherwise.\n";

namespace {

constexpr int kMaxWidth = 16384;
constexpr int kMaxZoom = 1000;
constexpr int kMaxPicture = 32767;

// A whole decimal number from 1 to `limit`; nothing otherwise.
std::optional<int> Number(const std::string& text, int limit) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks, takes no plus sign, and reports an empty text or an overflow
  // through ec. It stops at the first character that is no digit, so "12px" leaves at short of end
  // and is refused instead of read as 12.
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || at != end || value < 1 || value > limit) return std::nullopt;
  return value;
}

struct NumberOption {
  const char* name;
  int limit;
  int Options::*field;
};
// Each row ties an option to its upper limit and to the field that receives it, so a further
// numeric option needs a row here and no new branch in the loop.
constexpr NumberOption kNumberOptions[] = {
    {"--picture", kMaxPicture, &Options::picture},
    {"--width", kMaxWidth, &Options::width},
    {"--zoom", kMaxZoom, &Options::zoom},
};

std::optional<Options> Fail(std::string& error, std::string text) {
  error = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool outputGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Help returns at once and skips the checks below, so it needs no input file; an error in an
    // earlier argument is still reported first.
    if (a == "--help" || a == "-h") {
      o.mode = Mode::kHelp;
      return o;
    }
    if (a == "--list" || a == "--dump") {
      // The mode is kRender only while neither option has been seen, so giving the same one twice
      // ends here as well.
      if (o.mode != Mode::kRender) return Fail(error, "--list and --dump exclude each other");
      o.mode = a == "--list" ? Mode::kList : Mode::kDump;
      continue;
    }
    if (a == "--warnings") {
      o.warnings = true;
      continue;
    }
    if (a == "--outdir") {
      if (!hasValue || args[i + 1].empty()) return Fail(error, "--outdir needs a directory");
      o.outdir = args[++i];
      continue;
    }
    if (a == "--format") {
      if (!hasValue || (args[i + 1] != "png" && args[i + 1] != "pdf" && args[i + 1] != "svg"))
        return Fail(error, "--format needs png, pdf or svg");
      o.format = args[++i];
      continue;
    }
    if (a == "-o") {
      if (!hasValue) return Fail(error, "-o needs an output name");
      // The name may still be empty here; outputGiven records that -o was present, which output
      // alone could not show in that case.
      o.output = args[++i];
      outputGiven = true;
      continue;
    }
    bool matched = false;
    for (const NumberOption& n : kNumberOptions) {
      if (a != n.name) continue;
      const std::optional<int> v = hasValue ? Number(args[i + 1], n.limit) : std::nullopt;
      if (!v) return Fail(error, a + " needs a number from 1 to " + std::to_string(n.limit));
      // The reference a still names the option after ++i, and the names in the table differ, so
      // the remaining rows cannot match.
      o.*n.field = *v;
      ++i;
      matched = true;
    }
    if (matched) continue;
    if (a.starts_with("-") && a.size() > 1) return Fail(error, "unknown option " + a);
    o.inputs.push_back(a);
  }
  if (o.inputs.empty()) return Fail(error, "no input file");
  o.input = o.inputs.front();
  // This branch returns before the single-file checks, which is why drawing several inputs needs
  // --outdir.
  if (!o.outdir.empty()) {
    if (o.mode != Mode::kRender || outputGiven || o.picture)
      return Fail(error, "--outdir draws every picture and excludes -o, --picture, --list and --dump");
    if (o.width && o.zoom) return Fail(error, "--width and --zoom exclude each other");
    return o;
  }
  if (o.inputs.size() > 1) return Fail(error, "more than one input file (use --outdir)");
  if (o.width && o.zoom) return Fail(error, "--width and --zoom exclude each other");
  if (o.mode == Mode::kRender && (!outputGiven || o.output.empty()))
    return Fail(error, "no output name (-o OUT)");
  if (o.mode != Mode::kRender && outputGiven) return Fail(error, "-o is for drawing only");
  if (o.mode == Mode::kDump && o.picture == 0) return Fail(error, "--dump needs --picture N");
  if (o.mode == Mode::kList && (o.picture || o.width || o.zoom))
    return Fail(error, "--list takes only the file");
  return o;
}
