// Building a whole library from a manifest: every document's page file and
// document file, then the master index, written into a temporary directory
// beside the target and renamed into place only when all of it succeeded.
#pragma once

#include <string>

#include "tools/mklib/manifest.h"

struct BuildOptions {
  std::string afmDir = "/usr/share/fonts/type1/urw-base35";
};

// Builds the library into `targetDir`, replacing an earlier library there.
// Returns an empty string on success, else the reason; on failure nothing
// of the target changes. A target that exists and holds files but no master
// index is refused rather than replaced.
std::string BuildLibrary(const Manifest& m, const std::string& targetDir, const BuildOptions& options);

// The file name stem in lower case, as the library's files are named.
std::string LowerStem(const std::string& stem);

// The directory of document k (0-based) relative to the library: "" or
// "cdrom/cdN/" when documents are spread over volumes.
std::string VolumeDirectory(size_t k, uint16_t documentsPerVolume);
