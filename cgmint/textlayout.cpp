/*
 * Turns character widths and orientation vectors into device coordinates for text. Raw widths are
 * scaled by the one factor widthScale gives, and summing the scaled entries measures a string.
 * alignPieces then sets the pieces side by side from the text position, and placeRuns refines them
 * glyph by glyph; on a horizontal path it starts from the unrotated rectangles alignPieces left,
 * so it has to run second. Text is turned either there by a whole-degree TextRotation or in
 * placeRuns by the unit vectors of a TextFrame. Results live in the pieces; nothing else is kept
 * between calls.
 */
#include "cgmint/textlayout.h"

#include <algorithm>
#include <cmath>

namespace cgm {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Vertical alignments.
constexpr int16_t kAlignNormal = 0;
constexpr int16_t kAlignCap = 2;
constexpr int16_t kAlignHalf = 3;
constexpr int16_t kAlignBase = 4;
constexpr int16_t kAlignBottom = 5;
constexpr int16_t kAlignLastVertical = 6;
// Horizontal alignments.
constexpr int16_t kAlignCentre = 2;
constexpr int16_t kAlignRight = 3;

// Halves v with ties going away from zero, so both signs behave alike: 5 gives 3 and -5 gives -3.
int32_t roundHalf(int64_t v) { return static_cast<int32_t>(v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2)); }

// The sine signs suit a y axis that grows downwards, so positive angles turn counter-clockwise on
// the screen: at 90 degrees the offset (10, 0) becomes (0, -10), above the centre.
DevPoint turn(DevPoint centre, int32_t dx, int32_t dy, const TextRotation& r) {
  const double x = dx * r.cos + dy * r.sin;
  const double y = -dx * r.sin + dy * r.cos;
  return {centre.x + static_cast<int32_t>(std::lround(x)), centre.y + static_cast<int32_t>(std::lround(y))};
}

}  // namespace

Fixed widthScale(Fixed xFactor, Fixed logicalHeight, Fixed expansion, bool legacyCorrection) {
  Fixed scale = FixMul(FixMul(xFactor, logicalHeight), expansion);
  if (legacyCorrection) scale = FixMul(scale, kLegacyWidthCorrection);
  return scale;
}

void scaleWidthTable(const WidthTable& raw, Fixed scale, WidthTable& scaled) {
  for (std::size_t i = 0; i < raw.size(); ++i) scaled[i] = FixMul(raw[i], scale);
}

int32_t measureWithTable(const WidthTable& scaled, std::span<const uint8_t> chars, Fixed spacing) {
  int64_t sum = 0;
  // Spacing follows every character, the last included. The 64-bit sum leaves room for long
  // strings.
  for (uint8_t c : chars) sum += static_cast<int64_t>(scaled[c]) + spacing;
  // Negative sums are rounded by magnitude, because shifting them directly would round downwards:
  // 1.5 gives 2 and -1.5 gives -2.
  const int64_t rounded = sum >= 0 ? (sum + 0x8000) >> 16 : -((-sum + 0x8000) >> 16);
  return static_cast<int32_t>(std::clamp<int64_t>(rounded, -32767, 32767));
}

bool TextFrame::sheared() const {
  // Less than half a degree off the right angle is upright.
  constexpr double kSlant = 0.0087;
  // For unit vectors the dot product is the cosine of the angle between them, which near a right
  // angle equals the deviation in radians.
  return std::abs(upX * baseX + upY * baseY) > kSlant;
}

TextFrame textFrame(const int32_t (&orientation)[4]) {
  TextFrame f;
  double bx = orientation[2], by = orientation[3];
  const double base = std::hypot(bx, by);
  // A base vector without a usable length keeps the frame's default, running to the right.
  if (base > 0 && std::isfinite(base)) {
    f.baseX = bx / base;
    f.baseY = by / base;
  }
  // Upright to the base line, on the screen.
  const double nx = f.baseY, ny = -f.baseX;
  double ux = orientation[0], uy = orientation[1];
  const double up = std::hypot(ux, uy);
  if (up > 0 && std::isfinite(up)) {
    ux /= up;
    uy /= up;
  } else {
    ux = nx, uy = ny;
  }
  double along = ux * nx + uy * ny;
  if (along < 0) {
    // Mirrors the up vector across the base line, keeping its length and slant. With base (1, 0),
    // up (0.6, 0.8) points down the screen and becomes (0.6, -0.8).
    ux -= 2 * along * nx;
    uy -= 2 * along * ny;
    along = -along;
  }
  // An up vector (nearly) along the base line would give letters no height.
  constexpr double kFlattest = 0.05;
  if (along < kFlattest) ux = nx, uy = ny;
  f.upX = ux;
  f.upY = uy;
  return f;
}

std::array<int32_t, 4> glyphMatrix(const TextFrame& frame, double stretch) {
  const auto fixed = [](double v) {
    // Clamping before the multiplication keeps the 16.16 result within 32 bits.
    return static_cast<int32_t>(std::lround(std::clamp(v, -32767.0, 32767.0) * 65536.0));
  };
  // The up vector is negated because y runs downwards, so an upright frame with stretch 1 gives
  // the identity matrix.
  return {fixed(frame.baseX * stretch), fixed(frame.baseY * stretch), fixed(-frame.upX), fixed(-frame.upY)};
}

RestrictedFit fitRestrictedText(int16_t type, int32_t boxWidth, int32_t boxHeight, int32_t width, int32_t capHeight,
                                int32_t cellHeight) {
  RestrictedFit fit;
  // A box without an area restricts nothing.
  if (boxWidth <= 0 || boxHeight <= 0) return fit;
  if (type == kRestrictJustified) {
    fit.fillWidth = true;
    return fit;
  }
  const bool all = type == kRestrictBoxedAll || type == kRestrictIsotropicAll;
  // At least 1, as is the width below, so that empty text causes no division by zero.
  const double height = std::max(all ? cellHeight : capHeight, 1);
  const double across = boxWidth / static_cast<double>(std::max(width, 1));
  const double up = boxHeight / height;
  switch (type) {
    case kRestrictBoxedCap:
    case kRestrictBoxedAll:
      fit.heightScale = up;
      fit.stretchLetters = true;
      break;
    case kRestrictIsotropicCap:
    case kRestrictIsotropicAll:
      // The smaller factor meets the box first, and unlike basic it may enlarge: text 50 by 20 in
      // a box 200 by 40 has factors 4 and 2 and is doubled.
      fit.heightScale = std::min(across, up);
      break;
    default:
      // Basic: drawn as given while it fits; otherwise made smaller until it does.
      fit.heightScale = std::min({1.0, across, up});
      break;
  }
  return fit;
}

std::optional<TextRotation> textRotation(const int32_t (&orientation)[4]) {
  const int32_t baseX = orientation[2];
  const int32_t baseY = orientation[3];
  if (baseY == 0 && baseX > 0) return std::nullopt;
  if (baseX == 0 && baseY == 0) return std::nullopt;
  // Device y grows downwards; angles grow counter-clockwise on the screen.
  const double radians = std::atan2(-static_cast<double>(baseY), static_cast<double>(baseX));
  // atan2 gives -180 to 180, so a base line pointing straight down the screen arrives as -90 and
  // becomes 270 below.
  long degrees = std::lround(radians * 180.0 / kPi) % 360;
  if (degrees < 0) degrees += 360;
  if (degrees == 0) return std::nullopt;
  TextRotation r;
  r.degrees = static_cast<int16_t>(degrees);
  // Taken from the rounded angle, so the corners turned with it agree with the degrees stored
  // beside it.
  r.cos = std::cos(static_cast<double>(degrees) * kPi / 180.0);
  r.sin = std::sin(static_cast<double>(degrees) * kPi / 180.0);
  return r;
}

std::optional<int32_t> alignPieces(std::span<TextPiece> pieces, const TextPlacement& p) {
  if (p.vertical < 0 || p.vertical > kAlignLastVertical) return std::nullopt;
  const int64_t n = static_cast<int64_t>(pieces.size());
  if (p.restrictedWidth && n > 0) {
    int64_t natural = 0;
    for (const TextPiece& piece : pieces) natural += piece.width;
    const int64_t extra = *p.restrictedWidth - natural;
    for (int64_t i = 0; i < n; ++i) {
      // Differences of running totals lose nothing to integer division: 10 extra units over 3
      // pieces are shared as 3, 3 and 4. A negative extra narrows the pieces the same way.
      const int64_t share = extra * (i + 1) / n - extra * i / n;
      pieces[static_cast<std::size_t>(i)].width = static_cast<int32_t>(pieces[static_cast<std::size_t>(i)].width + share);
    }
  }
  int64_t total = 0;
  for (const TextPiece& piece : pieces) total += piece.width;

  int64_t x = p.at.x;
  if (p.horizontal == kAlignCentre) x -= roundHalf(total);
  if (p.horizontal == kAlignRight) x -= total;

  for (TextPiece& piece : pieces) {
    const int32_t y = p.at.y;
    const int32_t height = piece.ascent + piece.descent;
    int32_t top = y;
    int32_t bottom = y + height;
    switch (p.vertical) {
      case kAlignHalf: {
        if (p.capHeight > 0) {
          // Halfway between the base line and the cap line.
          top = y - piece.ascent + roundHalf(p.capHeight);
          bottom = top + height;
          break;
        }
        const int32_t m = roundHalf(height);
        top = y - m;
        bottom = y + m;
        break;
      }
      case kAlignCap:
        top = p.capHeight > 0 ? y - piece.ascent + p.capHeight : y;
        bottom = top + height;
        break;
      // Normal alignment of text along the base line is the base line.
      case kAlignNormal:
      case kAlignBase:
        top = y - piece.ascent;
        bottom = y + piece.descent;
        break;
      case kAlignBottom:
        top = y - height;
        bottom = y;
        break;
      // The remaining accepted values, 1 and 6, keep the cell's top at the text position.
      default:
        break;
    }
    const int32_t left = static_cast<int32_t>(x);
    const int32_t right = static_cast<int32_t>(x + piece.width);
    x += piece.width;
    if (!p.rotation) {
      piece.rect = {left, top, right, bottom};
      piece.origin = {left, top};
      piece.corners[0] = {left, top};
      piece.corners[1] = {right, top};
      piece.corners[2] = {right, bottom};
      piece.corners[3] = {left, bottom};
      continue;
    }
    // Rotated text turns about the text position.
    const DevPoint c = p.at;
    piece.corners[0] = turn(c, left - c.x, top - c.y, *p.rotation);
    piece.corners[1] = turn(c, right - c.x, top - c.y, *p.rotation);
    piece.corners[2] = turn(c, right - c.x, bottom - c.y, *p.rotation);
    piece.corners[3] = turn(c, left - c.x, bottom - c.y, *p.rotation);
    piece.origin = piece.corners[0];
    DevRect bounds = kEmptyBounds;
    for (const DevPoint& corner : piece.corners) growBounds(bounds, corner);
    piece.rect = bounds;
  }
  // The end is measured along the unrotated line, even when the pieces themselves were turned.
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

namespace {

// A glyph in text space: its origin relative to the text position, x along
// the base line and y down across it, and its cell.
struct Placed {
  TextPiece* piece;
  std::size_t index;
  double x, y;
};

// The horizontal start and the cell top of a stacked (vertical) text of
// `width` by `height` whose top glyph rises `topAscent` above its base line
// and whose bottom glyph reaches `bottomDescent` below it.
double stackLeft(int16_t horizontal, double width) {
  switch (horizontal) {
    case 1:  // left
    case 4:  // continuous
      return 0;
    case kAlignRight:
      return -width;
    default:  // normal and centre: centred on the path
      return -width / 2;
  }
}

double stackTop(const TextPlacement& p, double height, double topAscent, double bottomDescent) {
  int16_t vertical = p.vertical;
  // Normal alignment anchors the first character: at the bottom by its base line for path up,
  // otherwise at the top.
  if (vertical == kAlignNormal) vertical = p.path == kPathUp ? kAlignBase : 1;
  switch (vertical) {
    case kAlignCap:
      return p.capHeight > 0 ? -(topAscent - p.capHeight) : 0;
    case kAlignHalf:
      return -height / 2;
    case kAlignBase:
      // Brings the bottom glyph's base line to the text position: a stack 100 high with descent 20
      // starts at -80.
      return -(height - bottomDescent);
    case kAlignBottom:
      return -height;
    default:  // top, continuous
      return 0;
  }
}

void stack(std::span<TextPiece> pieces, const TextPlacement& p, std::vector<Placed>& glyphs) {
  struct Cell {
    TextPiece* piece;
    std::size_t index;
    double width;
  };
  std::vector<Cell> cells;
  for (TextPiece& piece : pieces) {
    if (!piece.run) continue;
    // Advances include the spacing, which is removed here so that each character is centred by its
    // own width.
    for (std::size_t i = 0; i < piece.run->codes.size(); ++i)
      cells.push_back({&piece, i, piece.run->advances[i] - piece.run->spacing});
  }
  // front() and back() below need at least one cell.
  if (cells.empty()) return;
  // Path up puts the first character at the bottom.
  if (p.path == kPathUp) std::reverse(cells.begin(), cells.end());
  double width = 0, height = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TextPiece& piece = *cells[i].piece;
    width = std::max(width, cells[i].width);
    height += piece.ascent + piece.descent + (i + 1 < cells.size() ? piece.run->spacing : 0.0);
  }
  const double left = stackLeft(p.horizontal, width);
  // After the reversal the front cell is the topmost one for either path.
  double top = stackTop(p, height, cells.front().piece->ascent, cells.back().piece->descent);
  for (const Cell& cell : cells) {
    const TextPiece& piece = *cell.piece;
    glyphs.push_back({cell.piece, cell.index, left + (width - cell.width) / 2, top + piece.ascent});
    top += piece.ascent + piece.descent + piece.run->spacing;
  }
}

void alongBaseLine(std::span<TextPiece> pieces, const TextPlacement& p, std::vector<Placed>& glyphs) {
  for (TextPiece& piece : pieces) {
    if (!piece.run) continue;
    const GlyphRun& run = *piece.run;
    const std::size_t n = run.codes.size();
    double natural = 0;
    for (const double a : run.advances) natural += a;
    // What alignment added to the piece (a justified box) goes between the
    // letters.
    const double extra = n > 1 ? (piece.width - natural) / static_cast<double>(n - 1) : 0.0;
    // Made relative to the text position, which the frame later turns about and adds back.
    double x = piece.rect.left - p.at.x;
    const double y = piece.rect.top + piece.ascent - p.at.y;
    for (std::size_t i = 0; i < n; ++i) {
      glyphs.push_back({&piece, i, x, y});
      x += run.advances[i] + extra;
    }
  }
}

}  // namespace

bool placeRuns(std::span<TextPiece> pieces, const TextPlacement& p) {
  if (p.vertical < 0 || p.vertical > kAlignLastVertical) return false;
  std::vector<Placed> glyphs;
  if (verticalPath(p.path))
    stack(pieces, p, glyphs);
  else
    alongBaseLine(pieces, p, glyphs);
  const TextFrame& f = p.frame;
  const auto device = [&](double x, double y) {
    // Text y points against the up vector, hence the subtraction.
    const double dx = p.at.x + x * f.baseX - y * f.upX;
    const double dy = p.at.y + x * f.baseY - y * f.upY;
    return DevPoint{static_cast<int32_t>(std::lround(std::clamp(dx, -1e9, 1e9))),
                    static_cast<int32_t>(std::lround(std::clamp(dy, -1e9, 1e9)))};
  };
  for (TextPiece& piece : pieces) {
    if (!piece.run) continue;
    piece.run->origins.assign(piece.run->codes.size(), DevPoint{});
    // The old rectangles may be cleared only now, since alongBaseLine has just read its starting
    // positions from them.
    piece.rect = kEmptyBounds;
  }
  for (const Placed& g : glyphs) {
    TextPiece& piece = *g.piece;
    GlyphRun& run = *piece.run;
    // Stored by character index, because a stack for path up lists its glyphs in reverse.
    run.origins[g.index] = device(g.x, g.y);
    const double right = g.x + run.advances[g.index];
    for (const auto& [x, y] : {std::pair{g.x, g.y - piece.ascent}, std::pair{right, g.y - piece.ascent},
                               std::pair{right, g.y + piece.descent}, std::pair{g.x, g.y + piece.descent}})
      growBounds(piece.rect, device(x, y));
  }
  // A run without characters grew no bounds, so it gets an empty rectangle at the text position.
  for (TextPiece& piece : pieces) {
    if (piece.run && piece.run->codes.empty()) piece.rect = {p.at.x, p.at.y, p.at.x, p.at.y};
  }
  return true;
}

}  // namespace cgm
