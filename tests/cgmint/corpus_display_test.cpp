// Every picture of every corpus metafile goes through a display pass with
// the drawing elements, ending cleanly: a page picture or a failure, never
// a crash or a hang. The pictures are found by a scan pass first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/cgmint/corpusutil.h"
#include "tests/cgmint/drawtest.h"

namespace {

// The largest of each cost over the pictures.
void growLargest(cgm::PictureCost& largest, const cgm::PictureCost& c) {
  for (uint64_t cgm::PictureCost::*f : {&cgm::PictureCost::cellPixels, &cgm::PictureCost::bitmapBytes,
                                        &cgm::PictureCost::bytes, &cgm::PictureCost::records,
                                        &cgm::PictureCost::points, &cgm::PictureCost::textChars})
    largest.*f = std::max(largest.*f, c.*f);
}

}  // namespace

// Every picture stays within a tenth of each limit on what a picture may
// cost, so that producers not in the corpus have room too.
TEST(CgmCorpus, EveryPictureEndsItsDisplayPassCleanly) {
  int pictures = 0;
  cgm::PictureCost largest;
  cgmtest::TraceCapture trace;
  const int files = cgmtest::forEachCorpusFile([&](const std::vector<uint8_t>& bytes) {
    cgm::CgmState st = cgmtest::freshState();
    const std::vector<uint32_t> positions = cgmtest::scanPictures(bytes, st);
    for (uint32_t at : positions) {
      SCOPED_TRACE(at);
      cgmtest::RecordingOutput out;
      cgm::PassConfig cfg{at, cgm::kDisplayBuffer, false, cgm::PassKind::Display};
      if (st.state == cgm::MfState::Closed) st.state = cgm::MfState::PictureClosed;
      const int16_t r = cgmtest::runBytes(bytes, st, out, cgm::displayTables(), cfg).result;
      EXPECT_TRUE(r == 0 || r == -1);
      EXPECT_FALSE(out.refused());
      growLargest(largest, out.cost());
      // The next picture starts between pictures, as the display driver
      // leaves it after an abandoned one.
      st.state = cgm::MfState::PictureClosed;
      cgm::clearLatchedError();
      ++pictures;
    }
  });
  if (files < 0) GTEST_SKIP() << "no corpus";
  EXPECT_GT(pictures, 0);
  const auto shortCells = std::count_if(trace.lines.begin(), trace.lines.end(),
                                        [](const std::string& l) { return l.find("#645") != std::string::npos; });
  std::printf("cell arrays with fewer cells than declared: %d\n", static_cast<int>(shortCells));
  std::printf("largest picture: %llu cell pixels, %llu bitmap bytes, %llu bytes, %llu records, %llu points, "
              "%llu characters\n",
              static_cast<unsigned long long>(largest.cellPixels), static_cast<unsigned long long>(largest.bitmapBytes),
              static_cast<unsigned long long>(largest.bytes), static_cast<unsigned long long>(largest.records),
              static_cast<unsigned long long>(largest.points), static_cast<unsigned long long>(largest.textChars));
  EXPECT_EQ(cgm::pictureCostFault(largest, {cgm::kPictureLimits.cellPixels / 10, cgm::kPictureLimits.bitmapBytes / 10,
                                            cgm::kPictureLimits.bytes / 10, cgm::kPictureLimits.records / 10,
                                            cgm::kPictureLimits.points / 10, cgm::kPictureLimits.textChars / 10}),
            0);
}
