#include "SampleSquare.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tintscope {

namespace {

constexpr std::int32_t MaxPixels = MaxSampleSize * MaxSampleSize;

std::uint32_t RoundedHalf(std::uint32_t twice) { return (twice + 1) / 2; }

}  // namespace

SquareSample SampleSquare(std::span<const TColor> pixels, std::int32_t side, std::int32_t n) {
  if (!IsSampleSize(n) || side % 2 == 0 || n > side || pixels.size() != static_cast<std::size_t>(side) * side)
    throw std::invalid_argument("no square of " + std::to_string(n) + " in one of " + std::to_string(side));
  // One array per channel, of the readable pixels.
  std::array<std::array<std::uint8_t, MaxPixels>, 3> channels;
  std::uint32_t count = 0;
  const std::int32_t first = (side - n) / 2;
  for (std::int32_t row = first; row < first + n; ++row)
    for (std::int32_t column = first; column < first + n; ++column) {
      const TColor pixel = pixels[static_cast<std::size_t>(row) * side + column];
      if (pixel < 0) continue;
      for (int c = 0; c < 3; ++c) channels[c][count] = static_cast<std::uint8_t>(pixel >> (8 * c));
      ++count;
    }
  SquareSample sample;
  sample.Readable = static_cast<std::int32_t>(count);
  if (count == 0) return sample;
  sample.Mean = sample.Median = 0;
  for (int c = 0; c < 3; ++c) {
    auto* begin = channels[c].data();
    auto* end = begin + count;
    std::uint32_t sum = 0;
    for (auto* v = begin; v != end; ++v) sum += *v;
    const std::uint32_t mean = (2 * sum + count) / (2 * count);
    // The middle one, and for an even count the one below it too.
    auto* upper = begin + count / 2;
    std::nth_element(begin, upper, end);
    std::uint32_t median = *upper;
    if (count % 2 == 0) median = RoundedHalf(median + *std::max_element(begin, upper));
    sample.Mean |= static_cast<TColor>(mean << (8 * c));
    sample.Median |= static_cast<TColor>(median << (8 * c));
  }
  return sample;
}

SquareSample SampleSquare(const ScreenRegion& region, std::int32_t n) {
  return SampleSquare(region.Pixels, region.Size, n);
}

}  // namespace tintscope
