// The scan pass and the picture index encoding.
#include "cgmint/cgmscan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "cgmint/cgmread.h"
#include "cgmint/drawhandlers.h"
#include "src/bereader.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\cgmscan";
// The escape identifier whose string gives the page size; scanEscape ignores every other one.
constexpr int32_t kPageSizeEscape = -600;
constexpr int32_t kNumberLimit = 1000000000;
// Old document files keep no position of their first picture: it is here.
constexpr uint16_t kLegacyFirstPicture = 190;

// What the scan handlers collect; they reach it through the pass output.
class ScanOutput : public PassOutput {
 public:
  explicit ScanOutput(bool given) : indexGiven(given) {}
  bool indexGiven;
  ScanResult result;
  // File position of the last picture put in the index, from which the next delta is counted. It
  // has no meaning until the first picture is in.
  uint32_t previous = 0;
};

// Null when the pass runs with another kind of output; the handlers answer that with kFailure
// instead of using it.
ScanOutput* scanOf(PassOutput& out) { return dynamic_cast<ScanOutput*>(&out); }

// In legacy document mode the file's descriptor is all the scan needs.
int16_t scanBeginMetafileLegacy(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  const int16_t status = beginMetafile(length, params, st, out);
  // Only success is turned into a stop; an error from beginMetafile keeps its own status.
  return status == kContinue ? kStop : status;
}

int16_t scanBeginPicture(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  ScanOutput* scan = scanOf(out);
  if (!scan) return kFailure;
  ScanResult& r = scan->result;
  // With an index supplied, pictures matter only as long as the page size is open. This stop comes
  // before the count, so the picture that triggers it is not in r.pictures.
  if (scan->indexGiven && (st.legacy || r.pageFromEscape)) return kStop;
  if (!scan->indexGiven) {
    // A count of zero marks the first picture, so the append has to come before the increment
    // below.
    if (!appendPictureIndex(r.index, r.pictures == 0, scan->previous, st.elementPos)) {
      traceError(kModule, __LINE__, INVALID_PARAMETER);
      return kFailure;
    }
    scan->previous = st.elementPos;
  }
  if (r.pictures == INT32_MAX) return kFailure;
  ++r.pictures;
  return beginPicture(length, params, st, out);
}

int16_t scanVdcExtent(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  ScanOutput* scan = scanOf(out);
  if (!scan) return kFailure;
  Cursor c(params, length);
  VdcPoint p[2];
  int16_t format = st.cur.vdcFormat;
  if (readFailed(readVdcExtent(c, st.cur.vdcFormat, p, format), kModule, __LINE__)) return kFailure;
  ScanResult& r = scan->result;
  // Distances are taken, so an extent whose corners run right to left or top to bottom measures
  // the same.
  const int32_t w = vdcDistance(p[0].x, p[1].x);
  const int32_t h = vdcDistance(p[0].y, p[1].y);
  // Each side keeps its own maximum, so width and height may come from different pictures.
  r.extentWidth = std::max(r.extentWidth, w);
  r.extentHeight = std::max(r.extentHeight, h);
  // A size from the escape outranks the extents: once it is set, later VDC EXTENT elements enlarge
  // only extentWidth and extentHeight.
  if (!r.pageFromEscape) {
    r.pageWidth = std::max(r.pageWidth, w);
    r.pageHeight = std::max(r.pageHeight, h);
  }
  // While defaults are being replaced, the ordinary handler runs as well and starts again from the
  // first parameter byte. In other modes the extent is only measured here.
  if (st.replacementMode == kModeDefaults) return vdcExtent(length, params, st, out);
  return kContinue;
}

int16_t scanEscape(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  ScanOutput* scan = scanOf(out);
  if (!scan) return kFailure;
  Cursor c(params, length);
  int32_t id = 0;
  if (readFailed(readInteger(c, st.prec.integer, id), kModule, __LINE__)) return kFailure;
  if (id != kPageSizeEscape) return kContinue;
  char text[128] = {};
  if (readFailed(readString(c, st.mf.codingAnnouncer, text, sizeof text), kModule, __LINE__)) return kFailure;
  // A page size escape without four numbers says nothing; the extents stay.
  const auto n = fourNumbers(text);
  if (!n) return kContinue;
  ScanResult& r = scan->result;
  // The numbers are two corners, x before y: "0 0 612 792" gives a page of 612 by 792. The sides
  // are assigned rather than maximised, so they replace what the extents gave, and a later escape
  // replaces an earlier one.
  r.pageWidth = vdcDistance((*n)[0], (*n)[2]);
  r.pageHeight = vdcDistance((*n)[1], (*n)[3]);
  r.pageFromEscape = true;
  st.pageEscape = true;
  return kContinue;
}

constexpr ClassTable<2> scanPictureDescriptors() {
  // Starts as a copy of the ordinary table, so that all elements but number 6, VDC EXTENT, keep
  // their usual handler.
  ClassTable<2> t = kPictureDescriptorHandlers;
  t[6] = scanVdcExtent;
  return t;
}

constexpr ClassTable<0> kScanDelimiters = makeClassTable<0>({
    {1, "BEGIN METAFILE", beginMetafile},
    {2, "END METAFILE", endMetafile},
    {3, "BEGIN PICTURE", scanBeginPicture},
    {4, "BEGIN PICTURE BODY", beginPictureBody},
    {5, "END PICTURE", endPicture},
});
constexpr ClassTable<0> legacyScanDelimiters() {
  ClassTable<0> t = kScanDelimiters;
  t[1] = scanBeginMetafileLegacy;
  return t;
}
constexpr ClassTable<0> kLegacyScanDelimiters = legacyScanDelimiters();
constexpr ClassTable<2> kScanPictureDescriptors = scanPictureDescriptors();
constexpr ClassTable<6> kScanEscapes = makeClassTable<6>({{1, "ESCAPE", scanEscape}});

// Old documents wrote CHARACTER HEIGHT and TEXT COLOUR under each other's
// ids.
constexpr ClassTable<5> legacyAttributes() {
  ClassTable<5> t = kAttributeHandlers;
  std::swap(t[14], t[15]);
  return t;
}
constexpr ClassTable<5> kLegacyAttributes = legacyAttributes();

// Takes the descriptor tables and replaces classes 0, 2, 5 and 6. The entries are views of the
// constant tables above, which live as long as the program, so the result can be returned by
// value.
HandlerTables scanTables(bool legacy) {
  HandlerTables t = descriptorTables();
  t.classes[0] = legacy ? std::span<const Handler>(kLegacyScanDelimiters) : std::span<const Handler>(kScanDelimiters);
  t.classes[2] = kScanPictureDescriptors;
  t.classes[5] = legacy ? std::span<const Handler>(kLegacyAttributes) : std::span<const Handler>(kAttributeHandlers);
  t.classes[6] = kScanEscapes;
  return t;
}

}  // namespace

bool appendPictureIndex(std::vector<uint16_t>& index, bool first, uint32_t previous, uint32_t position) {
  if (first) {
    if (position > UINT16_MAX) return false;
    index.push_back(static_cast<uint16_t>(position));
    return true;
  }
  // Without this test the unsigned subtraction below would wrap to a huge delta. An equal position
  // is accepted and becomes a single word of 0.
  if (position < previous) return false;
  uint32_t delta = position - previous;
  // A delta of 70000 gives two escape words, leaving 39280 and then 8560, and the plain word 8560.
  // The rest is at most 30720, so bit 15 of the plain word stays clear, which is how
  // picturePosition recognises the end of a delta.
  while (delta > kIndexStep) {
    index.push_back(kIndexEscape);
    delta -= kIndexStep;
  }
  index.push_back(static_cast<uint16_t>(delta));
  return true;
}

std::optional<uint32_t> picturePosition(std::span<const uint16_t> index, int32_t number) {
  if (number < 1 || index.empty()) return std::nullopt;
  // Word 0 is taken whole, so a first position of 32768 or more is not mistaken for an escape.
  uint64_t pos = index[0];
  std::size_t i = 1;
  for (int32_t k = 2; k <= number; ++k) {
    for (;;) {
      if (i >= index.size()) return std::nullopt;
      const uint16_t w = index[i++];
      // Any word with bit 15 set adds its low 15 bits and carries on; kIndexEscape, 0xF800, adds
      // 0x7800 = 30720. For picture 2, the words 190, 0xF800 and 8560 give 39470.
      pos += (w & 0x8000u) ? (w & 0x7FFFu) : w;
      // Tested after every word, so the 64-bit sum stays far from overflowing however long the
      // index is.
      if (pos > UINT32_MAX) return std::nullopt;
      if (!(w & 0x8000u)) break;
    }
  }
  return static_cast<uint32_t>(pos);
}

std::optional<DocumentIndexPlace> documentIndexPlace(std::span<const uint8_t> header, uint64_t fileSize) {
  if (header.size() < kDocumentHeaderSize) return std::nullopt;
  BeReader r(header);
  DocumentIndexPlace place;
  place.pictures = r.u16();
  r.seek(320);
  place.first = r.u16();
  place.length = r.u32();
  place.offset = r.u32();
  if (!r.ok()) return std::nullopt;
  // A first position of 0 marks an old document. Its length is then worked out from the page
  // count, two bytes for each page, in place of the value just read.
  if (place.first == 0) {
    place.first = kLegacyFirstPicture;
    place.legacy = true;
    place.length = 2u * static_cast<uint32_t>(place.pictures);
  }
  // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
  // could overflow. In a file of 1000 bytes, offset 900 with length 120 is refused because only
  // 100 bytes remain. An odd length would split a word.
  const bool inside = place.length % 2 == 0 && place.offset <= fileSize && place.length <= fileSize - place.offset;
  if (!inside) return std::nullopt;
  return place;
}

std::optional<std::vector<uint16_t>> documentIndexWords(const DocumentIndexPlace& place,
                                                        std::span<const uint8_t> bytes) {
  if (bytes.size() != place.length) return std::nullopt;
  std::vector<uint16_t> index;
  index.reserve(place.length / 2 + 1);
  index.push_back(place.first);
  BeReader r(bytes);
  while (r.position() < r.size()) index.push_back(r.u16());
  // Old documents counted the first delta from the file's start.
  if (place.legacy && index.size() > 1) {
    if (index[1] < kLegacyFirstPicture) return std::nullopt;
    // Word 0 already contributes these 190 bytes: a stored 1190 becomes 1000, and picturePosition
    // adds it to 190 to reach 1190 again.
    index[1] = static_cast<uint16_t>(index[1] - kLegacyFirstPicture);
  }
  return index;
}

int32_t vdcDistance(int32_t a, int32_t b) {
  const int64_t d = static_cast<int64_t>(b) - a;
  return static_cast<int32_t>(std::min<int64_t>(d < 0 ? -d : d, INT32_MAX));
}

std::optional<std::array<int32_t, 2>> pageSidesInPoints(const ScanResult& scan, const CgmState& st, int32_t maxWidth,
                                                        int32_t maxHeight) {
  const int32_t w = std::min<int32_t>(maxWidth, scan.pageWidth);
  const int32_t h = std::min<int32_t>(maxHeight, scan.pageHeight);
  if (w <= 0 || h <= 0) return std::nullopt;
  int32_t ex = scan.extentWidth;
  int32_t ey = scan.extentHeight;
  // One zero side is enough to drop both scanned sides, so that the proportions never mix two
  // sources.
  if (ex == 0 || ey == 0) {
    ex = vdcDistance(st.cur.extent[0].x, st.cur.extent[1].x);
    ey = vdcDistance(st.cur.extent[0].y, st.cur.extent[1].y);
  }
  // At least 1, so that an extent without any size does not divide by zero.
  const double longer = std::max(std::max(ex, ey), 1);
  const int32_t m = std::max(w, h);
  // The page gives only its longer side and the extent gives the shape: a page of 612 by 792 with
  // an extent of 2000 by 1000 comes out as 792 by 396.
  return std::array<int32_t, 2>{static_cast<int32_t>(std::lround(m * (ex / longer))),
                                static_cast<int32_t>(std::lround(m * (ey / longer)))};
}

std::optional<std::array<int32_t, 4>> fourNumbers(const char* text) {
  std::array<int32_t, 4> n{};
  std::size_t found = 0;
  for (const char* p = text; *p && found < n.size();) {
    // Everything but a digit separates numbers, signs and decimal points included, so "-12.5"
    // yields 12 and 5.
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    int32_t v = 0;
    // The limit is tested before multiplying: from 100000000 on, a further digit gives 10^9, and v
    // stays there for the rest of the run. Below that, v * 10 + 9 is at most 999999999, which
    // fits.
    for (; *p >= '0' && *p <= '9'; ++p) v = v >= kNumberLimit / 10 ? kNumberLimit : v * 10 + (*p - '0');
    n[found++] = v;
  }
  if (found < n.size()) return std::nullopt;
  return n;
}

// 11 inches at 72 points to the inch.
constexpr int32_t kDefaultPagePoints = 792;

ScanResult scanMetafile(ByteSource& src, CgmState& st, bool indexGiven) {
  ScanOutput out(indexGiven);
  // The legacy scan stops at BEGIN METAFILE and so meets no extent; the page size has to be set
  // beforehand.
  if (st.legacy) out.result.pageWidth = out.result.pageHeight = 32767;
  const PassConfig cfg{0, kDefaultBuffer, true, PassKind::Scan};
  out.result.passOk = runPass(src, cfg, st, out, scanTables(st.legacy)) == 0;
  // A metafile that gives no VDC EXTENT and no page size draws its
  // default extent (for real VDC the unit square), which says nothing of
  // a size, on a page 11 inches on its longer side.
  ScanResult& r = out.result;
  // Both sides must be 0, so a size found for even one side is kept.
  if (r.pictures > 0 && r.pageWidth == 0 && r.pageHeight == 0) {
    const int32_t ex = vdcDistance(st.defaults.extent[0].x, st.defaults.extent[1].x);
    const int32_t ey = vdcDistance(st.defaults.extent[0].y, st.defaults.extent[1].y);
    const double longer = std::max(std::max(ex, ey), 1);
    // The longer side gets all 792 points and the other its share: a square extent gives 792 by
    // 792, one twice as wide as high 792 by 396.
    r.pageWidth = static_cast<int32_t>(std::lround(kDefaultPagePoints * (ex / longer)));
    r.pageHeight = static_cast<int32_t>(std::lround(kDefaultPagePoints * (ey / longer)));
  }
  // A member of a local is not moved implicitly on return; the explicit move avoids copying the
  // index.
  return std::move(out.result);
}

}  // namespace cgm
