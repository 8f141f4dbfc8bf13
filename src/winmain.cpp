// The program entry. All instances of the viewer run in one process, one
// thread each; a second start of the program hands over to the process
// that runs already and exits.
#include "src/host.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return HostMain(instance, showCommand);
}
