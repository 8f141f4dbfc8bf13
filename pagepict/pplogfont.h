// The logical font of a text definition record (record 37) and of the text
// module's font slots, in the 60-byte layout of a Windows LOGFONTA, read and
// written field by field so that native code needs no Windows header.
#pragma once

#include <array>
#include <cstdint>
#include <span>

constexpr std::size_t kPpLogFontSize = 60;
constexpr std::size_t kPpLogFontFaceSize = 32;

struct PpLogFont {
  int32_t height = 0;  // negative: the font's size (em) in device units
  int32_t escapement = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t charset = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::array<char, kPpLogFontFaceSize> face{};  // always ends in a zero
  friend bool operator==(const PpLogFont&, const PpLogFont&) = default;
};

std::array<uint8_t, kPpLogFontSize> PpEncodeLogFont(const PpLogFont& font);
// Missing bytes read as 0; the face name is cut to end in a zero.
PpLogFont PpDecodeLogFont(std::span<const uint8_t> bytes);
