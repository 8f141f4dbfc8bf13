// `mklib --inspect`: a readable listing of a library's master index or of a
// document file, read with the same bounded readers the tests use.
#pragma once

#include <ostream>
#include <string>

// Lists the master index (a library directory or its CDMASTER.QDI) or a
// document file (any other file). Returns 0, or 1 after writing the reason
// to `err` when the file cannot be read or is damaged.
int Inspect(const std::string& path, std::ostream& out, std::ostream& err);
