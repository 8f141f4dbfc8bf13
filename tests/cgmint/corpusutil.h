// Reading the shared corpus of metafiles and finding their pictures.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "cgmint/drawhandlers.h"
#include "tests/cgmint/cgmtest.h"

namespace cgmtest {

inline const char* kCorpusDir = BRISEL_CORPUS_DIR;

// Calls `visit(bytes)` for every file of the corpus; returns the number of
// files, or -1 when there is no corpus.
template <class Visit>
int forEachCorpusFile(Visit&& visit) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(kCorpusDir, ec)) return -1;
  int files = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(kCorpusDir, ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing::ScopedTrace trace(__FILE__, __LINE__, e.path().string());
    visit(bytes);
    ++files;
  }
  return files;
}

// Records the position of every BEGIN PICTURE the scan pass meets.
class PictureFinder : public cgm::PassOutput {
 public:
  bool pictureBegin(cgm::CgmState& st) override {
    positions.push_back(st.elementPos);
    return true;
  }
  std::vector<uint32_t> positions;
};

// Scans the metafile into `st` (with the attribute elements, as the scan
// pass runs them) and returns its picture positions.
inline std::vector<uint32_t> scanPictures(const std::vector<uint8_t>& bytes, cgm::CgmState& st) {
  cgm::HandlerTables tables = cgm::descriptorTables();
  tables.classes[5] = cgm::kAttributeHandlers;
  PictureFinder finder;
  cgm::PassConfig cfg;
  cfg.headerCheck = true;
  runBytes(bytes, st, finder, tables, cfg);
  cgm::clearLatchedError();
  return finder.positions;
}

}  // namespace cgmtest
