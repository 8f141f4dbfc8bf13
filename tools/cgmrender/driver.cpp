/*
 * Runs one command line over one or several files. Each file gets a fresh session from the maker,
 * which opens it and then either lists it or draws the pictures wanted. Problems travel back as
 * optional values; Report turns each into a line on stderr and an exit status, and WorseStatus
 * folds the statuses into one. The rest serves the sessions: output names, the test of a file's
 * first word and the wording of interpreter errors.
 */
#include "tools/cgmrender/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "cgmint/elemname.h"

namespace {

int Report(const Options& o, const Problem& p) {
  std::fprintf(stderr, "cgmrender: %s: %s\n", o.input.c_str(), p.reason.c_str());
  return p.status;
}

// The bitmap size of a picture: the page size, scaled to --width or --zoom.
std::pair<int, int> PictureSize(const Options& o, const RenderSession& s) {
  // A page of 800 x 600 becomes 400 x 300 with --width 400 (scale 0.5) and 1200 x 900 with --zoom
  // 150.
  const double w = s.pageWidth(), h = s.pageHeight();
  double scale = 1.0;
  if (o.width) scale = o.width / w;
  if (o.zoom) scale = o.zoom / 100.0;
  // Rounds to the nearest pixel but never below 1, so a very flat page scaled down still has a
  // side to draw on.
  const auto side = [](double v) { return static_cast<int>(std::lround(std::max(v, 1.0))); };
  return {o.width ? o.width : side(w * scale), side(h * scale)};
}

int List(const Options& o, const RenderSession& s) {
  std::printf("%s: %d picture%s, page %d x %d pixels, metafile \"%s\"\n", o.input.c_str(), s.pictureCount(),
              s.pictureCount() == 1 ? "" : "s", s.pageWidth(), s.pageHeight(), s.metafileName().c_str());
  std::printf("picture position bytes\n");
  for (int n = 1; n <= s.pictureCount(); ++n) {
    std::printf("%d %lu %lu\n", n, static_cast<unsigned long>(s.PicturePosition(n)),
                static_cast<unsigned long>(s.PictureLength(n)));
  }
  return kExitOk;
}

// One line per picture on stderr: what it left out, as element names with
// their counts.
void PrintSkipped(const Options& o, int n, const cgm::SkipLog& skipped) {
  std::string line;
  for (int i = 0; i < skipped.used; ++i) {
    const cgm::SkipLog::Kind& k = skipped.kinds[i];
    if (!line.empty()) line += ", ";
    line += cgm::elementName(k.cls, k.id) + " x" + std::to_string(k.count);
  }
  if (skipped.others) line += (line.empty() ? "" : ", ") + std::string("others x") + std::to_string(skipped.others);
  std::fprintf(stderr, "cgmrender: %s: picture %d left out %s\n", o.input.c_str(), n, line.c_str());
}

// Draws picture `n`; `partial` tells whether it left elements out.
std::optional<Problem> DrawOne(const Options& o, RenderSession& s, int n, bool& partial) {
  const auto [width, height] = PictureSize(o, s);
  // Both limits are needed: 16384 x 16384 passes the side test, but its 268,435,456 pixels exceed
  // the 67,108,864 allowed.
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || int64_t{width} * height > kMaxBitmapPixels) {
    return Failed("cannot make a bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels");
  }
  std::optional<Problem> problem = s.Draw(o, n, width, height);
  if (problem) return problem;
  // The log speaks of the picture last drawn, so it must be read before the next Draw.
  partial = !s.Skipped().empty();
  if (partial && o.warnings) PrintSkipped(o, n, s.Skipped());
  return std::nullopt;
}

// Every picture asked for is tried even after one failed. The status says
// whether all of them were drawn whole; a failure outweighs a refusal, and
// that a picture drawn without some of its elements.
int Render(const Options& o, RenderSession& s) {
  // Picture 0 means that none was named, so the loop runs from 1 to the last.
  const int first = o.picture ? o.picture : 1;
  const int last = o.picture ? o.picture : s.pictureCount();
  int status = kExitOk;
  for (int n = first; n <= last; ++n) {
    bool partial = false;
    if (const std::optional<Problem> problem = DrawOne(o, s, n, partial))
      status = WorseStatus(status, Report(o, *problem));
    else if (partial)
      status = WorseStatus(status, kExitPartial);
  }
  // An output holding several pictures is completed only here, so this can still worsen the status
  // when every picture drew well.
  if (const std::optional<Problem> problem = s.Finish(o)) status = WorseStatus(status, Report(o, *problem));
  return status;
}

int RunFile(const Options& o, const SessionMaker& make) {
  const std::unique_ptr<RenderSession> session = make();
  if (const std::optional<Problem> problem = session->Open(o.input)) return Report(o, *problem);
  return o.mode == Mode::kList ? List(o, *session) : Render(o, *session);
}

// The name of a file without its directories and its extension.
std::string Stem(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // A dot in first place belongs to the name: .cgm stays .cgm, while a.b.cgm becomes a.b.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

int RunCgmRender(const Options& o, const SessionMaker& make) {
  if (o.outdir.empty()) return RunFile(o, make);
  int status = kExitOk;
  for (const std::string& input : o.inputs) {
    Options each = o;
    each.input = input;
    each.output = o.outdir + kPathSeparator + Stem(input);
    status = WorseStatus(status, RunFile(each, make));
  }
  return status;
}

std::string PictureOutput(const Options& o, int number, std::string_view ext) {
  return o.output + "-" + std::to_string(number) + "." + std::string(ext);
}

bool BeginsWithBeginMetafile(const uint8_t (&word)[2]) {
  // The word is big-endian: class in the top 4 bits, id in the next 7, length in the low 5, which
  // is ignored. The bytes 00 2A give class 0 and 0x002A >> 5 = 1, so they pass.
  return (word[0] >> 4) == 0 && (((word[0] << 8 | word[1]) >> 5) & 0x7F) == 1;
}

// The sink holds this object's address, which is why copying is deleted. The sink it replaces is
// put back by the destructor, so nested traces must end in reverse order.
LastTrace::LastTrace() : previous_(cgm::setTraceSink([this](std::string_view line) { last_ = line; })) {}

LastTrace::~LastTrace() { cgm::setTraceSink(std::move(previous_)); }

std::optional<int16_t> LastTrace::Code() const {
  const std::size_t hash = last_.rfind('#');
  if (hash == std::string::npos) return std::nullopt;
  // Reading stops at the first character that is no digit: a line ending in "ERROR #7" gives 7.
  return static_cast<int16_t>(std::atoi(last_.c_str() + hash + 1));
}

std::string LastTrace::Detail() const {
  const std::optional<int16_t> code = Code();
  if (!code) return {};
  return " [" + std::string(cgm::errorText(*code)) + "; " + last_.substr(0, last_.find(':')) + "]";
}

Problem PictureProblem(int number, const LastTrace& trace) {
  const std::optional<int16_t> code = trace.Code();
  const std::string what = "picture " + std::to_string(number);
  // An empty code equals none of these, so a failure that left no trace counts as refused.
  if (code == cgm::READ_ERR || code == cgm::LSEEK || code == cgm::BAD_MEM)
    return Failed(what + " failed to build" + trace.Detail());
  return Refused(what + " is beyond what the interpreter can build" + trace.Detail());
}
