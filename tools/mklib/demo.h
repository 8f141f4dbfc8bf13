// Manifests of libraries made up by mklib itself: the demo library and the
// large libraries of the benchmarks.
#pragma once

#include "tools/mklib/manifest.h"

// The demo library: a user guide of the viewer and technical manuals over
// several functions and types, one of them above 300 pages, with labelled
// and unlabelled chapters, every part range, stop words, acronyms and a
// second volume directory.
Manifest DemoManifest();

// `count` short documents, for list and search benchmarks.
Manifest LargeDocsManifest(int count);

// One document of about `pages` pages.
Manifest LargePagesManifest(int pages);
