/*
 * Checks how an error text is put together from message, line and path, and where it is cut.
 */
#include "src/errtext.h"

#include <gtest/gtest.h>

#include <string>

TEST(ErrorText, LineZeroShowsTheBareMessage) {
  EXPECT_EQ(ComposeErrorText("Internal error", 0, "src\\qdmain"), "Internal error");
}

TEST(ErrorText, LineAddsPositionAfterCommaAndLineBreak) {
  EXPECT_EQ(ComposeErrorText("open file error.", 217, "src\\qdopndoc"),
            "open file error., \nLine 217, File src\\qdopndoc");
}

// The cut applies to the message alone, before the position is added, so a long message cannot
// push the position out.
TEST(ErrorText, MessageIsCutAt49Characters) {
  std::string longText(60, 'x');
  EXPECT_EQ(ComposeErrorText(longText, 0, ""), std::string(49, 'x'));
  EXPECT_EQ(ComposeErrorText(longText, 3, "m"), std::string(49, 'x') + ", \nLine 3, File m");
}

TEST(ErrorText, WholeTextStaysWithinItsBuffer) {
  std::string path(600, 'p');
  EXPECT_EQ(ComposeErrorText("m", -5, path).size(), kErrorTextMax);
}
