// Font width tables: 256 advance widths in ems as 16.16 fixed-point numbers,
// indexed by Macintosh Roman character code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/fontmetrics/afm.h"

using WidthTable = std::array<int32_t, 256>;

constexpr size_t kWidthTableBytes = 1024;

// The width table of a face. Text faces are looked up by glyph name through
// the Macintosh Roman names; symbol faces (font-specific encoding) by their
// own codes. Codes without a glyph get 0, except in a fixed-pitch face, where
// every character occupies the pitch.
WidthTable BuildWidthTable(const AfmFont& font);

// The 1024-byte resource form: 256 little-endian 32-bit values.
std::array<uint8_t, kWidthTableBytes> EncodeWidthTable(const WidthTable& table);

// The width table of an FNTW resource name ("TIMESROMAN", or a CGM font name
// such as "Times-Roman") from the metric files in `afmDir`; nothing, with a
// message in `error`, for an unknown name or an unreadable metric file.
std::optional<WidthTable> LoadWidthTable(const std::string& afmDir, const std::string& fontName,
                                         std::string& error);
