// Comparing two drawings of the same picture that may differ in how they
// smooth their edges: both images are softened by about a pixel, then a
// pixel differs when one of its channels differs by more than a tolerance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pngdiff {

// An image of straight (not premultiplied) RGBA pixels, 8 bits a channel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top down
};

// Reads a PNG file of any colour type and depth as RGBA; `error` tells why
// when it returns nothing.
std::optional<Image> ReadPng(const std::string& path, std::string& error);

// How many pixels of `a` and `b`, both blurred by a Gaussian of one pixel's
// standard deviation (edges extended), differ by more than `tolerance`
// (0..255) in one of their premultiplied channels. Nothing when the sizes
// differ.
std::optional<int64_t> CountDiffering(const Image& a, const Image& b, float tolerance);

}  // namespace pngdiff
