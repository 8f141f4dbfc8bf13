// A scan of an existing binary page file: where each picture begins and the
// strings of its text elements, which the keyword indexes are built from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct ScannedPages {
  std::vector<uint32_t> positions;               // file offset of every BEGIN PICTURE
  std::vector<std::vector<std::string>> texts;   // per picture, its text elements in stream order
};

// Walks the elements of a binary metafile with bounded reads. Text strings
// are taken while the VDC type is integer; a file with real VDC gives the
// pictures without texts. Nothing, with a message, when an element runs past
// the end or the file holds no picture.
std::optional<ScannedPages> ScanPageFile(std::span<const uint8_t> file, std::string& error);
