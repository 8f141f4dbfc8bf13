// Error boxes and the busy cursor.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "src/qderror.h"
#include "tests/src/harness.h"

namespace {

// The flags are compared as a whole, so an additional or a lacking style bit fails the tests.
constexpr UINT kErrorBoxFlags = MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL;

TEST(ReportError, ComposesTextFromStringTableWithPosition) {
  struct Case {
    int id;
    int line;
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      {ERR_OPEN, 0, "src\\qdmain", "open file error."},
      {ERR_NODOC, 1234, "src\\qdopndoc", "Document does not exist or is invalid., \nLine 1234, File src\\qdopndoc"},
      {ERR_VOLUME_OPEN, 7, "src\\qdrdmast", "Volume Already Opened on another Drive!, \nLine 7, File src\\qdrdmast"},
      // An id without a text shows whatever the loader leaves: nothing.
      {443, 12, "src\\qdopndoc", ", \nLine 12, File src\\qdopndoc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ClearCapturedBoxes();
    EXPECT_EQ(ReportError(c.id, c.line, c.path), 0);
    auto boxes = CapturedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "BRISEL VORLAN 1.5.5.MSW30");
    EXPECT_EQ(boxes[0].flags, kErrorBoxFlags);
  }
}

TEST(ReportError, ShowErrorTextAndCheckFileResultUseTheSameBox) {
  ClearCapturedBoxes();
  EXPECT_EQ(ShowErrorText("Sorry, no such page."), 1);
  // Both calls return 0, so the result does not tell success from failure; the box does. The value
  // 5 raises none and -1 raises one, which makes two with the box from ShowErrorText.
  EXPECT_EQ(CheckFileResult(5), 0);
  EXPECT_EQ(CheckFileResult(-1), 0);
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Sorry, no such page.");
  EXPECT_EQ(boxes[0].flags, kErrorBoxFlags);
  // The text is checked on both sides of the line number, which would change with edits to the
  // source that reports it.
  EXPECT_EQ(boxes[1].text.rfind("file error., \nLine ", 0), 0u) << boxes[1].text;
  EXPECT_NE(boxes[1].text.find(", File src\\qderror"), std::string::npos);
}

// The nesting count outlives a test, so it is reset before and after each one. Resetting does not
// touch the cursor, hence the explicit SetCursor. System cursors loaded with a null instance are
// shared, so their handles can be compared.
class BusyCursor : public testing::Test {
protected:
  void SetUp() override {
    BusyReset();
    arrow_ = LoadCursor(nullptr, IDC_ARROW);
    hourglass_ = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(arrow_);
  }
  void TearDown() override { BusyReset(); }
  HCURSOR arrow_;
  HCURSOR hourglass_;
};

TEST_F(BusyCursor, NestedSectionsKeepTheHourglassUntilTheLastEnds) {
  BusyBegin();
  BusyBegin();
  EXPECT_EQ(GetCursor(), hourglass_);
  // The count falls from 2 to 1 here, and only the step to 0 brings the arrow back.
  BusyEnd();
  EXPECT_EQ(BusyNesting(), 1);
  EXPECT_EQ(GetCursor(), hourglass_);
  BusyEnd();
  EXPECT_EQ(BusyNesting(), 0);
  EXPECT_EQ(GetCursor(), arrow_);
}

TEST_F(BusyCursor, UnmatchedEndStaysAtZeroAndRestoresAgain) {
  // An end without a begin keeps the count at 0 instead of going to -1, yet still sets the arrow.
  // That is how the hourglass left behind by BusyReset goes away below.
  BusyEnd();
  EXPECT_EQ(BusyNesting(), 0);
  EXPECT_EQ(GetCursor(), arrow_);
  BusyBegin();
  BusyReset();
  EXPECT_EQ(BusyNesting(), 0);
  EXPECT_EQ(GetCursor(), hourglass_) << "reset leaves the cursor as it is";
  BusyEnd();
  EXPECT_EQ(GetCursor(), arrow_);
}

}  // namespace
