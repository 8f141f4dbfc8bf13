#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "src/qderror.h"
#include "tests/src/harness.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // No test may block on a message box: every box is captured.
  SetMessageBoxHook(CaptureMessageBox);
  const int status = RUN_ALL_TESTS();
  // The process ends here without the C runtime's exit handlers. After the
  // tests that start and end instance threads, deleting the threads'
  // thread-local keys at exit can wait forever on a lock of the threads
  // library under Wine (seen on a loaded machine: every test passed, then
  // the process never ended). Nothing of the tests is left to write.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  return status;
}
