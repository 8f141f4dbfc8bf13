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

int32_t roundHalf(int64_t v) { return static_cast<int32_t>(v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2)); }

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
  for (uint8_t c : chars) sum += static_cast<int64_t>(scaled[c]) + spacing;
  const int64_t rounded = sum >= 0 ? (sum + 0x8000) >> 16 : -((-sum + 0x8000) >> 16);
  return static_cast<int32_t>(std::clamp<int64_t>(rounded, -32767, 32767));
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
  const double height = std::max(all ? cellHeight : capHeight, 1);
  const double across = boxWidth / static_cast<double>(std::max(width, 1));
  const double up = boxHeight / height;
  switch (type) {
    case kRestrictBoxedCap:
    case kRestrictBoxedAll:
      fit.heightScale = up;
      fit.fillWidth = true;
      break;
    case kRestrictIsotropicCap:
    case kRestrictIsotropicAll:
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
  long degrees = std::lround(radians * 180.0 / kPi) % 360;
  if (degrees < 0) degrees += 360;
  if (degrees == 0) return std::nullopt;
  TextRotation r;
  r.degrees = static_cast<int16_t>(degrees);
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
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

}  // namespace cgm
