// The print engine on the default printer of the test prefix (the PDF
// queue): the pages it draws and shows in its progress box, the user's
// Cancel in the middle of a job, and a missing printer.
#include <gtest/gtest.h>

#include "tests/src/harness.h"
#include "tests/view/viewtest.h"
#include "view/viewprnt.h"

namespace {

std::vector<std::string> g_progress;
int g_cancelAt = 0;

void OnPage(HWND progress, int page) {
  char text[16] = {};
  if (progress) GetDlgItemTextA(progress, 5, text, sizeof text);
  g_progress.push_back(text);
  if (page == g_cancelAt && progress) SendMessageA(progress, WM_COMMAND, IDCANCEL, 0);
}

class PrintTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_NE(MakeView(8, 200, 150, 10), nullptr);
    g_progress.clear();
    g_cancelAt = 0;
    SetPrintPageHook(OnPage);
    ClearCapturedBoxes();
    recorder_.draws.clear();
  }
  void TearDown() override {
    SetPrintPageHook(nullptr);
    ViewTest::TearDown();
  }
  static PrintJob Pages(int first, int last) {
    PrintJob job;
    job.ranges = {{first, last}};
    job.name = "print test";
    return job;
  }
};

TEST_F(PrintTest, EachPageIsDrawnOnALetterPageAndShownInTheProgressBox) {
  PrintOutcome outcome = PrintOutcome::kFailed;
  ASSERT_EQ(VW_PRINT(window_, Pages(3, 5), &outcome), 1);
  EXPECT_EQ(outcome, PrintOutcome::kSpooled);
  EXPECT_TRUE(CapturedBoxes().empty());
  EXPECT_EQ(g_progress, (std::vector<std::string>{"3", "4", "5"}));
  ASSERT_EQ(recorder_.draws.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const DrawCall& draw = recorder_.draws[i];
    EXPECT_EQ(draw.page, static_cast<int>(3 + i));
    EXPECT_EQ(draw.mode, kViewModePrinter);
    // 8.5 x 11 inches at the printer's resolution; the view has no margin
    // handler, so nothing is cut off at the left.
    EXPECT_EQ(draw.width * 22, draw.height * 17);
    EXPECT_EQ(draw.clip.left, 0);
    EXPECT_EQ(draw.clip.right, draw.width);
  }
  // The document window is usable again.
  EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(PrintTest, CancelInTheMiddleStopsTheJobAndSaysSo) {
  g_cancelAt = 4;
  PrintOutcome outcome = PrintOutcome::kSpooled;
  ASSERT_EQ(VW_PRINT(window_, Pages(3, 6), &outcome), 1);
  EXPECT_EQ(outcome, PrintOutcome::kCancelled);
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  EXPECT_EQ(CapturedBoxes()[0].text, "Printing Terminated before Completion\nPrint Job Aborted by User");
  EXPECT_EQ(CapturedBoxes()[0].caption, "PRINTING STOPPED");
  // The page being drawn when Cancel came was the last one.
  ASSERT_EQ(recorder_.draws.size(), 2u);
  EXPECT_EQ(recorder_.draws[1].page, 4);
  EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(PrintTest, WithoutAPrinterNothingIsDrawn) {
  char device[129] = {};
  GetProfileStringA("windows", "device", "", device, sizeof device);
  WriteProfileStringA("windows", "device", "");
  PrintOutcome outcome = PrintOutcome::kSpooled;
  EXPECT_EQ(VW_PRINT(window_, Pages(1, 2), &outcome), 0);
  WriteProfileStringA("windows", "device", device);
  EXPECT_EQ(outcome, PrintOutcome::kNoPrinter);
  ASSERT_EQ(CapturedBoxes().size(), 1u);
  EXPECT_EQ(CapturedBoxes()[0].text, "Cannot obtain a Device Context...");
  EXPECT_EQ(CapturedBoxes()[0].caption, "PRINT ERROR");
  EXPECT_TRUE(recorder_.draws.empty());
  EXPECT_EQ(VW_PRINTER_TAKES_COPIES("NO SUCH PRINTER", 2), -1);
}

}  // namespace
