// Error codes of the CGM interpreter, their texts, the diagnostic trace and
// the process-wide latched error of the picture delimiters.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace cgm {

// Codes 0 to -32: general and metafile-state errors.
constexpr int16_t GENERAL_ERROR = 0;
constexpr int16_t NO_MEM = -1;
constexpr int16_t BAD_MEM = -3;
constexpr int16_t READ_ERR = -6;
constexpr int16_t LSEEK = -7;
constexpr int16_t INVALID_PARAMETER = -11;
constexpr int16_t SYNTAXERR = -15;
constexpr int16_t E_MF_NOT_CLOSED = -19;
constexpr int16_t E_MF_NOT_MFDESC_PICTCLOSED = -20;
constexpr int16_t E_MF_NOT_PICTCLOSED_MFDESC = -21;
constexpr int16_t E_MF_NOT_PICTDESC = -22;
constexpr int16_t E_MF_NOT_PICTDESC_PICTOPEN = -23;
constexpr int16_t E_MF_NOT_OPEN = -24;
constexpr int16_t E_MF_TXT_NOT_APPEND = -25;
constexpr int16_t E_MF_NOT_PICTOPEN = -26;
constexpr int16_t E_MF_NOT_MFDESC = -27;
constexpr int16_t E_PREMATURE_END = -28;
constexpr int16_t E_TOOMANY_NOOPS = -29;
constexpr int16_t E_UNKNOWNFONTFAMILY = -30;
constexpr int16_t E_UNKNOWNFONTFACE = -31;
constexpr int16_t E_BUFFERUNEVEN = -32;
// Positive codes: feature and device errors.
constexpr int16_t E_NO_ERROR = 0;
constexpr int16_t E_WILL_IGNORE = 201;
constexpr int16_t E_PREC_NOT_SUPPORTED = 321;
constexpr int16_t E_COLR_INDEX_OOR = 331;
constexpr int16_t E_MODE_NOT_SUPPORTED = 334;
constexpr int16_t E_POINTS_OVERFLOW = 631;
constexpr int16_t E_TEXT_OVERFLOW = 632;
constexpr int16_t E_FONTTABLE_OVERFLOW = 634;
// A picture passed one of the limits of cgmint/limits.h, or a cell array
// brought fewer cells than it declares.
constexpr int16_t E_CELLS_OVERFLOW = 641;
constexpr int16_t E_PICTURE_OVERFLOW = 642;
constexpr int16_t E_ELEMENTS_OVERFLOW = 643;
constexpr int16_t E_PICTURE_TEXT_OVERFLOW = 644;
constexpr int16_t E_CELLS_SHORT = 645;
constexpr int16_t UNKNOWNERR = 1000;

// The text of an error code; never null. Codes below -31 give the text of
// code 0, unknown positive codes the text of UNKNOWNERR.
const char* errorText(int16_t code);

// Sends "module(line): ERROR #code" to the installed trace sink; without a
// sink (the product) nothing is emitted.
void traceError(const char* module, int line, int16_t code);
// Traces a reader's non-zero status; true when there was one.
inline bool readFailed(int16_t status, const char* module, int line) {
  if (status == 0) return false;
  traceError(module, line, status);
  return true;
}
using TraceSink = std::function<void(std::string_view line)>;
// Installs a sink (an empty function removes it); returns the previous one.
TraceSink setTraceSink(TraceSink sink);

// The latched error: set by a picture delimiter met in a wrong state (it
// also traces the code); while non-zero, the interpreter's operations refuse
// to work until document opening clears it.
void latchError(const char* module, int line, int16_t code);
int16_t latchedError();
void clearLatchedError();

}  // namespace cgm
