// The annotation file of each open library: opened with the library, kept
// in its record, closed with it.
#pragma once

#include "src/shared.h"

// Finds and loads the annotation file of the library in `record` (its
// volume label names it). A file that cannot be used is left as it is and
// the user is told why; the library then opens without marks. A damaged
// file whose backup holds is offered to be replaced by the backup.
void AnnotationsOpen(LibraryRecord& record);
void AnnotationsClose(LibraryRecord& record);

// The path of the library's annotation file; empty when it has none.
const char* AnnotationsPath(const LibraryRecord& record);
