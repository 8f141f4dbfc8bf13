// libFuzzer target: the decoder with the handlers of classes 0 to 3 in a
// scan pass, every handler of the display pass (drawing and text elements
// included) on an output that keeps nothing, at a zoom from 25 to 400
// percent on the screen or as for a printer's page, and the parameter
// readers over the raw input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cgmint/cgmmap.h"
#include "cgmint/cgmread.h"
#include "cgmint/discardout.h"
#include "cgmint/drawhandlers.h"
#include "cgmint/handlers.h"

namespace {

// Feeds the bytes to every reader in turn, as handlers would.
void exerciseReaders(const uint8_t* data, std::size_t size, const cgm::CgmState& st) {
  cgm::Cursor c(data, static_cast<uint32_t>(size));
  std::vector<cgm::DevPoint> points(4);
  char text[32];
  for (int round = 0; c.remaining() > 0 && round < 256; ++round) {
    const uint8_t* selector = c.take(1);
    if (!selector) break;
    int32_t i = 0;
    int16_t e = 0;
    Fixed r = 0;
    uint32_t v[3];
    cgm::ColourValue colour = 0;
    cgm::DevRect bounds = cgm::kEmptyBounds;
    switch (*selector % 8) {
      case 0: (void)cgm::readInteger(c, 16, i); break;
      case 1: (void)cgm::readEnum(c, e); break;
      case 2: (void)cgm::readReal(c, st.prec.real, r); break;
      case 3: (void)cgm::readPointRun(c, static_cast<int16_t>(*selector % 3), st.map.transform, points, bounds); break;
      case 4: (void)cgm::readDirectColour(c, (*selector & 0x10) ? 16 : 8, v); break;
      case 5: (void)cgm::readColour(c, st, colour); break;
      case 6: (void)cgm::readString(c, static_cast<int16_t>(*selector % 4), text, sizeof text); break;
      default: (void)cgm::readColourIndex(c, (*selector & 0x10) ? 32 : 16, v[0]); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const cgm::HandlerTables tables = cgm::descriptorTables();
  cgm::PassOutput out;

  cgm::CgmState st;
  st.reset(size > 0 && (data[size - 1] & 1) != 0);
  cgm::MemorySource scanSource({data, size});
  (void)cgm::runPass(scanSource, {.headerCheck = true}, st, out, tables);

  // A display pass continues from the state the scan left, as the viewer's
  // does, from a start position taken from the input. The zoom steps of the
  // view (25 to 400 percent) and the printer's page come from the input too.
  uint32_t start = size >= 2 ? ((static_cast<uint32_t>(data[0]) << 8 | data[1]) % (size + 1)) & ~1u : 0;
  if (st.state == cgm::MfState::Closed) st.state = cgm::MfState::Description;
  const uint8_t choice = size >= 3 ? data[2] : 0;
  cgm::DiscardOutput drawing;
  drawing.printer = (choice & 0x80) != 0;
  const int32_t percent = 25 * (1 + (choice & 0x0F));
  st.map.zoom = static_cast<Fixed>(int64_t{percent} * kFixedOne / 100);
  if (drawing.printer) {
    // A printer page of 2479 x 3508 pixels at 300 dpi.
    const cgm::AspectFactors f = cgm::deviceAspectFactors(2479, 300, 300);
    st.map.xFactor = f.x;
    st.map.xFactorInverse = f.xInverse;
    st.map.yFactor = f.y;
    st.map.base = 3508;
  }
  (void)cgm::recomputeMapping(st);
  cgm::MemorySource displaySource({data, size});
  const cgm::PassConfig display{.start = start, .bufferSize = cgm::kDisplayBuffer, .kind = cgm::PassKind::Display};
  (void)cgm::runPass(displaySource, display, st, drawing, cgm::displayTables());

  exerciseReaders(data, size, st);
  cgm::clearLatchedError();
  return 0;
}
