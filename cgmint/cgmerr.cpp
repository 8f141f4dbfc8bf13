/*
 * Turns error codes into texts, passes error reports to a replaceable trace sink and remembers the
 * last latched code. Reporting has two strengths: traceError only formats a line for the sink,
 * while latchError also stores the code, which makes the picture cache and the display pass return
 * null until it is cleared. The sink and the latched code are shared by all contexts. Codes of
 * zero and below index one table directly; positive codes are searched for in a second one.
 */
#include "cgmint/cgmerr.h"

#include <array>
#include <cstdio>
#include <utility>

namespace cgm {
namespace {

// Indexed by -code for codes 0 to -31 (the -32 text is kept for completeness;
// lookups below -31 answer with the general error).
constexpr std::array<const char*, 33> kStateTexts = {
    "ERROR: General error",
    "NO_MEM: Not enough memory for reallocation",
    "MAX_ALLOC: Can't alloc more memory",
    "BAD_MEM: Couldn't verifiy buffer (probably over-write)",
    "E_OPEN: open file failed",
    "WRITE_ERR: file write failed",
    "READ_ERR: file read failed",
    "LSEEK: lseek error",
    "FILE: unknown file error",
    "BAD_REQUEST: memory allocation request was out of range",
    "INVALID_REQUEST: Requested amount out of range",
    "INVALID_PARAMETER: Bad parameter entered",
    "NOT_YET_IMPLEMENTED: Something is not yet implemented",
    "INVLIM: Generic invalid limit",
    "PRINTER: Printer error",
    "SYNTAXERR: some sort of bad syntax",
    "NULPOINTER: tried to use a null pointer",
    "NULHANDLE: tried to use a null handle",
    "BADVERSION: Bad version of something",
    "E_MF_NOT_CLOSED: You can only do that during the Metafile Closed State.",
    "E_MF_NOT_MFDESC_PICTCLOSED: You can only do that during the Metafile Description or Picture Closed State.",
    "E_MF_NOT_PICTCLOSED_MFDESC: You can only do that during the Picture Closed or Metafile Description State.",
    "E_MF_NOT_PICTDESC: You can only do that during the Picture Description State.",
    "E_MF_NOT_PICTDESC_PICTOPEN: You can only do that during the Picture Description or Picture Open State.",
    "E_MF_NOT_OPEN: You can only do that while the metafile is not closed.",
    "E_MF_TXT_NOT_APPEND: You can only do that during the Append Text State.",
    "E_MF_NOT_PICTOPEN: You can only do that during the Picture Open State.",
    "E_MF_NOT_MFDESC: You can only do that during the Metafile Description State",
    "E_PREMATURE_END: File or Buffer ended without an ENDMF opcode",
    "E_TOOMANY_NOOPS: Too many null op-codes found.",
    "E_UNKNOWNFONTFAMILY: Font family that was found is unknown.",
    "E_UNKNOWNFONTFACE: Font face that was found is unknown.",
    "E_BUFFERUNEVEN: Uneven buffer, can't deal with it.",
};

// Pairs a positive code with its text. The codes have gaps, so they are searched for instead of
// used as an index, and a new entry must stand before the closing UNKNOWNERR one to be found.
struct CodedText {
  int16_t code;
  const char* text;
};

// Searched in order up to the UNKNOWNERR entry, which also answers for codes
// that are not listed; the first match wins.
constexpr CodedText kFeatureTexts[] = {
    {0, "E_NO_ERROR: No error reported, everything OK."},
    {101, "E_IMPROPER_USE: Improper use of the CGI"},
    {201, "E_WILL_IGNORE: Unsupported feature ignored"},
    {202, "E_WILL_MAP: Unsupported feature mapped to default"},
    {321, "E_PREC_NOT_SUPPORTED: Precision not supported"},
    {331, "E_COLR_INDEX_OOR: COLOUR TABLE specification index out of range."},
    {332, "E_PATTERN_TO_LARGE: Pattern specified is too large to store."},
    {333, "E_NULL_SET: Nothing stored under given attribute set name."},
    {334, "E_MODE_NOT_SUPPORTED: Selected mode not supported."},
    {334, "E_MODE_NOT_SUPPORTED: Selected mode not supported."},
    {401, "E_USED_NULL_FUNCTION: Client used an unsupported function."},
    {531, "E_FIGURE_NOT_OPEN: Function allowed only in state of FIGURE OPEN REGION OPEN or FIGURE OPEN REGION "
          "CLOSED."},
    {532, "E_REGION_NOT_OPEN: Function allowed only in state of FIGURE OPEN REGION OPEN."},
    {533, "E_NOT_ALLOWED_IN_REGION: Function not allowed in state of FIGURE OPEN REGION OPEN or FIGURE OPEN "
          "REGION CLOSED."},
    {536, "E_MAPPING_NOT_ALLOWED: Functions changing the VDC-to-device units not allowed in current state."},
    {535, "E_NOT_ALLOWED_IN_TEXT: Function not allowed in state TEXT OPEN."},
    {631, "E_POINTS_OVERFLOW: Number of points is too large."},
    {632, "E_TEXT_OVERFLOW: Text alignment buffer overflowed."},
    {633, "E_POLY_OVERFLOW: Polygon exceeds size of polygon fill buffer."},
    {634, "E_FONTTABLE_OVERFLOW: Font table overflow."},
    {635, "E_CHARSETLIST_OVERFLOW: Character set list overflow."},
    {636, "E_ATTRSET_OVERFLOW: Attribute set storage overflow."},
    {641, "E_CELLS_OVERFLOW: Cell arrays of the picture exceed the pixels one page may hold."},
    {642, "E_PICTURE_OVERFLOW: Picture exceeds the bytes one page picture may hold."},
    {643, "E_ELEMENTS_OVERFLOW: Picture has more drawing elements than one page may hold."},
    {644, "E_PICTURE_TEXT_OVERFLOW: Picture has more text than one page may hold."},
    {645, "E_CELLS_SHORT: Cell array holds fewer cells than it declares; it is left out."},
    {701, "E_UNKNOWN_DEVICE: Unknown device."},
    {702, "E_DEVICE_NOT_SUPPORTED: Device not supported."},
    {703, "E_DEVICE_FAILED: Device failed."},
    {1000, "UNKNOWNERR"},
};

// A function-local static is constructed on first use, so an error traced during the start-up of
// another source file still finds a constructed sink.
TraceSink& sink() {
  static TraceSink s;
  return s;
}

// Zero means nothing is latched. A nonzero value stops drawing for every context, even of pictures
// already in a cache.
int16_t gLatched = 0;

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed. For example, -28
// gives entry 28, the E_PREMATURE_END text, while -40 falls below the range and gives entry 0.
const char* errorText(int16_t code) {
  if (code <= 0) return code >= -31 ? kStateTexts[static_cast<std::size_t>(-code)] : kStateTexts[0];
  for (const CodedText& t : kFeatureTexts) {
    // The second test ends the search: 640 matches no entry, runs on to the last one and gets its
    // text.
    if (t.code == code || t.code == UNKNOWNERR) return t.text;
  }
  return "UNKNOWNERR";
}

void traceError(const char* module, int line, int16_t code) {
  // Without a sink nothing is formatted, and an empty sink is never called.
  if (!sink()) return;
  char text[160];
  std::snprintf(text, sizeof text, "%s(%d): ERROR #%hd", module, line, code);
  sink()(text);
}

// Hands back the previous sink so that a caller can restore it later; an empty one turns tracing
// off.
TraceSink setTraceSink(TraceSink s) { return std::exchange(sink(), std::move(s)); }

void latchError(const char* module, int line, int16_t code) {
  traceError(module, line, code);
  // Looking the text up is what latches the code; the text itself goes
  // nowhere in the product.
  (void)errorText(code);
  // A later error replaces an earlier one, so only the newest code can be read back.
  gLatched = code;
}

int16_t latchedError() { return gLatched; }
void clearLatchedError() { gLatched = 0; }

}  // namespace cgm
