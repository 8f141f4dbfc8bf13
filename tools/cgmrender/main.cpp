// cgmrender: draws the pictures of a binary metafile into PNG files through
// the viewer's own interpreter, lists a file's pictures, and prints the page
// picture records of one picture. See kUsage for the command line.
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cgmint/elemname.h"
#include "tools/cgmrender/bitmap.h"
#include "tools/cgmrender/dump.h"
#include "tools/cgmrender/options.h"
#include "tools/cgmrender/pngfile.h"
#include "tools/cgmrender/session.h"

namespace {

int Report(const Options& o, const Problem& p) {
  std::fprintf(stderr, "cgmrender: %s: %s\n", o.input.c_str(), p.reason.c_str());
  return p.status;
}

// The bitmap size of a picture: the page size, scaled to --width or --zoom.
std::pair<int, int> PictureSize(const Options& o, const Session& s) {
  const double w = s.pageWidth(), h = s.pageHeight();
  double scale = 1.0;
  if (o.width) scale = o.width / w;
  if (o.zoom) scale = o.zoom / 100.0;
  const auto side = [](double v) { return static_cast<int>(std::lround(std::max(v, 1.0))); };
  return {o.width ? o.width : side(w * scale), side(h * scale)};
}

int List(const Options& o, const Session& s) {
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

// Draws picture `n` into a bitmap of the size asked for, then writes it as
// OUT-<n>.png or, for --dump, prints its records. `partial` tells whether
// the picture left elements out.
std::optional<Problem> DrawOne(const Options& o, Session& s, int n, bool& partial) {
  const auto [width, height] = PictureSize(o, s);
  Bitmap bitmap(width, height);
  if (!bitmap.ok()) {
    return Problem{kExitFailed, "cannot make a bitmap of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels"};
  }
  Problem problem{kExitFailed, ""};
  HGLOBAL picture = s.Draw(n, bitmap, problem);
  if (!picture) return problem;
  partial = !s.Skipped().empty();
  if (partial && o.warnings) PrintSkipped(o, n, s.Skipped());
  if (o.mode == Mode::kDump) {
    if (DumpPicture(picture, stdout)) return std::nullopt;
    return Problem{kExitFailed, "the page picture of picture " + std::to_string(n) + " is malformed"};
  }
  const std::string path = o.output + "-" + std::to_string(n) + ".png";
  if (std::string reason = WritePng(bitmap, path); !reason.empty())
    return Problem{kExitFailed, path + ": " + reason};
  return std::nullopt;
}

// Every picture asked for is tried even after one failed. The status says
// whether all of them were drawn whole; a failure outweighs a refusal, and
// that a picture drawn without some of its elements.
int Render(const Options& o, Session& s) {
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
  return status;
}

// One file: open it, then list or draw it.
int RunFile(const Options& o) {
  Session session;
  if (const std::optional<Problem> problem = session.Open(o.input)) return Report(o, *problem);
  return o.mode == Mode::kList ? List(o, session) : Render(o, session);
}

// The name of a file without its directories and its extension.
std::string Stem(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  // A fault must end the process with a status, not wait at an error box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  std::string error;
  const std::optional<Options> options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "cgmrender: %s\n%s", error.c_str(), kUsage);
    return kExitFailed;
  }
  if (options->mode == Mode::kHelp) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fprintf(stderr, "cgmrender: cannot start COM for the imaging component\n");
    return kExitFailed;
  }
  int status = kExitOk;
  if (options->outdir.empty()) {
    status = RunFile(*options);
  } else {
    for (const std::string& input : options->inputs) {
      Options each = *options;
      each.input = input;
      each.output = options->outdir + "\\" + Stem(input);
      status = WorseStatus(status, RunFile(each));
    }
  }
  CoUninitialize();
  return status;
}
