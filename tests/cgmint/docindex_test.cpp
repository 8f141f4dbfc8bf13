// The picture index a document file keeps for its page file, read through
// the bounded reader before the page file is opened.
#include <gtest/gtest.h>

#include "cgmint/cgmscan.h"

namespace {

// A 424-byte header with the page count, the first picture's position and
// the index's length and offset where a document file keeps them.
std::vector<uint8_t> header(uint16_t pages, uint16_t first, uint32_t length, uint32_t offset) {
  std::vector<uint8_t> h(cgm::kDocumentHeaderSize, 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) h[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - k)));
  };
  put(0, pages, 2);
  put(320, first, 2);
  put(322, length, 4);
  put(326, offset, 4);
  return h;
}

TEST(DocumentPictureIndex, ThePlaceMustLieInsideTheFile) {
  struct Case {
    uint16_t pages, first;
    uint32_t length, offset;
    uint64_t fileSize;
    bool found;
  };
  constexpr Case kCases[] = {
      {3, 200, 4, 424, 428, true},
      {3, 200, 4, 426, 428, false},             // runs past the end
      {3, 200, 3, 424, 428, false},             // half a word
      {3, 200, 0xFFFFFFFE, 0xFFFFFFFE, 428, false},  // the sum would wrap
      {65535, 0, 0, 424, 424 + 2 * 65535, true},     // old document: a word per page
      {65535, 0, 0, 424, 424 + 2 * 65534, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    const auto place = cgm::documentIndexPlace(header(c.pages, c.first, c.length, c.offset), c.fileSize);
    EXPECT_EQ(place.has_value(), c.found);
  }
  EXPECT_FALSE(cgm::documentIndexPlace(std::vector<uint8_t>(423, 0), 1000));
}

TEST(DocumentPictureIndex, OldDocumentsCountTheirFirstDeltaFromTheFileStart) {
  const auto place = cgm::documentIndexPlace(header(2, 0, 0, 424), 428);
  ASSERT_TRUE(place);
  EXPECT_TRUE(place->legacy);
  const uint8_t words[] = {0x01, 0x2C, 0x00, 0x10};  // 300, 16
  const auto index = cgm::documentIndexWords(*place, words);
  ASSERT_TRUE(index);
  EXPECT_EQ(*index, (std::vector<uint16_t>{190, 110, 16}));
  EXPECT_EQ(cgm::picturePosition(*index, 2), 300u);
  const uint8_t early[] = {0x00, 0x10, 0x00, 0x10};  // a first delta before the first picture
  EXPECT_FALSE(cgm::documentIndexWords(*place, early));
  EXPECT_FALSE(cgm::documentIndexWords(*place, std::span(words).first(2)));
}

}  // namespace
