// The word position cache of an open document: 16 pages, the first entry
// reused when all are taken, pages without positions, unreadable pages.
#include "src/wordpos.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/docfile.h"
#include "src/winutil.h"
#include "tests/src/harness.h"

namespace {

constexpr uint32_t kTable = 40;
constexpr int kPages = 20;

// A document file whose word position table (at kTable) gives page p
// p % 3 entries, each naming the page in its acronym number.
std::vector<uint8_t> WordTableFile() {
  std::vector<uint8_t> file(kTable, 0);
  const auto put32 = [&](uint32_t v) {
    for (int shift : {24, 16, 8, 0}) file.push_back(static_cast<uint8_t>(v >> shift));
  };
  uint32_t at = 4 * (kPages + 1);
  for (int p = 1; p <= kPages + 1; ++p) {
    put32(at);
    at += 8 * static_cast<uint32_t>(p % 3);
  }
  for (int p = 1; p <= kPages; ++p) {
    for (int e = 0; e < p % 3; ++e) {
      for (int v : {p, e, 2 * e, 5}) {
        file.push_back(static_cast<uint8_t>(v >> 8));
        file.push_back(static_cast<uint8_t>(v));
      }
    }
  }
  return file;
}

TEST(WordPositions, SixteenPagesAreCachedAndTheFirstEntryMakesRoom) {
  const std::string path = TempDirectory() + "WORDS.DOC";
  const std::vector<uint8_t> bytes = WordTableFile();
  WriteBytes(path, bytes.data(), bytes.size());
  auto state = std::make_unique<InstanceState>();
  state->documentFile = OpenFile(path.c_str(), &state->documentReopen, OF_READ);
  ASSERT_NE(state->documentFile, HFILE_ERROR);
  state->wordTableOffset = kTable;
  state->hasWordTable = 1;
  state->pageCount = kPages;

  for (int page = 1; page <= 16; ++page) EXPECT_EQ(WordPositionsLoad(*state, page), page - 1);
  EXPECT_EQ(WordPositionsLoad(*state, 5), 4);  // cached: not read again
  // All 16 are taken: entry 0 gives up page 1.
  EXPECT_EQ(WordPositionsLoad(*state, 17), 0);
  const WordPositionEntry& entry = state->wordPositions[0];
  EXPECT_EQ(entry.page, 17);
  ASSERT_EQ(entry.count, 2);
  {
    GlobalLockPtr<qdoc::WordPosition> positions(entry.entries);
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions.get()[1], (qdoc::WordPosition{17, 1, 2, 5}));
  }
  // Page 3 has none; the last page reads only its own two offsets.
  EXPECT_EQ(state->wordPositions[2].count, 0);
  EXPECT_EQ(state->wordPositions[2].entries, nullptr);
  EXPECT_EQ(WordPositionsLoad(*state, kPages), 0);
  EXPECT_EQ(state->wordPositions[0].count, kPages % 3);

  WordPositionsFree(*state);
  for (const WordPositionEntry& e : state->wordPositions) {
    EXPECT_EQ(e.page, 0);
    EXPECT_EQ(e.entries, nullptr);
  }
  // A document without a table has no positions; its header is not read
  // as one.
  state->hasWordTable = 0;
  state->wordTableOffset = 0;
  EXPECT_EQ(WordPositionsLoad(*state, 2), -1);
  EXPECT_EQ(state->wordPositions[0].page, 0);
  state->hasWordTable = 1;
  // A table that lies beyond the end of the file cannot be read.
  state->wordTableOffset = 100000;
  EXPECT_EQ(WordPositionsLoad(*state, 2), -1);
  EXPECT_EQ(state->wordPositions[0].page, 0);
  _lclose(state->documentFile);
}

}  // namespace
