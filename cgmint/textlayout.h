// Measuring and placing text: width tables scaled to a font height, the
// width of a string by its table, and the alignment of the pieces of one
// text (a TEXT and its APPEND TEXTs) into device rectangles, turned with the
// character orientation when the text is rotated. Portable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cgmint/cgmtypes.h"

namespace cgm {

constexpr int kMaxTextPieces = 50;

// Advance widths of the 256 character codes as 16.16 numbers: fractions of
// the font size in a raw table, device units in a scaled one.
using WidthTable = std::array<Fixed, 256>;

// The legacy width correction that APPLICATION DATA 4 switches on.
constexpr Fixed kLegacyWidthCorrection = 76459;

// Multiplier that turns a raw table into a scaled one: the x aspect factor
// times the logical font height (16.16 device units) times the character
// expansion factor, and the legacy correction when it is on.
Fixed widthScale(Fixed xFactor, Fixed logicalHeight, Fixed expansion, bool legacyCorrection);
void scaleWidthTable(const WidthTable& raw, Fixed scale, WidthTable& scaled);

// The width of `chars` in device units: the sum of their scaled widths and
// `spacing` (16.16 device units) per character, rounded.
int32_t measureWithTable(const WidthTable& scaled, std::span<const uint8_t> chars, Fixed spacing);

// The turn of rotated text: the angle of its base line in whole degrees
// counter-clockwise as seen on the device (0 to 359), the way escapements
// count.
struct TextRotation {
  int16_t degrees = 0;
  double cos = 1.0;
  double sin = 0.0;
};

// The rotation of text with `orientation` (x up, y up, x base, y base with
// y in device direction), or nothing when the base line runs to the right.
std::optional<TextRotation> textRotation(const int32_t (&orientation)[4]);

// RESTRICTED TEXT TYPE values.
constexpr int16_t kRestrictBasic = 1;
constexpr int16_t kRestrictBoxedCap = 2;
constexpr int16_t kRestrictBoxedAll = 3;
constexpr int16_t kRestrictIsotropicCap = 4;
constexpr int16_t kRestrictIsotropicAll = 5;
constexpr int16_t kRestrictJustified = 6;

// How other metafiles than library page files fit RESTRICTED TEXT into its
// box (library page files spread every text over its box instead).
struct RestrictedFit {
  double heightScale = 1.0;     // the character height is multiplied by this
  bool fillWidth = false;       // the text is spread to the box's width
  bool stretchLetters = false;  // the letters are stretched to the box's width
};

// The fit of a text `width` wide whose height, as the type measures it, is
// `capHeight` (the -cap types and basic) or `cellHeight` (the -all types),
// into a box `boxWidth` by `boxHeight` (device units): basic shrinks the
// text only when it would overflow, isotropic scales it by one factor until
// it meets the box, boxed scales its height to the box and stretches its
// letters to the box's width, justified only spreads it. An unknown type is basic; a
// box without an area leaves the text as it is.
RestrictedFit fitRestrictedText(int16_t type, int32_t boxWidth, int32_t boxHeight, int32_t width, int32_t capHeight,
                                int32_t cellHeight);

// The glyphs of a piece drawn as a glyph run (record 44): its characters,
// their advances along the base line (device units, spacing included), the
// factor its letters are stretched by across the base line (the expansion
// factor, and a boxed restriction's), the gap between stacked characters,
// and where placing put each glyph's origin.
struct GlyphRun {
  std::u32string codes;
  std::vector<double> advances;
  double stretch = 1.0;
  double spacing = 0.0;
  std::vector<DevPoint> origins;
  std::vector<uint32_t> records;  // a record per kPpMaxRunGlyphs glyphs
};

// The directions other metafiles' text is laid out in on the device (y
// downwards): the base line and the character up vector as unit vectors.
// An up vector that is not at right angles to the base line slants the
// letters.
struct TextFrame {
  double baseX = 1.0, baseY = 0.0;
  double upX = 0.0, upY = -1.0;
  bool turned() const { return baseX != 1.0 || baseY != 0.0 || upX != 0.0 || upY != -1.0; }
  bool sheared() const;
};

// The frame of `orientation` (x up, y up, x base, y base, y in device
// direction). A vector without length takes the upright one; an up vector
// on the far side of the base line (which would mirror the letters) is
// reflected back across it, as text of other metafiles has always been
// drawn upright.
TextFrame textFrame(const int32_t (&orientation)[4]);

// One piece of a text: what measuring gave and where alignment puts it.
struct TextPiece {
  int32_t width = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  uint32_t record = 0;  // where the piece's record lies, for the builder
  DevRect rect;         // the (rotated) piece's bounding rectangle
  DevPoint origin;      // top-left corner of the unrotated cell, rotated
  DevPoint corners[4];  // the cell's corners, rotated (top-left clockwise)
  std::optional<GlyphRun> run;  // drawn as a glyph run
};

struct TextPlacement {
  DevPoint at;  // the text position
  int16_t horizontal = 0;
  int16_t vertical = 0;
  std::optional<int32_t> restrictedWidth;
  std::optional<TextRotation> rotation;
  // Other metafiles than library page files align cap and half by the cap
  // line, this far above the base line; 0 aligns them by the character
  // cell, as library page files do.
  int32_t capHeight = 0;
  // Glyph runs are laid out in this frame, along the text path (path
  // right and left as the pieces lie; up and down stacked).
  TextFrame frame;
  int16_t path = 0;
  bool runs = false;  // every piece is drawn as a glyph run
};

// TEXT PATH values.
constexpr int16_t kPathRight = 0;
constexpr int16_t kPathLeft = 1;
constexpr int16_t kPathUp = 2;
constexpr int16_t kPathDown = 3;
inline bool verticalPath(int16_t path) { return path == kPathUp || path == kPathDown; }

// Places every piece left to right from the text position by the
// alignment; returns the x where the text ends (its continuation
// position), or nothing for an unknown vertical alignment.
std::optional<int32_t> alignPieces(std::span<TextPiece> pieces, const TextPlacement& placement);

// Puts the glyphs of the pieces drawn as glyph runs: along the base line
// from the rectangles alignPieces gave them (without a rotation), or, for a
// vertical path, every character stacked along the up vector and centred
// on the path; then turned and slanted into the frame about the text
// position. Sets each run's origins and its piece's bounding rectangle.
// False for an unknown vertical alignment.
bool placeRuns(std::span<TextPiece> pieces, const TextPlacement& placement);

// The glyph matrix of a run (16.16: xx, yx, xy, yy) in `frame`, its letters
// stretched by `stretch` along the base line.
std::array<int32_t, 4> glyphMatrix(const TextFrame& frame, double stretch);

}  // namespace cgm
