// The records of a page picture as text, one line per record.
#pragma once

#include <windows.h>

#include <cstdio>

// Writes the records of `picture` from the header to the end record to
// `out`. Returns false when the picture is null or malformed (the records
// before the fault are written).
bool DumpPicture(HGLOBAL picture, std::FILE* out);
