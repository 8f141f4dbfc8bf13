// wintool: the journey driver. Each verb is one step a user makes or sees,
// addressed to windows by caption and to controls by id or text; it prints
// what it saw and fails with one line on stderr when the window, control or
// item it needs is not there, so that a journey stops at the first surprise.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/wintool/verbs.h"
#include "tools/wintool/windows.h"

namespace {

struct Verb {
  const char* name;
  size_t minArgs, maxArgs;
  const char* usage;
  int (*run)(const Args&);
};

constexpr Verb kVerbs[] = {
    {"wait", 1, 2, "wait CAPTION [SECONDS]", VerbWait},
    {"close", 1, 1, "close CAPTION", VerbClose},
    {"caption", 0, 0, "caption", VerbCaption},
    {"keys", 2, 2, "keys CAPTION KEYS", VerbKeys},
    {"command", 2, 2, "command CAPTION ID", VerbCommand},
    {"menu", 2, 2, "menu CAPTION PATH", VerbMenu},
    {"menustate", 1, 1, "menustate CAPTION", VerbMenuState},
    {"click", 2, 2, "click CAPTION CONTROL", VerbClick},
    {"dblclick", 2, 3, "dblclick CAPTION CONTROL [ITEM]", VerbDoubleClick},
    {"select", 3, 3, "select CAPTION CONTROL ITEM", VerbSelect},
    {"settext", 3, 3, "settext CAPTION CONTROL TEXT", VerbSetText},
    {"check", 3, 3, "check CAPTION CONTROL on|off", VerbCheck},
    {"texts", 1, 1, "texts CAPTION", VerbTexts},
    {"msgbox", 0, 1, "msgbox [SECONDS]", VerbMessageBox},
    {"answer", 1, 1, "answer BUTTON", VerbAnswer},
    {"click-at", 3, 3, "click-at CAPTION X Y", VerbClickAt},
    {"dblclick-at", 3, 4, "dblclick-at CAPTION X Y [right]", VerbDoubleClickAt},
    {"drag", 5, 5, "drag CAPTION X1 Y1 X2 Y2", VerbDrag},
    {"clipboard", 0, 1, "clipboard [FILE.png]", VerbClipboard},
    {"shot", 2, 2, "shot CAPTION FILE.png", VerbShot},
    {"colours", 5, 5, "colours CAPTION X Y WIDTH HEIGHT", VerbColours},
    {"profile", 3, 3, "profile SECTION KEY VALUE", VerbProfile},
};

int Usage() {
  std::fputs("usage: wintool VERB ARGUMENTS...\n", stderr);
  for (const Verb& verb : kVerbs) std::fprintf(stderr, "  wintool %s\n", verb.usage);
  return 2;
}

}  // namespace

double NumberArg(const std::string& text, const char* what) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') throw StepFailure{std::string(what) + " \"" + text + "\" is no number"};
  return value;
}

int main(int argc, char** argv) {
  // Journeys read the output with Unix tools: lines end in a bare newline.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (argc < 2) return Usage();
  Args args(argv + 2, argv + argc);
  for (const Verb& verb : kVerbs) {
    if (std::strcmp(verb.name, argv[1]) != 0) continue;
    if (args.size() < verb.minArgs || args.size() > verb.maxArgs) {
      std::fprintf(stderr, "usage: wintool %s\n", verb.usage);
      return 2;
    }
    try {
      int status = verb.run(args);
      // What was seen must reach the journey whole, or the verb failed.
      if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "wintool %s: its output could not be written\n", verb.name);
        return 1;
      }
      return status;
    } catch (const StepFailure& failure) {
      std::fflush(stdout);
      std::fprintf(stderr, "wintool %s: %s\n", verb.name, failure.message.c_str());
      return 1;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "wintool %s: %s\n", verb.name, error.what());
      return 1;
    }
  }
  return Usage();
}
