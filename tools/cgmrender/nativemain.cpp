// cgmrender, native: the same command line as the Windows program, drawn
// with the native display pass and player into PNG, PDF or SVG files.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/cgmrender/driver.h"
#include "tools/cgmrender/nativesession.h"
#include "tools/cgmrender/options.h"

int main(int argc, char** argv) {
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
  return RunCgmRender(*options, [] { return std::make_unique<NativeSession>(); });
}
