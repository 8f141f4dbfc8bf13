#include "tools/pngcompare/pngdiff.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace pngdiff {
namespace {

constexpr int kChannels = 4;
// A Gaussian of sigma 1 cut where its weights fall below a sixteen-bit
// step, four pixels out. Each pixel's weight sums the Gaussian at three
// points across the pixel rather than at its centre: the softening the
// comparison's tolerance was chosen with (ImageMagick's -blur 0x1) is made
// so, and point samples give a sharper peak that turns thin lines one pixel
// apart into differences.
constexpr int kRadius = 4;
constexpr int kSamples = 3;
using Kernel = std::array<float, 2 * kRadius + 1>;

Kernel MakeKernel() {
  Kernel k{};
  constexpr int kReach = ((2 * kRadius + 1) * kSamples - 1) / 2;
  double sum = 0;
  for (int u = -kReach; u <= kReach; ++u) {
    const double at = static_cast<double>(u) / kSamples;
    const double w = std::exp(-0.5 * at * at);
    k[static_cast<std::size_t>((u + kReach) / kSamples)] += static_cast<float>(w);
    sum += w;
  }
  for (float& w : k) w = static_cast<float>(w / sum);
  return k;
}

// to[i] += weight * from[i] over `n` floats: the one loop both passes are
// made of, which the compiler turns into vector instructions.
void AddScaled(float* to, const float* from, float weight, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] += weight * from[i];
}

}  // namespace

std::optional<Image> ReadPng(const std::string& path, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = png.message;
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    error = png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

// Blurring is linear, so the difference of the two blurred images is the
// blurred difference of the images: one image to blur instead of two, and
// none of it where the images agree within the kernel's reach, which is
// most of a pair of drawings of the same picture.
std::optional<int64_t> CountDiffering(const Image& a, const Image& b, float tolerance) {
  if (a.width != b.width || a.height != b.height) return std::nullopt;
  const int width = a.width, height = a.height;
  if (width <= 0 || height <= 0) return 0;
  static const Kernel kernel = MakeKernel();
  const std::size_t row = static_cast<std::size_t>(width) * kChannels;
  const std::size_t pad = static_cast<std::size_t>(kRadius) * kChannels;

  // Each row of the difference, extended by its edge pixels on both sides,
  // blurred along the row; rows without a difference are left at zero.
  std::vector<float> across(row * static_cast<std::size_t>(height), 0.0f);
  std::vector<bool> differs(static_cast<std::size_t>(height), false);
  std::vector<float> extended(row + 2 * pad);
  for (int y = 0; y < height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * row;
    if (std::equal(a.rgba.begin() + static_cast<std::ptrdiff_t>(at), a.rgba.begin() + static_cast<std::ptrdiff_t>(at + row),
                   b.rgba.begin() + static_cast<std::ptrdiff_t>(at)))
      continue;
    differs[static_cast<std::size_t>(y)] = true;
    for (std::size_t i = 0; i < row; i += kChannels) {
      const float alphaA = a.rgba[at + i + 3] / 255.0f, alphaB = b.rgba[at + i + 3] / 255.0f;
      for (std::size_t c = 0; c < 3; ++c)
        extended[pad + i + c] = a.rgba[at + i + c] * alphaA - b.rgba[at + i + c] * alphaB;
      extended[pad + i + 3] = static_cast<float>(a.rgba[at + i + 3]) - static_cast<float>(b.rgba[at + i + 3]);
    }
    for (std::size_t i = 0; i < pad; ++i) {
      extended[i] = extended[pad + i % kChannels];
      extended[pad + row + i] = extended[pad + row - kChannels + i % kChannels];
    }
    for (int k = 0; k < 2 * kRadius + 1; ++k)
      AddScaled(&across[at], &extended[static_cast<std::size_t>(k) * kChannels], kernel[static_cast<std::size_t>(k)], row);
  }

  // Down the columns, a whole row at a time, rows beyond the edges taking
  // the edge rows.
  int64_t differing = 0;
  std::vector<float> blurred(row);
  for (int y = 0; y < height; ++y) {
    const int from = std::max(y - kRadius, 0), to = std::min(y + kRadius, height - 1);
    if (std::none_of(differs.begin() + from, differs.begin() + to + 1, [](bool d) { return d; })) continue;
    std::fill(blurred.begin(), blurred.end(), 0.0f);
    for (int k = -kRadius; k <= kRadius; ++k) {
      const std::size_t source = static_cast<std::size_t>(std::clamp(y + k, 0, height - 1)) * row;
      AddScaled(blurred.data(), &across[source], kernel[static_cast<std::size_t>(k + kRadius)], row);
    }
    for (std::size_t i = 0; i < row; i += kChannels) {
      const bool beyond = std::fabs(blurred[i]) > tolerance || std::fabs(blurred[i + 1]) > tolerance ||
                          std::fabs(blurred[i + 2]) > tolerance || std::fabs(blurred[i + 3]) > tolerance;
      differing += beyond ? 1 : 0;
    }
  }
  return differing;
}

}  // namespace pngdiff
