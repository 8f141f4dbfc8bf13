/*
 * Checks the text table behind cgm::errorText, the line that traceError writes and the latch that
 * holds an error until it is cleared.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/cgmint/cgmtest.h"

TEST(CgmErrorText, CodesLookUpTheirTablesWithFallbacks) {
  struct Case {
    int16_t code;
    const char* text;
  };
  // Codes 0 and below share one fallback and positive codes have another: -32 is just past the
  // last negative entry and gets the text of 0, while 999 gives UNKNOWNERR. Negating -32768 does
  // not fit in int16_t.
  const Case cases[] = {
      {0, "ERROR: General error"},
      {-1, "NO_MEM: Not enough memory for reallocation"},
      {-27, "E_MF_NOT_MFDESC: You can only do that during the Metafile Description State"},
      {-28, "E_PREMATURE_END: File or Buffer ended without an ENDMF opcode"},
      {-31, "E_UNKNOWNFONTFACE: Font face that was found is unknown."},
      {-32, "ERROR: General error"},
      {-32768, "ERROR: General error"},
      {321, "E_PREC_NOT_SUPPORTED: Precision not supported"},
      {334, "E_MODE_NOT_SUPPORTED: Selected mode not supported."},
      {535, "E_NOT_ALLOWED_IN_TEXT: Function not allowed in state TEXT OPEN."},
      {703, "E_DEVICE_FAILED: Device failed."},
      {1000, "UNKNOWNERR"},
      {999, "UNKNOWNERR"},
      {32767, "UNKNOWNERR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(cgm::errorText(c.code), c.text);
  }
}

TEST(CgmErrorText, TraceFormatsModuleLineAndCode) {
  cgmtest::TraceCapture trace;
  cgm::traceError("cgmint\\m_delim", 42, cgm::E_MF_NOT_CLOSED);
  ASSERT_EQ(trace.lines.size(), 1u);
  // The code is traced as its signed number, here -19, not as its table text.
  EXPECT_EQ(trace.lines[0], "cgmint\\m_delim(42): ERROR #-19");
}

TEST(CgmErrorText, LatchedErrorStaysUntilCleared) {
  // The latch outlives a call, so an error left by earlier code has to go first.
  cgm::clearLatchedError();
  cgm::latchError("cgmint\\m_endpic", 1, cgm::E_MF_NOT_PICTDESC_PICTOPEN);
  EXPECT_EQ(cgm::latchedError(), cgm::E_MF_NOT_PICTDESC_PICTOPEN);
  cgm::clearLatchedError();
  EXPECT_EQ(cgm::latchedError(), 0);
}
