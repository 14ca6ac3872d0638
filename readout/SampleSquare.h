#pragma once
// The colour of a square of pixels around the pointer, for a steadier reading than one pixel
// gives on dithered, anti-aliased or noisy pictures.

#include <cstdint>
#include <span>

#include "ColorTypes.h"

namespace tintscope {

// The square's side, N: odd, from 1 (the pixel alone) up to 31, twice the loupe's square.
constexpr std::int32_t MaxSampleSize = 31;
constexpr bool IsSampleSize(std::int32_t n) { return n >= 1 && n <= MaxSampleSize && n % 2 == 1; }

// Per channel, over the pixels that could be read. The channels are taken apart, so the
// median colour need not be one of the pixels. Both are -1, what a failed read gives, when no
// pixel of the square could be read.
struct SquareSample {
  TColor Mean = -1;    // each channel's mean, rounded half up
  TColor Median = -1;  // each channel's median; of an even count, the mean of the middle two, rounded half up
  std::int32_t Readable = 0;  // how many of the n * n pixels entered it
  friend bool operator==(const SquareSample&, const SquareSample&) = default;
};

// The n x n square at the centre of a side x side square of pixels given row by row, side odd.
// Pixels that could not be read (negative values: a pixel read gives -1 for them) are left out.
// The channels are averaged as they are encoded (sRGB), as other pickers do, not in linear light.
// Throws std::invalid_argument when n is no sample size, n > side or pixels does not hold
// side * side values.
SquareSample SampleSquare(std::span<const TColor> pixels, std::int32_t side, std::int32_t n);
// The same on a square read around the pointer, of whatever side it was read.
SquareSample SampleSquare(const ScreenRegion& region, std::int32_t n);

}  // namespace tintscope
