#include "cgmint/textcode.h"

namespace cgm {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr uint8_t kEscape = 0x1B;

// Unicode of the code page 1252 codes 0x80 to 0x9F; the five codes it
// leaves free stand for the C1 controls of the same value.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

TextEncoding finalByteEncoding(char f) {
  switch (f) {
    case 'G':
    case 'H':
    case 'I':
      return TextEncoding::Utf8;
    case '@':
    case 'C':
    case 'E':
    case 'J':
    case 'K':
    case 'L':
      return TextEncoding::Utf16;
    default:
      return TextEncoding::Bytes;
  }
}

// Reads one character of `coding` at `at`, moving past it.
char32_t next(std::span<const uint8_t> b, std::size_t& at, TextEncoding coding, bool littleEndian) {
  const std::size_t n = b.size();
  if (coding == TextEncoding::Bytes) return b[at++];
  if (coding == TextEncoding::Utf16) {
    const auto unit = [&](std::size_t i) -> char32_t {
      return littleEndian ? (b[i] | b[i + 1] << 8) : (b[i] << 8 | b[i + 1]);
    };
    if (n - at < 2) {
      at = n;
      return kReplacement;
    }
    const char32_t first = unit(at);
    at += 2;
    if (first < 0xD800 || first > 0xDFFF) return first;
    if (first >= 0xDC00 || n - at < 2) return kReplacement;
    const char32_t second = unit(at);
    if (second < 0xDC00 || second > 0xDFFF) return kReplacement;
    at += 2;
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }
  const uint8_t lead = b[at++];
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < more; ++k) {
    // A sequence cut short gives one replacement, and the byte that cut it
    // starts the next character.
    if (at >= n || (b[at] & 0xC0) != 0x80) return kReplacement;
    c = c << 6 | (b[at++] & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

}  // namespace

TextEncoding completeCodeEncoding(std::string_view tail) {
  if (tail.empty()) return TextEncoding::Bytes;
  // The tail may carry the intermediate bytes ("%/I") or only the final one.
  return finalByteEncoding(tail.back());
}

std::optional<std::u32string> decodeText(std::span<const uint8_t> b, TextEncoding coding) {
  bool littleEndian = false;
  std::size_t at = 0;
  const std::size_t n = b.size();
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    coding = TextEncoding::Utf8;
    at = 3;
  } else if (n >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE))) {
    coding = TextEncoding::Utf16;
    littleEndian = b[0] == 0xFF;
    at = 2;
  }
  bool unicode = coding != TextEncoding::Bytes;
  std::u32string out;
  out.reserve(n);
  while (at < n) {
    // "ESC % / F" and "ESC % F" switch codings; "ESC % @" returns to bytes.
    // (Not inside 16-bit units, whose bytes are no ISO 2022 codes.)
    if (coding != TextEncoding::Utf16 && b[at] == kEscape && n - at >= 3 && b[at + 1] == '%') {
      const bool slash = b[at + 2] == '/' && n - at >= 4;
      const char f = static_cast<char>(b[at + (slash ? 3 : 2)]);
      const TextEncoding switched = f == '@' && !slash ? TextEncoding::Bytes : finalByteEncoding(f);
      if (switched != TextEncoding::Bytes || (f == '@' && !slash)) {
        coding = switched;
        littleEndian = false;
        unicode = unicode || switched != TextEncoding::Bytes;
        at += slash ? 4 : 3;
        continue;
      }
    }
    out.push_back(next(b, at, coding, littleEndian));
  }
  if (!unicode) return std::nullopt;
  return out;
}

char32_t ansiToUnicode(uint8_t code) { return code >= 0x80 && code < 0xA0 ? kAnsiHigh[code - 0x80] : code; }

int unicodeToAnsi(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    if (kAnsiHigh[i] == c) return 0x80 + i;
  }
  return -1;
}

}  // namespace cgm
