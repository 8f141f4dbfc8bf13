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
#include "cgmint/fontentry.h"
#include "cgmint/primutil.h"
#include "cgmint/textcode.h"

namespace cgm {
namespace {

constexpr const char* kModule = "cgmint\\m_text";
constexpr int32_t kFarAway = 1 << 20;

// Horizontal TEXT ALIGNMENT values.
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
  const TextPlacement& placement = d.textPlacement();
  const bool runs = std::any_of(pieces.begin(), pieces.end(), [](const TextPiece& p) { return p.run.has_value(); });
  // Glyph runs are laid out upright and turned by their frame, so they
  // take the rectangles an upright text would give them.
  std::vector<DevRect> upright;
  if (runs && placement.rotation) {
    std::vector<TextPiece> copy = pieces;
    TextPlacement unturned = placement;
    unturned.rotation.reset();
    if (alignPieces(copy, unturned))
      for (const TextPiece& piece : copy) upright.push_back(piece.rect);
  }
  std::optional<int32_t> end = alignPieces(pieces, placement);
  if (end && runs) {
    for (std::size_t i = 0; i < upright.size(); ++i) {
      if (pieces[i].run) pieces[i].rect = upright[i];
    }
    if (!placeRuns(pieces, placement)) end.reset();
  }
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

// Whether an expansion factor changes the letters visibly: producers that
// store it as a floating-point number write 1 as 0.99998 and the like.
bool stretchesLetters(Fixed expansion) {
  constexpr Fixed kUnnoticed = kFixedOne / 1000;
  // Wide: the factor can be any 16.16 value, kFixedMin included.
  return std::abs(int64_t{expansion} - kFixedOne) > kUnnoticed;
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

// The characters of a piece of another metafile's text: Unicode when its
// coding is one, otherwise the byte codes as they were read.
struct PieceText {
  std::span<const char> bytes;
  std::optional<std::u32string> unicode;
};

// Measures the piece as it would be drawn now, without keeping anything.
bool measureNatural(CgmState& st, DrawOutput& d, const PieceText& text, TextPiece& natural) {
  if (!text.unicode) {
    std::vector<uint8_t> probe(text.bytes.begin(), text.bytes.end());
    return d.measureText(st, probe, natural);
  }
  std::u32string codes = *text.unicode;
  std::vector<double> advances;
  if (!d.measureRun(st, codes, false, advances, natural)) return false;
  double width = 0;
  for (const double a : advances) width += a;
  natural.width = static_cast<int32_t>(std::lround(std::clamp(width, -32767.0, 32767.0)));
  return true;
}

// Fits the text into another metafile's restriction box by its RESTRICTED
// TEXT TYPE: measures it as given, then scales the character height for the
// piece, and spreads the text or stretches its letters to the box's width.
// Returns how far the letters are stretched (1: not), or nothing when the
// text cannot be measured.
std::optional<double> fitRestriction(CgmState& st, DrawOutput& d, const RestrictionBox& box, const PieceText& text,
                                     HeightOverride& height) {
  TextPiece natural;
  if (!measureNatural(st, d, text, natural)) return std::nullopt;
  const RestrictedFit fit = fitRestrictedText(st.cur.text.restrictedType, box.width, box.height, natural.width,
                                              std::max<int32_t>(st.cur.text.heightDevice, 1),
                                              natural.ascent + natural.descent);
  height.scale(fit.heightScale);
  d.textPlacement().capHeight = std::max<int16_t>(st.cur.text.heightDevice, 1);
  if (fit.fillWidth) d.textPlacement().restrictedWidth = box.width;
  if (!fit.stretchLetters) return 1.0;
  // The letters, at their new height, are stretched to the box's width.
  if (!measureNatural(st, d, text, natural)) return std::nullopt;
  return natural.width > 0 ? box.width / static_cast<double>(natural.width) : 1.0;
}

// The coding of the current character set.
TextEncoding textEncoding(const CgmState& st) {
  const int16_t index = st.cur.text.characterSet;
  return index >= 1 && index <= kCharacterSets ? st.mf.characterSets[static_cast<std::size_t>(index)]
                                               : TextEncoding::Bytes;
}

// Appends the records of a piece drawn as a glyph run: its characters
// measured (byte codes turned into Unicode by the font), its letters
// stretched by `stretch`, a record per kPpMaxRunGlyphs glyphs whose origins
// placing fills in.
bool appendRun(CgmState& st, DrawOutput& d, int slot, const PieceText& text, double stretch, TextPiece& piece) {
  GlyphRun run;
  const bool bytes = !text.unicode;
  if (bytes) {
    for (const char c : text.bytes) run.codes.push_back(static_cast<uint8_t>(c));
  } else {
    run.codes = *text.unicode;
  }
  if (!d.measureRun(st, run.codes, bytes, run.advances, piece)) return false;
  double width = 0;
  for (double& a : run.advances) width += a *= stretch;
  piece.width = static_cast<int32_t>(std::lround(std::clamp(width, -32767.0, 32767.0)));
  run.stretch = st.cur.text.expansion / 65536.0 * stretch;
  run.spacing = FontSpacing(st) / 65536.0;
  PpGlyphRun glyphs;
  glyphs.matrix = glyphMatrix(d.textPlacement().frame, run.stretch);
  std::size_t from = 0;
  do {
    const std::size_t to = std::min(from + kPpMaxRunGlyphs, run.codes.size());
    glyphs.glyphs.assign(to - from, PpRunGlyph{});
    for (std::size_t i = from; i < to; ++i) glyphs.glyphs[i - from].code = run.codes[i];
    uint32_t where = 0;
    if (!d.appendText(kPpGlyphRun, static_cast<uint8_t>(slot), PpEncodeGlyphRun(glyphs), where)) return false;
    run.records.push_back(where);
    from = to;
  } while (from < run.codes.size());
  piece.record = run.records.front();
  piece.run = std::move(run);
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
  const bool libraryPage = isLibraryPage(st);
  Cursor unread = c;
  if (readFailed(readString(c, st.mf.codingAnnouncer, buffer.data(), buffer.size()), kModule, __LINE__))
    return kFailure;
  std::size_t count = std::strlen(buffer.data());
  PieceText text;
  if (!libraryPage) {
    // Another metafile's string may be in UTF-8 or UTF-16, by its character
    // set or its own mark; text that turns out plain ASCII stays byte text.
    std::vector<uint8_t> raw;
    if (readFailed(readStringBytes(unread, raw, kMaxTextChars), kModule, __LINE__)) return kFailure;
    text.unicode = decodeText(raw, textEncoding(st));
    if (text.unicode && std::all_of(text.unicode->begin(), text.unicode->end(), [](char32_t u) { return u < 0x80; })) {
      count = 0;
      for (const char32_t u : *text.unicode) {
        if (u != 0) buffer[count++] = static_cast<char>(u);
      }
      buffer[count] = '\0';
      text.unicode.reset();
    }
    // Text of path left puts each character to the left of the one before:
    // read from left to right it is the string reversed.
    if (st.cur.text.path == kPathLeft) {
      std::reverse(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
      if (text.unicode) std::reverse(text.unicode->begin(), text.unicode->end());
    }
  }
  text.bytes = std::span<const char>(buffer.data(), count);
  st.state = flag == kFinal ? MfState::PictureOpen : MfState::TextOpen;

  if (d.textPieces().size() >= static_cast<std::size_t>(kMaxTextPieces)) {
    traceError(kModule, __LINE__, E_TEXT_OVERFLOW);
    d.textPieces().clear();
    return kFailure;
  }
  HeightOverride height(st, d);
  double stretch = 1.0;
  if (box) {
    const std::optional<double> fitted = fitRestriction(st, d, *box, text, height);
    if (!fitted) return elementFailed(d, kModule, __LINE__);
    stretch = *fitted;
  }
  const int slot = d.textState(st);
  if (slot == kLookupFailed) return elementFailed(d, kModule, __LINE__);

  TextPiece piece;
  // Characters beyond the byte codes and letters stretched, slanted or
  // stacked are drawn glyph by glyph.
  if (!libraryPage && (text.unicode || stretch != 1.0 || d.textPlacement().runs)) {
    if (!appendRun(st, d, slot, text, stretch, piece)) return elementFailed(d, kModule, __LINE__);
    d.textPieces().push_back(std::move(piece));
    return flag == kFinal ? finishText(d, st) : kContinue;
  }
  // The record's payload: the rotated header, then the characters, which
  // measuring translates in place.
  std::vector<uint8_t>& payload = d.payload();
  const std::size_t header = d.textOpcode == kPpRotatedText ? kPpRotatedHeaderSize : 0;
  payload.assign(header, 0);
  payload.insert(payload.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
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
  if (!isLibraryPage(st)) {
    // Letters stretched, slanted or stacked need glyph runs whatever their
    // characters.
    placement.frame = textFrame(st.cur.text.orientation);
    placement.path = st.cur.text.path;
    placement.runs = verticalPath(placement.path) || stretchesLetters(st.cur.text.expansion) ||
                     placement.frame.sheared();
  }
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
