// Every picture of every corpus metafile goes through a display pass with
// the drawing elements, ending cleanly: a page picture or a failure, never
// a crash or a hang. The pictures are found by a scan pass first.
#include <gtest/gtest.h>

#include "tests/cgmint/corpusutil.h"
#include "tests/cgmint/drawtest.h"

TEST(CgmCorpus, EveryPictureEndsItsDisplayPassCleanly) {
  int pictures = 0;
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
      // The next picture starts between pictures, as the display driver
      // leaves it after an abandoned one.
      st.state = cgm::MfState::PictureClosed;
      cgm::clearLatchedError();
      ++pictures;
    }
  });
  if (files < 0) GTEST_SKIP() << "no corpus";
  EXPECT_GT(pictures, 0);
}
