// Opening libraries: the shared library records and their document lists.
#pragma once

#include <windows.h>

#include <string>

#include "src/mastfile.h"

struct LibraryRecord;

// Returns the record of the current library directory, opening the library
// when no instance has it open yet, and stores its slot in `slot`. Returns
// null when the library cannot be found (not reported) or opened (reported).
HGLOBAL LibraryOpen(int callerWord, int* slot);
// The current library record, or null.
HGLOBAL LibraryCurrent();
// Builds the document list store of a new record. Returns 0, or -1 after
// reporting what failed.
int DocumentListBuild(HGLOBAL record);

// The layout of a library's document records, as its record keeps it, for
// the portable record reader.
qdi::MasterHeader RecordLayout(const LibraryRecord& record);

// The name of the temporary list file of a library with this volume label.
std::string ListFileName(const char* volumeLabel);
