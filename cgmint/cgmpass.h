// A pass of the decoder over a metafile: the handler interface, the handler
// tables, and the output hooks through which handlers reach the page picture
// (display pass) or the picture index (scan pass).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "cgmint/cgmsource.h"
#include "cgmint/cgmstate.h"

namespace cgm {

class PassOutput;
class DrawOutput;

// Handler statuses.
constexpr int16_t kContinue = 0;
constexpr int16_t kStop = 1;     // interpretation complete
constexpr int16_t kFailure = 2;  // stop, failure
// The element's parameters could not be read: it is left out (noted in
// CgmState::skipped) and the pass goes on with the next element.
constexpr int16_t kMalformed = 3;

// A handler gets the element's parameter bytes (partitions already joined,
// any length up to kMaxElementBytes;
// valid only during the call), the interpreter state and the pass output.
using Handler = int16_t (*)(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out);

// Number of ids handled per element class (ids 0 to count - 1).
constexpr std::array<uint16_t, 8> kHandlerCounts = {24, 25, 21, 21, 30, 52, 2, 3};

template <int Class>
using ClassTable = std::array<Handler, kHandlerCounts[Class]>;

struct ElementEntry {
  uint8_t id;
  const char* name;
  Handler handler;
};

template <int Class>
constexpr ClassTable<Class> makeClassTable(std::initializer_list<ElementEntry> entries) {
  ClassTable<Class> table{};
  for (const ElementEntry& e : entries) {
    if (e.id != 0 && e.id < table.size()) table[e.id] = e.handler;
  }
  return table;
}

// `table` with `entries` added (or replacing the handlers of their ids): the
// display pass's tables extend the ones every pass shares.
template <int Class>
constexpr ClassTable<Class> extendClassTable(ClassTable<Class> table, std::initializer_list<ElementEntry> entries) {
  for (const ElementEntry& e : entries) {
    if (e.id != 0 && e.id < table.size()) table[e.id] = e.handler;
  }
  return table;
}

// One table per class; an empty span means the class has no table.
struct HandlerTables {
  std::array<std::span<const Handler>, 8> classes{};
};

// The hooks the handlers of classes 0 to 3 call. Every default does nothing
// and succeeds, which is what the scan pass needs; the Win32 page picture
// builder overrides them for the display pass. The element's file position
// is CgmState::elementPos during every hook.
class PassOutput {
 public:
  virtual ~PassOutput() = default;
  // The drawing output this is, or null (the scan pass). Handlers ask for
  // every element, so this is a virtual call rather than a dynamic_cast.
  virtual DrawOutput* asDrawing() { return nullptr; }
  // Before the first element (select the pass font); false fails the pass.
  virtual bool passBegin(CgmState&) { return true; }
  // After the last element, however the pass ended.
  virtual void passEnd(CgmState&) {}
  // BEGIN PICTURE in state 2, after the picture values were restored and, in
  // the display pass, the mapping recomputed: start the page picture with
  // its picture-rectangle record, or, in the scan pass, note the position.
  // false fails the element.
  virtual bool pictureBegin(CgmState&) { return true; }
  // VDC EXTENT outside the defaults replacement (both passes) and BEGIN
  // PICTURE BODY (display pass): write the picture rectangle
  // (CgmState::map.picture), the VDC extent and the background colour
  // (CgmState::cur) into the page picture header.
  virtual void pictureRectangle(const CgmState&) {}
  // BACKGROUND COLOUR was applied (CgmState::cur.background).
  virtual void background(const CgmState&) {}
  // END PICTURE in the display pass: append the end record; false fails.
  virtual bool pictureEnd(CgmState&) { return true; }
};

struct PassConfig {
  uint32_t start = 0;          // file position of the first element
  int16_t bufferSize = 0;      // 0 or negative: 10240; must be even
  bool headerCheck = false;    // the file must begin with BEGIN METAFILE
  PassKind kind = PassKind::Scan;
};

constexpr int16_t kDefaultBuffer = 10240;
constexpr int16_t kDisplayBuffer = 16384;

// Runs the decoder from cfg.start until a handler stops it. Returns 0 when a
// handler returned kStop, -1 on failure (odd buffer size, failed header
// check, seek or read failure, an element cut off by the end of the file or
// longer than kMaxElementBytes, a handler's kFailure). The display pass
// notes in CgmState::skipped every element it leaves out.
int16_t runPass(ByteSource& src, const PassConfig& cfg, CgmState& st, PassOutput& out,
                const HandlerTables& tables);

}  // namespace cgm
