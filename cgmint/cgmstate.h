// The portable part of the interpreter context: the metafile state machine,
// precisions, metafile-wide values, every picture-level value (current and
// the defaults record) and the mapping state. All are plain copyable values;
// the Win32 context holds a CgmState next to its GDI caches.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "cgmint/cgmtypes.h"
#include "cgmint/textcode.h"

namespace cgm {

enum class MfState : int16_t {
  Closed = 0,
  Description = 1,
  PictureDescription = 2,
  PictureOpen = 3,
  TextOpen = 4,
  PictureClosed = 5,
};

constexpr int16_t kModeNormal = 1;
constexpr int16_t kModeDefaults = 6;  // inside METAFILE DEFAULTS REPLACEMENT

// VDC formats derived from VDC INTEGER PRECISION, and for real VDC from
// VDC REAL PRECISION. Real VDC is read into the same 32-bit integer space,
// multiplied by 2^shift, a shift chosen from the VDC extent so that the
// extent spans about 2^20 units: the low byte of a format is its kind, the
// high byte the signed shift.
constexpr int16_t kVdc8 = 0;
constexpr int16_t kVdc16 = 1;
constexpr int16_t kVdc32 = 2;
constexpr int16_t kVdcFixed32 = 3;  // 16-bit whole part, 16-bit fraction
constexpr int16_t kVdcFixed64 = 4;  // 32 and 32
constexpr int16_t kVdcUnsupported = 5;
constexpr int16_t kVdcFloat32 = 6;
constexpr int16_t kVdcFloat64 = 7;
constexpr int16_t kVdc24 = 8;
constexpr int kRealVdcSpan = 20;  // log2 of the units a real VDC extent spans
constexpr int16_t vdcKind(int16_t format) { return static_cast<int16_t>(format & 0xFF); }
constexpr int vdcShift(int16_t format) { return static_cast<int8_t>(static_cast<uint16_t>(format) >> 8); }
constexpr bool isRealVdc(int16_t format) {
  return vdcKind(format) == kVdcFixed32 || vdcKind(format) == kVdcFixed64 || vdcKind(format) == kVdcFloat32 ||
         vdcKind(format) == kVdcFloat64;
}
constexpr int16_t realVdcFormat(int16_t kind, int shift) {
  return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uint8_t>(static_cast<int8_t>(shift)) << 8) | kind));
}

enum class PassKind : int16_t { Scan, Display };

struct RealPrecision {
  int16_t form = 1;  // 0 floating point, 1 fixed point
  int16_t whole = 16;
  int16_t fraction = 16;
};

struct Precisions {
  int16_t vdcType = 0;  // 0 integer; real VDC is refused
  int16_t integer = 16;
  RealPrecision real;
  int16_t index = 16;
  int16_t colour = 8;
  int16_t colourIndex = 8;
};

struct ColourExtent {
  float min[3] = {0.0f, 0.0f, 0.0f};
  float max[3] = {255.0f, 255.0f, 255.0f};
};

constexpr int kFontNames = 40;  // entry 0 and the 39 entries of FONT LIST
constexpr int kCharacterSets = 16;

struct MetafileValues {
  int16_t version = 0;
  char name[64] = {};
  char description[128] = {};
  int16_t maxColourIndex = 63;
  ColourExtent extent;
  bool extentGiven = false;  // by COLOUR VALUE EXTENT
  int16_t codingAnnouncer = 0;
  // The codings of CHARACTER SET LIST's entries (1 to kCharacterSets; entry
  // 0 unused), which CHARACTER SET INDEX chooses from: UTF-8 and UTF-16 for
  // the complete codes that name them, bytes for every other set.
  std::array<TextEncoding, kCharacterSets + 1> characterSets{};
  // FONT LIST names (entries 1 to fontCount - 1); the Win32 font table is
  // built from them.
  char fontNames[kFontNames][32] = {};
  int16_t fontCount = 0;
};

struct LineAttributes {
  int16_t bundle = 1;
  int16_t type = 1;
  int16_t width = 1;  // device units
  ColourValue colour = 0;
};

struct MarkerAttributes {
  int16_t bundle = 1;
  int16_t type = 3;
  int16_t size = 1;  // device units
  ColourValue colour = 0;
};

struct TextAttributes {
  int16_t bundle = 1;
  int16_t fontIndex = 1;
  int16_t precision = 0;
  Fixed expansion = kFixedOne;
  Fixed spacing = 0;
  ColourValue colour = 0;
  Fixed heightVdc = 0;
  int16_t heightDevice = 0;
  bool heightDirect = false;  // CHARACTER HEIGHT gave the device height itself
  int32_t orientation[4] = {0, 1, 1, 0};  // x up, y up, x base, y base
  int16_t path = 0;
  int16_t alignHorizontal = 0;
  int16_t alignVertical = 0;
  Fixed alignContinuousH = 0;
  Fixed alignContinuousV = 0;
  int16_t characterSet = 1;
  int16_t alternateCharacterSet = 1;
  int16_t restrictedType = 1;  // RESTRICTED TEXT TYPE: basic
};

struct FillAttributes {
  int16_t bundle = 1;
  int16_t interiorStyle = 0;  // hollow
  ColourValue colour = 0;
  int16_t hatch = 1;
  int16_t pattern = 1;
};

struct EdgeAttributes {
  int16_t bundle = 1;
  int16_t type = 1;
  int16_t width = 1;  // device units
  ColourValue colour = 0;
  int16_t visibility = 0;
};

using ColourTable = std::array<ColourEntry, 256>;

// An entry of PATTERN TABLE: nx x ny colours, row by row.
struct PatternEntry {
  int32_t index = 0;
  int32_t nx = 0;
  int32_t ny = 0;
  std::vector<ColourValue> colours;
};
// The most entries, and cells of one entry, that PATTERN TABLE keeps.
constexpr std::size_t kMaxPatterns = 64;
constexpr int64_t kMaxPatternCells = 256 * 256;

// An entry of LINE AND EDGE TYPE DEFINITION: the dash pattern of a private
// (negative) line and edge type. The repeat length is kept as the metafile
// gives it: in absolute line width mode a VDC length (a real VDC value as it
// stands, so that a later VDC EXTENT can still choose the scale), otherwise
// a factor of the pen's width. The elements are the relative lengths of
// dash, gap, dash ... in one repeat.
struct DashEntry {
  int32_t type = 0;
  bool absolute = true;
  double repeat = 0;
  std::vector<int32_t> elements;
};
// The most entries LINE AND EDGE TYPE DEFINITION keeps, and the elements of
// one that are used.
constexpr std::size_t kMaxDashTypes = 64;
constexpr std::size_t kMaxDashElements = 16;

// Every value that BEGIN PICTURE restores from the defaults record.
struct PictureValues {
  // Picture descriptor.
  int16_t scalingMode = 0;
  int32_t metricScale = 0;
  int16_t colourSelection = 0;  // 0 indexed, 1 direct
  int16_t lineWidthMode = 1;    // 0 absolute, 1 scaled
  int16_t markerSizeMode = 1;
  int16_t edgeWidthMode = 1;
  VdcPoint extent[2] = {{0, 0}, {32767, 32767}};
  ColourEntry background{0, 255, 255, 255};
  // Control.
  int16_t vdcIntegerPrecision = 16;
  int16_t vdcFormat = kVdc16;
  RealPrecision vdcReal;
  VdcPoint clip[2] = {{0, 0}, {32767, 32767}};
  int16_t clipIndicator = 0;
  // Whether CLIP RECTANGLE and CLIP INDICATOR were given: other metafiles
  // than library page files clip by the standard's defaults (on, to the
  // VDC extent) until they say otherwise.
  bool clipGiven = false;
  bool clipIndicatorGiven = false;
  // Attributes.
  LineAttributes line;
  MarkerAttributes marker;
  TextAttributes text;
  FillAttributes fill;
  EdgeAttributes edge;
  ColourTable colours{};
  // Entries from 256 on, which only other metafiles than library page
  // files set (COLOUR TABLE with a colour index precision above 8 bits).
  std::vector<ColourEntry> moreColours;
  // PATTERN TABLE and PATTERN SIZE (height and width vectors; both zero
  // until given), which only other metafiles than library page files use.
  std::vector<PatternEntry> patterns;
  VdcPoint patternSize[2] = {};
  // LINE AND EDGE TYPE DEFINITION, also only of other metafiles.
  std::vector<DashEntry> dashes;
};

// Colour table entry `index`; an index the table does not hold takes the
// foreground entry.
inline ColourEntry tableEntry(const PictureValues& pv, uint32_t index) {
  if (index < pv.colours.size()) return pv.colours[index];
  const std::size_t more = index - pv.colours.size();
  return more < pv.moreColours.size() ? pv.moreColours[more] : pv.colours[1];
}

// The most entries COLOUR TABLE gives other metafiles.
constexpr uint32_t kMaxColourEntries = 65536;

struct Mapping {
  Fixed zoom = kFixedOne;  // Z
  int16_t base = 792;      // B, device units
  int16_t refWidth = 0;
  int16_t refHeight = 0;
  Fixed xFactor = kFixedOne;
  Fixed xFactorInverse = kFixedOne;
  Fixed yFactor = kFixedOne;
  Matrix window;
  Matrix device;
  Matrix transform;  // T: VDC to device
  DevRect picture;   // (0, 0, width, height) in device units
};

// The elements a display pass left out of the picture it built: those it
// has no handler for (except the ones that lose nothing visible) and those
// whose parameters could not be read. Counted per element kind; kinds past
// the first kSkipKinds are counted together in `others`.
struct SkipLog {
  static constexpr int kSkipKinds = 32;
  struct Kind {
    uint8_t cls = 0;
    uint8_t id = 0;
    uint32_t count = 0;
  };
  std::array<Kind, kSkipKinds> kinds{};
  int used = 0;
  uint32_t others = 0;

  void note(uint32_t cls, uint32_t id);
  bool empty() const { return used == 0 && others == 0; }
  uint32_t total() const;
  void clear() { *this = SkipLog{}; }
};

struct CgmState {
  MfState state = MfState::Closed;
  int16_t replacementMode = kModeNormal;
  uint32_t elementCount = 0;
  uint32_t elementPos = 0;  // file position of the element being handled
  PassKind pass = PassKind::Scan;
  bool legacy = false;        // legacy document mode
  // The scan found the page-size ESCAPE that a library's page files carry:
  // their profile's rules apply (see isLibraryPage).
  bool pageEscape = false;
  int16_t deviceColours = -1; // NUMCOLORS; -1 means more than 2 colours
  Precisions prec;
  MetafileValues mf;
  PictureValues cur;
  PictureValues defaults;
  Mapping map;
  // Text: where the last text ended, and what legacy APPLICATION DATA set
  // (the next TEXT continues there; the width correction is on).
  int32_t textEndX = 0;
  bool continueText = false;
  bool legacyWidthCorrection = false;
  // What the display pass left out of the current picture.
  SkipLog skipped;

  // Back to the defaults of a new page file, keeping the caller's zoom,
  // base size, reference rectangle, aspect factors and device colours, and
  // recomputing the mapping.
  void reset(bool legacyMode);
};

// A library page file (legacy document mode, or a page file with the
// page-size ESCAPE) is drawn by its profile's rules, which other metafiles'
// elements do not follow: monochrome cell arrays, a page picture of at most
// four blocks.
inline bool isLibraryPage(const CgmState& st) { return st.legacy || st.pageEscape; }

// The picture-level defaults: colour table entries 0 and 1 as if BACKGROUND
// COLOUR white had been given, 2 to 65 the repeating eight primaries.
PictureValues defaultPictureValues(bool legacyMode);

// Makes `c` the background: table entry 0, its contrast entry 1, and the
// five current colours entry 1 (black or white on a device of fewer than two
// colours).
void applyBackground(PictureValues& pv, ColourEntry c, int16_t deviceColours);

// Writes the current values and, inside METAFILE DEFAULTS REPLACEMENT, the
// defaults record as well.
template <typename F>
void setPicture(CgmState& st, F&& change) {
  change(st.cur);
  if (st.replacementMode == kModeDefaults) change(st.defaults);
}

}  // namespace cgm
