// cgmrender: draws the pictures of a binary metafile into PNG files through
// the viewer's own interpreter, lists a file's pictures, and prints the page
// picture records of one picture. See kUsage for the command line.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/cgmrender/driver.h"
#include "tools/cgmrender/options.h"
#include "tools/cgmrender/session.h"

int main(int argc, char** argv) {
  // A fault must end the process with a status, not wait at an error box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  std::string error;
  std::optional<Options> options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  // The Windows program writes PNG files only.
  if (options && (options->format != "png" || options->output == "-")) {
    options.reset();
    error = "--format pdf, --format svg and -o - are for the native cgmrender";
  }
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
  const int status = RunCgmRender(*options, [] { return std::make_unique<Session>(); });
  CoUninitialize();
  return status;
}
