// The program entry. All instances of the viewer run in one process, one
// thread each; a second start of the program hands over to the process
// that runs already and exits.
#include <cstdlib>

#include "src/host.h"
#include "src/print.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // Printing from the command line runs alone, without the running viewer
  // and without its windows.
  const int printed = PrintCommandLine(instance, __argc, __argv);
  if (printed >= 0) return printed;
  return HostMain(instance, showCommand);
}
