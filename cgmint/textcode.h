// The character codings of other producers' strings: which complete code a
// CHARACTER SET LIST names (UTF-8 or UTF-16), and the characters of a string
// in it, or in the coding its byte-order mark or an ISO 2022 switch inside
// the string announces. Library page files keep their single-byte text.
// Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cgm {

enum class TextEncoding : uint8_t { Bytes = 0, Utf8, Utf16 };

// CHARACTER SET LIST type of a complete code (ISO 10646 and the like).
constexpr int16_t kCompleteCode = 4;

// The coding that a complete code's designation sequence tail names: the
// final byte of "ESC % / F" or "ESC % F" (G, H, I: UTF-8; @, C, E and J, K,
// L: two-byte codes and UTF-16). Byte text for any other tail.
TextEncoding completeCodeEncoding(std::string_view tail);

// The characters of `bytes`, a string whose character set is `coding`; a
// byte-order mark at the start or an "ESC % / F" switch inside the string
// changes the coding from there on. Nothing when the whole string is byte
// text. Malformed sequences become U+FFFD; a string of 16-bit units without
// a mark is big-endian.
std::optional<std::u32string> decodeText(std::span<const uint8_t> bytes, TextEncoding coding);

// The Unicode character of a Windows ANSI (code page 1252) code, and the
// code of a character, or -1 when the code page has none.
char32_t ansiToUnicode(uint8_t code);
int unicodeToAnsi(char32_t c);

}  // namespace cgm
