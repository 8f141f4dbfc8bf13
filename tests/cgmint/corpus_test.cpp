// Every metafile of the shared corpus must end a pass cleanly, with success
// or a failure, never a crash or a hang. The corpus is read in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/cgmint/cgmtest.h"

namespace fs = std::filesystem;

TEST(CgmCorpus, EveryFileEndsThePassCleanly) {
  const fs::path dir = BRISEL_CORPUS_DIR;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) GTEST_SKIP() << "no corpus at " << dir;
  int files = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    SCOPED_TRACE(e.path().string());
    std::ifstream in(e.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cgm::CgmState scan = cgmtest::freshState();
    const int16_t r = cgmtest::runBytes(bytes, scan, {.headerCheck = true}).result;
    EXPECT_TRUE(r == 0 || r == -1);
    cgm::CgmState display = cgmtest::freshState();
    display.state = cgm::MfState::Description;
    const int16_t d =
        cgmtest::runBytes(bytes, display, {.bufferSize = cgm::kDisplayBuffer, .kind = cgm::PassKind::Display})
            .result;
    EXPECT_TRUE(d == 0 || d == -1);
    ++files;
  }
  cgm::clearLatchedError();
  EXPECT_GT(files, 0);
}
