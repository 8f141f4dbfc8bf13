#include <gtest/gtest.h>

#include "src/qderror.h"
#include "tests/src/harness.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test may block on a message box: every box is captured.
  SetMessageBoxHook(CaptureMessageBox);
  return RUN_ALL_TESTS();
}
