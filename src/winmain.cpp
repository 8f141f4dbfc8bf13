// The program entry. All instances of the viewer run in one process, one
// thread each; a second start of the program hands over to the process
// that runs already and exits.
#include <cstdio>
#include <cstdlib>

#include "src/host.h"
#include "src/print.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // Printing from the command line runs alone, without the running viewer
  // and without its windows.
  const int printed = PrintCommandLine(instance, __argc, __argv);
  if (printed >= 0) return printed;
  const int code = HostMain(instance, showCommand);
  // Every instance has ended and its thread with it, so nothing is left to
  // write: the process ends here, without the C runtime's exit handlers.
  // Deleting the threads library's thread-local keys among them can wait
  // forever on that library's lock under Wine (seen after the last of two
  // windows closed: no window left, one thread waiting in exit).
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  return code;
}
