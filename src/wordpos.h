// The word positions of a document's pages (where acronym expansions stand
// in their text), read from the document file and cached for 16 pages.
#pragma once

#include "src/instance.h"

// The document file, reopened when it is closed; false when it cannot be.
bool DocumentFileOpen(InstanceState& state);

// The cache entry (0 to 15) holding page `page`'s word positions, read
// from the document file when needed; -1 when they cannot be read.
int WordPositionsLoad(InstanceState& state, int page);
// The same for the instance of the calling thread.
int WordPositionsLoad(int page);

// Frees every entry's data and clears all 16 entries.
void WordPositionsFree(InstanceState& state);
// The page view's close callback: the same for the calling thread's instance.
void WordPositionsFree(int);
