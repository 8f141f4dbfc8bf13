// The element loop: splits the byte stream into elements through a read
// window and hands each element's parameters to its handler.
#include <array>
#include <vector>

#include "cgmint/cgmerr.h"
#include "cgmint/cgmpass.h"
#include "cgmint/elemname.h"
#include "cgmint/limits.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\cgmdec";

uint32_t be16(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 8) | p[1]; }

// The most one element header and its parameters (or one partition) span
// in the file: a 4-byte header, 32767 bytes and a pad byte.
constexpr uint32_t kLargestPiece = 4 + 0x7FFF + 1;

// The read buffer and the part of the file it holds.
class Window {
 public:
  Window(ByteSource& src, uint32_t size) : src_(src), size_(size), buf_(size + 2) {}

  // Pointer to `need` bytes at file position pos. The buffer is refilled,
  // starting at pos, only when those bytes are not all inside it, and grows
  // for an element (or partition) larger than it, at most 32 KB and a few
  // bytes as the element header allows; null when the file ends inside it.
  const uint8_t* fetch(uint32_t pos, uint32_t need) {
    if (need > kLargestPiece) return nullptr;
    if (need > size_) {
      size_ = need;
      buf_.resize(size_ + 2);
      filled_ = false;
    }
    if (filled_ && pos >= start_ && pos - start_ <= valid_ && valid_ - (pos - start_) >= need) {
      return buf_.data() + (pos - start_);
    }
    filled_ = false;
    if (!src_.seek(pos)) return nullptr;
    valid_ = src_.read(buf_.data(), size_);
    if (valid_ > size_) valid_ = 0;
    start_ = pos;
    filled_ = true;
    return valid_ >= need ? buf_.data() : nullptr;
  }

  // The bytes from file position pos to the end of what the buffer holds,
  // without reading; null when pos is outside it.
  const uint8_t* held(uint32_t pos, uint32_t& count) const {
    if (!filled_ || pos < start_ || pos - start_ >= valid_) return nullptr;
    count = valid_ - (pos - start_);
    return buf_.data() + (pos - start_);
  }

 private:
  ByteSource& src_;
  uint32_t size_;
  std::vector<uint8_t> buf_;
  uint32_t start_ = 0;
  uint32_t valid_ = 0;
  bool filled_ = false;
};

struct Header {
  uint32_t cls = 0;
  uint32_t id = 0;
  uint32_t length = 0;
  uint32_t headerSize = 2;
  bool partitioned = false;
  uint32_t size() const { return headerSize + length + (length & 1u); }
};

// The header of an element whose short-form header and parameters are all in
// `p` (count bytes): its parameters, or null when they are not all there or
// the header is a long-form one.
const uint8_t* shortElement(const uint8_t* p, uint32_t count, Header& h) {
  if (count < 2) return nullptr;
  const uint32_t word = be16(p);
  const uint32_t length = word & 0x1Fu;
  if (length == 31 || 2 + length + (length & 1u) > count) return nullptr;
  h.cls = word >> 12;
  h.id = (word >> 5) & 0x7Fu;
  h.length = length;
  h.headerSize = 2;
  h.partitioned = false;
  return p + 2;
}

bool readHeader(Window& w, uint32_t pos, Header& h) {
  const uint8_t* p = w.fetch(pos, 2);
  if (!p) return false;
  const uint32_t word = be16(p);
  h.cls = word >> 12;
  h.id = (word >> 5) & 0x7Fu;
  h.length = word & 0x1Fu;
  h.headerSize = 2;
  h.partitioned = false;
  if (h.length == 31) {
    p = w.fetch(pos, 4);
    if (!p) return false;
    const uint32_t second = be16(p + 2);
    h.partitioned = (second & 0x8000u) != 0;
    h.length = second & 0x7FFFu;
    h.headerSize = 4;
  }
  return true;
}

// Joins the partitions of a partitioned element (the first has the element
// header, each later one only its length word with the more-follows flag)
// into `joined`. Returns the stream size of all partitions, or 0 when one is
// cut off or the joined parameters would exceed `limit` bytes.
uint32_t joinPartitions(Window& w, uint32_t pos, const Header& first, uint32_t limit,
                        std::vector<uint8_t>& joined) {
  joined.clear();
  uint32_t at = pos;
  uint32_t headerSize = first.headerSize;
  uint32_t length = first.length;
  bool more = first.partitioned;
  for (;;) {
    const uint32_t size = headerSize + length + (length & 1u);
    if (length > limit - joined.size()) return 0;
    const uint8_t* p = w.fetch(at, size);
    if (!p) return 0;
    joined.insert(joined.end(), p + headerSize, p + headerSize + length);
    at += size;
    if (!more) return at - pos;
    const uint8_t* word = w.fetch(at, 2);
    if (!word) return 0;
    more = (be16(word) & 0x8000u) != 0;
    length = be16(word) & 0x7FFFu;
    headerSize = 2;
  }
}

Handler lookup(const HandlerTables& tables, const CgmState& st, const Header& h) {
  if (h.cls > 7 || h.id == 0) return nullptr;  // segment and structure classes have no handlers
  uint32_t id = h.id;
  // Legacy documents number CHARACTER HEIGHT and TEXT COLOUR the other way.
  if (st.legacy && h.cls == 5 && (id == 14 || id == 15)) id = id == 14 ? 15 : 14;
  std::span<const Handler> table = tables.classes[h.cls];
  if (id >= kHandlerCounts[h.cls] || id >= table.size()) return nullptr;
  return table[id];
}

// Every handler by the class and id bits of an element's header word (its
// top 11 bits), so that the loop finds one with a single load. Made at the
// start of a pass, and again should the document mode change in it.
class FlatHandlers {
 public:
  FlatHandlers(const HandlerTables& tables, const CgmState& st) : tables_(tables) { fill(st); }
  Handler find(const CgmState& st, const Header& h) {
    if (st.legacy != legacy_) fill(st);
    return byWord_[(h.cls << 7) | h.id];
  }

 private:
  void fill(const CgmState& st) {
    legacy_ = st.legacy;
    Header h;
    for (uint32_t cls = 0; cls < 16; ++cls) {
      for (uint32_t id = 0; id < 128; ++id) {
        h.cls = cls;
        h.id = id;
        byWord_[(cls << 7) | id] = lookup(tables_, st, h);
      }
    }
  }
  const HandlerTables& tables_;
  bool legacy_ = false;
  std::array<Handler, 16 * 128> byWord_{};
};

bool beginsWithBeginMetafile(Window& w) {
  const uint8_t* p = w.fetch(0, 3);
  return p && (p[0] >> 4) == 0 && ((be16(p) >> 5) & 0x7Fu) == 1;
}

// After END METAFILE the scan goes on only when BEGIN METAFILE comes next:
// whatever else follows (padding, a trailer, garbage) is not read.
bool anotherMetafileFollows(Window& w, const CgmState& st, const Header& h, uint32_t next) {
  if (st.pass != PassKind::Scan || isLibraryPage(st) || h.cls != 0 || h.id != 2) return false;
  Header n;
  return readHeader(w, next, n) && n.cls == 0 && n.id == 1;
}

int16_t fail(int line, int16_t code) {
  traceError(kModule, line, code);
  return -1;
}

int16_t failElement(int line, int16_t code) {
  traceError(kModule, line, code);
  return kFailure;
}

// The element loop proper; returns the last handler status, or kFailure.
int16_t elementLoop(Window& w, uint32_t start, CgmState& st, PassOutput& out,
                    const HandlerTables& tables) {
  std::vector<uint8_t> joined;
  FlatHandlers handlers(tables, st);
  uint32_t pos = start;
  uint32_t replacementEnd = 0;
  for (;;) {
    Header h;
    uint32_t held = 0;
    const uint8_t* here = w.held(pos, held);
    // Most elements are short ones inside the buffer: their header is read
    // in place, without the window's checks of a fetch.
    const uint8_t* params = here ? shortElement(here, held, h) : nullptr;
    if (!params && !readHeader(w, pos, h)) return failElement(__LINE__, E_PREMATURE_END);
    uint32_t size = h.size();
    if (h.cls == 1 && h.id == 12) {
      // METAFILE DEFAULTS REPLACEMENT: its parameters are elements, decoded
      // in turn with the mode at 6 until the position passes its end.
      if (h.partitioned) return failElement(__LINE__, E_WILL_IGNORE);
      st.replacementMode = kModeDefaults;
      replacementEnd = pos + size;
      pos += h.headerSize;
      continue;
    }
    if (st.replacementMode == kModeDefaults && pos >= replacementEnd) st.replacementMode = kModeNormal;

    uint32_t length = h.length;
    if (params) {
      // Read in place above.
    } else if (h.partitioned) {
      size = joinPartitions(w, pos, h, kMaxElementBytes, joined);
      if (size == 0) return failElement(__LINE__, E_PREMATURE_END);
      params = joined.data();
      length = static_cast<uint32_t>(joined.size());
    } else {
      const uint8_t* e = w.fetch(pos, size);
      if (!e) return failElement(__LINE__, E_PREMATURE_END);
      params = e + h.headerSize;
    }
    if (size > UINT32_MAX - pos) return failElement(__LINE__, E_PREMATURE_END);

    if (h.cls == 0 && h.id == 3) st.skipped.clear();
    if (Handler handler = handlers.find(st, h)) {
      st.elementPos = pos;
      const int16_t status = handler(length, params, st, out);
      if (status == kMalformed) {
        st.skipped.note(h.cls, h.id);
      } else if (status == kStop && anotherMetafileFollows(w, st, h, pos + size)) {
        // The scan reads on into the next metafile of the file, whose
        // pictures are numbered on after this one's.
      } else if (status != kContinue) {
        return status;
      }
    } else if (st.pass == PassKind::Display && !skippedQuietly(h.cls, h.id)) {
      st.skipped.note(h.cls, h.id);
    }
    pos += size;
    ++st.elementCount;
  }
}

}  // namespace

int16_t runPass(ByteSource& src, const PassConfig& cfg, CgmState& st, PassOutput& out,
                const HandlerTables& tables) {
  const int32_t requested = cfg.bufferSize > 0 ? cfg.bufferSize : kDefaultBuffer;
  if (requested % 2 != 0) return fail(__LINE__, E_BUFFERUNEVEN);
  const uint32_t bufferSize = static_cast<uint32_t>(requested);
  Window w(src, bufferSize);
  if (cfg.headerCheck && !beginsWithBeginMetafile(w)) return fail(__LINE__, SYNTAXERR);

  st.pass = cfg.kind;
  st.replacementMode = kModeNormal;
  if (!out.passBegin(st)) return -1;
  const int16_t status = elementLoop(w, cfg.start, st, out, tables);
  out.passEnd(st);
  return status == kFailure ? -1 : 0;
}

}  // namespace cgm
