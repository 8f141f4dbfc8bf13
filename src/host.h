// The process that runs every instance of the viewer.
#pragma once

#include <windows.h>

// Runs the viewer: hands over to a running viewer process when there is
// one, else starts the first instance and every later one that is asked
// for. Returns the exit code of the last instance.
int HostMain(HINSTANCE instance, int showCommand);
