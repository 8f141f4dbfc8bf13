/*
 * Converts a font description between a struct and a fixed byte image, one field at a time at
 * constant offsets. Both directions share those offsets, so a change to one must suit both. Fields
 * the struct lacks are written as zero and ignored when read, and short input yields zeros instead
 * of a read past the end.
 */
#include "pagepict/pplogfont.h"

#include <algorithm>

#include "pagepict/ppformat.h"

namespace {
// Offsets of the LOGFONTA fields.
constexpr std::size_t kHeight = 0;
constexpr std::size_t kEscapement = 8;
constexpr std::size_t kOrientation = 12;
constexpr std::size_t kWeight = 16;
constexpr std::size_t kItalic = 20;
constexpr std::size_t kUnderline = 21;
constexpr std::size_t kCharset = 23;
constexpr std::size_t kQuality = 26;
constexpr std::size_t kPitchAndFamily = 27;
constexpr std::size_t kFace = 28;

uint8_t Byte(std::span<const uint8_t> bytes, std::size_t at) { return at < bytes.size() ? bytes[at] : 0; }
}  // namespace

std::array<uint8_t, kPpLogFontSize> PpEncodeLogFont(const PpLogFont& font) {
  std::array<uint8_t, kPpLogFontSize> bytes{};
  PpPut32(bytes, kHeight, static_cast<uint32_t>(font.height));
  PpPut32(bytes, kEscapement, static_cast<uint32_t>(font.escapement));
  // The struct has a single angle, so it fills both angle fields; decoding takes it from the
  // escapement field alone.
  PpPut32(bytes, kOrientation, static_cast<uint32_t>(font.escapement));
  PpPut32(bytes, kWeight, static_cast<uint32_t>(font.weight));
  bytes[kItalic] = font.italic;
  bytes[kUnderline] = font.underline;
  bytes[kCharset] = font.charset;
  bytes[kQuality] = font.quality;
  bytes[kPitchAndFamily] = font.pitchAndFamily;
  // Copies 31 of the 32 face bytes, to offsets 28 to 58. Byte 59 keeps the zero from the
  // initialiser, even when the face is full.
  std::copy(font.face.begin(), font.face.end() - 1, bytes.begin() + kFace);
  return bytes;
}

PpLogFont PpDecodeLogFont(std::span<const uint8_t> bytes) {
  PpLogFont font;
  font.height = static_cast<int32_t>(PpGet32(bytes, kHeight));
  font.escapement = static_cast<int32_t>(PpGet32(bytes, kEscapement));
  font.weight = static_cast<int32_t>(PpGet32(bytes, kWeight));
  font.italic = Byte(bytes, kItalic);
  font.underline = Byte(bytes, kUnderline);
  font.charset = Byte(bytes, kCharset);
  font.quality = Byte(bytes, kQuality);
  font.pitchAndFamily = Byte(bytes, kPitchAndFamily);
  for (std::size_t i = 0; i + 1 < font.face.size(); ++i) font.face[i] = static_cast<char>(Byte(bytes, kFace + i));
  font.face.back() = '\0';
  return font;
}
