// The scan pass: reads a whole page file once, without drawing, to build
// its picture index and to learn the page size, and the picture index
// encoding both the scan and the document file use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cgmint/cgmsource.h"
#include "cgmint/cgmstate.h"

namespace cgm {

// Index words: word 0 is the plain position of picture 1; each further
// picture adds escape words of kIndexStep and one plain word of the rest.
constexpr uint16_t kIndexEscape = 0xF800;
constexpr uint32_t kIndexStep = 30720;

// Appends the words of a picture at `position` after one at `previous`
// (`first`: the position becomes word 0). False, appending nothing, when
// the index cannot express it: a first picture beyond 65535 (word 0 is a
// single plain word) or a position before the previous one.
bool appendPictureIndex(std::vector<uint16_t>& index, bool first, uint32_t previous, uint32_t position);

// The file position of picture `number` (1-based); nothing when the index
// is too short, malformed or the sum would overflow.
std::optional<uint32_t> picturePosition(std::span<const uint16_t> index, int32_t number);

// Where a document file keeps the picture index of its page file.
constexpr std::size_t kDocumentHeaderSize = 424;
struct DocumentIndexPlace {
  int32_t pictures = 0;  // the document's page count
  uint16_t first = 0;    // position of picture 1
  uint32_t offset = 0;   // the index words after the first
  uint32_t length = 0;   // in bytes
  bool legacy = false;   // an old document: no index position, a word per page
};

// The place from the document file's first 424 bytes, for a file of
// `fileSize` bytes; nothing when fewer bytes are given or the index does not
// lie inside the file (which also bounds what reading it allocates).
std::optional<DocumentIndexPlace> documentIndexPlace(std::span<const uint8_t> header, uint64_t fileSize);

// The picture index from the `place.length` bytes read at `place.offset`:
// the first position, then the big-endian words. Nothing when the bytes
// are not that long or an old document's first delta comes before its
// first picture.
std::optional<std::vector<uint16_t>> documentIndexWords(const DocumentIndexPlace& place,
                                                        std::span<const uint8_t> bytes);

struct ScanResult {
  bool passOk = false;           // the pass ended at END METAFILE or a stop
  std::vector<uint16_t> index;   // empty when the caller gave one
  int32_t pictures = 0;          // counted BEGIN PICTURE elements
  int32_t pageWidth = 0;         // VDC units
  int32_t pageHeight = 0;
  bool pageFromEscape = false;   // the size came from ESCAPE -600
  int32_t extentWidth = 0;       // largest VDC extent seen (0: none)
  int32_t extentHeight = 0;
};

// Runs the scan pass over `src` from offset 0 with the header check, on a
// state the caller has reset. With `indexGiven` the index is not built and
// the pass stops at the first picture once the page size is known.
ScanResult scanMetafile(ByteSource& src, CgmState& st, bool indexGiven);

// The distance between two VDC coordinates, saturating at INT32_MAX (the
// difference of two 32-bit values needs 33 bits).
int32_t vdcDistance(int32_t a, int32_t b);

// The page's sides in points: the scanned page size, each side limited to
// `maxWidth` and `maxHeight`, with the longer one spread over the picture's
// VDC proportions (the scanned extent, else the current one). Nothing when
// either limited side is 0 or less.
std::optional<std::array<int32_t, 2>> pageSidesInPoints(const ScanResult& scan, const CgmState& st, int32_t maxWidth,
                                                        int32_t maxHeight);

// The first four runs of decimal digits in `text` (saturating at 10^9), for
// the page size escape; nothing when there are fewer than four.
std::optional<std::array<int32_t, 4>> fourNumbers(const char* text);

}  // namespace cgm
