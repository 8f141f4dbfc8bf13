// Helpers of the interpreter tests: running a pass over written bytes,
// recording which elements reached a handler, and capturing the trace.
#pragma once

#include <string>
#include <vector>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmpass.h"
#include "cgmint/handlers.h"
#include "tools/cgmwrite/cgmwrite.h"

namespace cgmtest {

// A fresh state as document opening leaves it: reset, base 800, factor 1.
inline cgm::CgmState freshState() {
  cgm::CgmState st;
  st.map.base = 800;
  st.reset(false);
  return st;
}

// The page file's usual opening: BEGIN METAFILE and a few descriptors.
inline cgmw::Writer metafileStart() {
  cgmw::Writer w;
  w.beginMetafile("TEST");
  w.metafileVersion(1);
  return w;
}

struct PassRun {
  int16_t result = 0;
  int reads = 0;
};

inline PassRun runBytes(const std::vector<uint8_t>& bytes, cgm::CgmState& st, cgm::PassOutput& out,
                    const cgm::HandlerTables& tables, cgm::PassConfig cfg = {}) {
  cgm::MemorySource src(bytes);
  PassRun r;
  r.result = cgm::runPass(src, cfg, st, out, tables);
  r.reads = src.reads();
  return r;
}

inline PassRun runBytes(const std::vector<uint8_t>& bytes, cgm::CgmState& st, cgm::PassConfig cfg = {}) {
  cgm::PassOutput out;
  return runBytes(bytes, st, out, cgm::descriptorTables(), cfg);
}

// Collects trace lines while alive.
class TraceCapture {
 public:
  TraceCapture() {
    previous_ = cgm::setTraceSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~TraceCapture() { cgm::setTraceSink(std::move(previous_)); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  bool has(const std::string& part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  cgm::TraceSink previous_;
};

}  // namespace cgmtest
