// The first instance of a process: runs in a test process of its own
// (see tests/CMakeLists.txt), because only the first start registers the
// classes and allocates the table of open libraries.
#include <gtest/gtest.h>

#include "src/qderror.h"
#include "src/shared.h"
#include "src/shell.h"
#include "tests/src/harness.h"

namespace {

TEST(FirstStart, TooLittleFreeMemoryIsReportedAndNothingStarts) {
  SetFreeMemoryProbe([] { return 60ull * 1024; });
  ClearCapturedBoxes();
  EXPECT_EQ(InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL), nullptr);
  InstanceEnd();
  auto boxes = CapturedBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("Not enough memory to continue., \nLine ", 0), 0u) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("File src\\qdmain"), std::string::npos);
  EXPECT_EQ(LibraryTableHandle(), nullptr);

  SetFreeMemoryProbe(nullptr);
  DialogCloser closer;
  HWND window = InstanceStart(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(LibraryTableHandle(), nullptr);
  EXPECT_EQ(InstanceCount(window), 1);
  for (int slot = 0; slot < kLibrarySlots; ++slot) EXPECT_EQ(LibraryTableGet(slot), nullptr);
  EXPECT_FALSE(OpenBoxInUse());
  SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(PumpPending());
  EXPECT_EQ(InstanceCount(window), 0);
  InstanceEnd();
}

}  // namespace
