// libFuzzer target: the page picture record decoders over a damaged block,
// walked record by record as the player walks one: the header, the
// definition records, the points and text states a record carries.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pagepict/ppformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> block(data, size);
  for (size_t offset = 0; offset < block.size();) {
    const size_t n = PpRecordSizeAt(block, offset);
    if (n == 0) break;
    const std::span<const uint8_t> record = block.subspan(offset, n);
    switch (record[0]) {
      case kPpHeader: (void)PpDecodeHeader(record); break;
      case kPpBrushDef: (void)PpDecodeBrushDef(record); break;
      case kPpPatternDef: (void)PpDecodePatternDef(record); break;
      case kPpClip: (void)PpDecodeClipDef(record); break;
      case kPpGlyphRun: (void)PpDecodeGlyphRun(record); break;
      case kPpDashDef:
        (void)PpDecodeDashDef(record);
        break;
      case kPpLinePenDef:
      case kPpEdgePenDef: (void)PpDecodePenDef(record); break;
      case kPpMarkerDef: (void)PpDecodeMarkerDef(record); break;
      case kPpTextDef: (void)PpDecodeTextState(record.subspan(kPpTextDefStateOffset)); break;
      case kPpPolyline:
      case kPpDisjointPolyline:
      case kPpPolymarker:
      case kPpPolygonOutline: (void)PpDecodePoints(record, kPpPointsOffset); break;
      case kPpPolygonInline: (void)PpDecodePoints(record, kPpInlinePolygonPointsOffset); break;
      default: (void)PpGetRect(record, 2); break;
    }
    if (record[0] == kPpEnd) break;
    offset += n;
  }
  return 0;
}
