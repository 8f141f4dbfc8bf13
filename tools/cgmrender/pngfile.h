// Writing a bitmap as a PNG file through the Windows Imaging Component.
#pragma once

#include <string>

#include "tools/cgmrender/bitmap.h"

// Encodes `bitmap` and writes it to `path` (replacing a file there). Returns
// an empty string, or the reason it failed; no partial file is left.
std::string WritePng(const Bitmap& bitmap, const std::string& path);
