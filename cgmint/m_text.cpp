// TEXT, RESTRICTED TEXT and APPEND TEXT (class 4, ids 4 to 6). Each piece
// of a text is measured and written as a record at once; when the final
// piece arrives all pieces are aligned together and their records get their
// rectangles. Also APPLICATION DATA (class 7, id 2), which legacy documents
// use to continue a text and to correct text widths.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "cgmint/drawhandlers.h"
#include "cgmint/cgmmap.h"
#include "cgmint/primutil.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_text";
constexpr int32_t kFarAway = 1 << 20;

// TEXT PATH and horizontal TEXT ALIGNMENT values.
constexpr int16_t kPathLeft = 1;
constexpr int16_t kAlignNormalHorizontal = 0;
constexpr int16_t kAlignRightHorizontal = 3;

constexpr int16_t kNotFinal = 0;
constexpr int16_t kFinal = 1;

// APPLICATION DATA identifiers of legacy documents.
constexpr int32_t kContinueText = 1;
constexpr int32_t kWidthCorrection = 4;

// Aligns the pieces of the text and writes their rectangles; the pieces are
// dropped either way.
int16_t finishText(DrawOutput& d, CgmState& st) {
  std::vector<TextPiece>& pieces = d.textPieces();
  const std::optional<int32_t> end = alignPieces(pieces, d.textPlacement());
  if (end) {
    for (const TextPiece& piece : pieces) d.placeText(d.textOpcode, piece, d.textPlacement().rotation);
    st.textEndX = *end;
  }
  pieces.clear();
  if (!end) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kFailure;
  }
  return kContinue;
}

// The box of another metafile's RESTRICTED TEXT in device units.
struct RestrictionBox {
  int32_t width = 0;
  int32_t height = 0;
};

// Keeps a character height that a restricted text changed for its piece
// and gives the font its own height back when the piece is done.
class HeightOverride {
 public:
  HeightOverride(CgmState& st, DrawOutput& d) : st_(st), d_(d) {}
  ~HeightOverride() {
    if (!saved_) return;
    st_.cur.text.heightDevice = *saved_;
    d_.fontChanged(st_);
  }
  HeightOverride(const HeightOverride&) = delete;
  HeightOverride& operator=(const HeightOverride&) = delete;

  void scale(double factor) {
    const int16_t height = st_.cur.text.heightDevice;
    const long scaled = std::lround(std::clamp(height * factor, 1.0, 32767.0));
    if (scaled == height) return;
    saved_ = height;
    st_.cur.text.heightDevice = static_cast<int16_t>(scaled);
    d_.fontChanged(st_);
  }

 private:
  CgmState& st_;
  DrawOutput& d_;
  std::optional<int16_t> saved_;
};

// Fits the text of `chars` into another metafile's restriction box by its
// RESTRICTED TEXT TYPE: measures it as given, then scales the character
// height for the piece or spreads the text to the box's width.
bool fitRestriction(CgmState& st, DrawOutput& d, const RestrictionBox& box, std::span<const char> chars,
                    HeightOverride& height) {
  std::vector<uint8_t> probe(chars.begin(), chars.end());
  TextPiece natural;
  if (!d.measureText(st, probe, natural)) return false;
  const RestrictedFit fit = fitRestrictedText(st.cur.text.restrictedType, box.width, box.height, natural.width,
                                              std::max<int32_t>(st.cur.text.heightDevice, 1),
                                              natural.ascent + natural.descent);
  height.scale(fit.heightScale);
  d.textPlacement().capHeight = std::max<int16_t>(st.cur.text.heightDevice, 1);
  if (fit.fillWidth) d.textPlacement().restrictedWidth = box.width;
  return true;
}

// Reads the final flag and the string, measures the piece and appends its
// record; aligns the whole text when the piece is final. `box` is the
// restriction box of another metafile's RESTRICTED TEXT.
int16_t textPiece(Cursor& c, CgmState& st, DrawOutput& d, const std::optional<RestrictionBox>& box = std::nullopt) {
  int16_t flag = 0;
  if (readFailed(readEnum(c, flag), kModule, __LINE__)) return kFailure;
  if (flag != kNotFinal && flag != kFinal) {
    traceError(kModule, __LINE__, INVALID_PARAMETER);
    return kFailure;
  }
  std::vector<char>& buffer = d.textChars();
  buffer.resize(kMaxTextChars + 1);
  if (readFailed(readString(c, st.mf.codingAnnouncer, buffer.data(), buffer.size()), kModule, __LINE__))
    return kFailure;
  const std::size_t count = std::strlen(buffer.data());
  // Another metafile's text of path left puts each character to the left of
  // the one before: read from left to right it is the string reversed.
  if (!isLibraryPage(st) && st.cur.text.path == kPathLeft)
    std::reverse(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  st.state = flag == kFinal ? MfState::PictureOpen : MfState::TextOpen;

  if (d.textPieces().size() >= static_cast<std::size_t>(kMaxTextPieces)) {
    traceError(kModule, __LINE__, E_TEXT_OVERFLOW);
    d.textPieces().clear();
    return kFailure;
  }
  HeightOverride height(st, d);
  if (box && !fitRestriction(st, d, *box, std::span<const char>(buffer.data(), count), height))
    return elementFailed(d, kModule, __LINE__);
  const int slot = d.textState(st);
  if (slot == kLookupFailed) return elementFailed(d, kModule, __LINE__);

  // The record's payload: the rotated header, then the characters, which
  // measuring translates in place.
  std::vector<uint8_t>& payload = d.payload();
  const std::size_t header = d.textOpcode == kPpRotatedText ? kPpRotatedHeaderSize : 0;
  payload.assign(header, 0);
  payload.insert(payload.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  TextPiece piece;
  if (!d.measureText(st, std::span<uint8_t>(payload).subspan(header), piece))
    return elementFailed(d, kModule, __LINE__);
  if (!d.appendText(d.textOpcode, static_cast<uint8_t>(slot), payload, piece.record))
    return elementFailed(d, kModule, __LINE__);
  d.textPieces().push_back(piece);
  return flag == kFinal ? finishText(d, st) : kContinue;
}

int16_t textElement(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out, bool restricted) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  // A text left open gets its place before the next one starts.
  if (!d->textPieces().empty()) {
    const int16_t status = finishText(*d, st);
    if (status != kContinue) return status;
  }
  TextPlacement& placement = d->textPlacement();
  placement = TextPlacement{};
  std::optional<RestrictionBox> box;
  if (restricted) {
    VdcPoint extent;
    if (readFailed(readPoint(c, st.cur.vdcFormat, extent), kModule, __LINE__)) return kFailure;
    // The box's sides in device units.
    const DevPoint from = toDevice(st.map.transform, {0, 0});
    const auto side = [&](VdcPoint to) {
      const DevPoint p = toDevice(st.map.transform, to);
      const double distance = std::hypot(static_cast<double>(p.x) - from.x, static_cast<double>(p.y) - from.y);
      return static_cast<int32_t>(std::lround(std::min<double>(distance, kFarAway)));
    };
    // A library page file spreads every restricted text over its box; other
    // metafiles fit it by its restricted text type.
    if (isLibraryPage(st)) {
      const int64_t width = std::abs(static_cast<int64_t>(toDevice(st.map.transform, {extent.x, 0}).x) - from.x);
      placement.restrictedWidth = static_cast<int32_t>(std::min<int64_t>(width, kFarAway));
    } else {
      box = RestrictionBox{side({extent.x, 0}), side({0, extent.y})};
    }
  }
  VdcPoint at;
  if (readFailed(readPoint(c, st.cur.vdcFormat, at), kModule, __LINE__)) return kFailure;
  // Records hold 16-bit coordinates; positions far beyond them are kept
  // small enough that placing the text cannot overflow.
  const DevPoint device = toDevice(st.map.transform, at);
  placement.at = {std::clamp(device.x, -kFarAway, kFarAway), std::clamp(device.y, -kFarAway, kFarAway)};
  if (st.continueText) {
    placement.at.x = std::clamp(st.textEndX, -kFarAway, kFarAway);
    st.continueText = false;
  }
  placement.horizontal = st.cur.text.alignHorizontal;
  placement.vertical = st.cur.text.alignVertical;
  if (!isLibraryPage(st)) {
    placement.capHeight = std::max<int16_t>(st.cur.text.heightDevice, 1);
    // Text of path left runs from its position to the left: its normal
    // alignment is the right end.
    if (st.cur.text.path == kPathLeft && placement.horizontal == kAlignNormalHorizontal)
      placement.horizontal = kAlignRightHorizontal;
  }
  placement.rotation = textRotation(st.cur.text.orientation);
  d->textOpcode = placement.rotation ? kPpRotatedText : kPpText;
  return textPiece(c, st, *d, box);
}

}  // namespace

int16_t text(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return textElement(length, params, st, out, false);
}

int16_t restrictedText(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  return textElement(length, params, st, out, true);
}

int16_t appendText(uint32_t length, const uint8_t* params, CgmState& st, PassOutput& out) {
  DrawOutput* d = drawing(out);
  if (!d) return kContinue;
  Cursor c(params, length);
  // An APPEND TEXT without a text to append to starts one at the origin.
  if (d->textPieces().empty() && st.state != MfState::TextOpen) {
    d->textPlacement() = TextPlacement{};
    d->textOpcode = kPpText;
  }
  return textPiece(c, st, *d);
}

int16_t applicationData(uint32_t length, const uint8_t* params, CgmState& st, PassOutput&) {
  if (!st.legacy) return kContinue;
  Cursor c(params, length);
  int32_t id = 0;
  if (readFailed(readInteger(c, st.prec.integer, id), kModule, __LINE__)) return kFailure;
  if (id == kContinueText) st.continueText = true;
  if (id == kWidthCorrection) st.legacyWidthCorrection = true;
  return kContinue;
}

}  // namespace cgm
