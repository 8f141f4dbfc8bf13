// An annotation file in memory for the tests of the file layer and the
// mark engine: a store, a loaded context, and short ways to add marks and
// read the file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/markeng.h"

namespace ant {

inline uint16_t Be16(const std::vector<uint8_t>& f, size_t at) {
  return static_cast<uint16_t>(f[at] << 8 | f[at + 1]);
}
inline uint32_t Be32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t{Be16(f, at)} << 16 | Be16(f, at + 2);
}

struct AntFixture {
  static constexpr const char* kPath = "/viewer/LIBRARY.ANT";
  static constexpr const char* kBackup = "/viewer/LIBRARY.BAK";
  MemoryStore store;
  AntContext ctx;

  AntFixture() { EXPECT_EQ(load().state, LoadState::kCreated); }

  LoadResult load() { return LoadAnt(store, kPath, ctx); }
  std::vector<uint8_t>& bytes() { return store.files[kPath]; }

  void bookmark(uint16_t doc, uint16_t page, uint16_t y, const std::string& name = "mark") {
    NewMark m{doc, "ID1-" + std::to_string(doc), "ID2", true, page, y, name, false, {}};
    ASSERT_EQ(AddMark(ctx, m), 0) << ctx.why;
  }
  void annotation(uint16_t doc, uint16_t page, uint16_t y, const std::string& text,
                  const std::string& name = "note") {
    NewMark m{doc, "ID1-" + std::to_string(doc), "ID2", false, page, y, name, false, text};
    ASSERT_EQ(AddMark(ctx, m), 0) << ctx.why;
  }
  std::vector<MarkRecord> marks(uint16_t doc) {
    std::vector<MarkRecord> out;
    EXPECT_EQ(ReadMarks(ctx, doc, out), 0) << ctx.why;
    return out;
  }
  std::string text(const MarkRecord& m) {
    std::string out;
    EXPECT_EQ(ReadMarkText(ctx, m, out), 0) << ctx.why;
    return out;
  }
  Header header() {
    Header h;
    DecodeHeader(std::span<const uint8_t, kHeaderSize>(bytes().data(), kHeaderSize), h);
    return h;
  }
  size_t freeExtents() {
    const Header h = header();
    return static_cast<size_t>(
        std::count_if(h.extents.begin(), h.extents.end(), [](const Extent& x) { return !x.empty(); }));
  }
  // The document record `index` as it lies in the file.
  DocRecord doc(uint32_t index) {
    DocRecord d;
    DecodeDoc(std::span<const uint8_t, kDocSize>(bytes().data() + kHeaderSize + index * kDocSize, kDocSize),
              d);
    return d;
  }
};

}  // namespace ant
