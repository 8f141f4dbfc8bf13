// libsearch: keyword searches on a library from the command line, with the
// viewer's own engine, for scripts and for checking the engine from outside
// the dialogs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs `libsearch ARGS...` (the program name not included). Returns the exit
// status: 0 when the steps ran (refused steps included), 2 when the library
// or document cannot be searched, 1 for a wrong command line.
int RunLibsearch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
