// anttool: reads, changes and checks annotation files from the command
// line with the viewer's own mark engine, for users who exchange their
// marks and for checking the engine from outside the viewer.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs `anttool ARGS...` (the program name not included). Returns the exit
// status: 0 on success, 1 when the file cannot be used, an operation is
// refused or the check finds a fault, 2 for a wrong command line.
int RunAnttool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
