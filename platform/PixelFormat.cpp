#include "PixelFormat.h"

#include <bit>

namespace tintscope {

namespace {

std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return value >> (bits - 8);
  std::uint32_t widened = 0;
  int filled = 0;
  while (filled < 8) {
    widened = (widened << bits) | value;
    filled += bits;
  }
  return widened >> (filled - 8);
}

}  // namespace

std::uint32_t PixelValue(const PixelFormat& format, const std::uint8_t* data) {
  const unsigned bytes = format.BitsPerPixel / 8;
  std::uint32_t value = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    const unsigned byte = format.MostSignificantByteFirst ? i : bytes - 1 - i;
    value = (value << 8) | data[byte];
  }
  return value;
}

TColor PixelToColor(const PixelFormat& format, std::uint32_t pixel) {
  const std::uint32_t red = Channel(pixel, format.RedMask);
  const std::uint32_t green = Channel(pixel, format.GreenMask);
  const std::uint32_t blue = Channel(pixel, format.BlueMask);
  return static_cast<TColor>(red | (green << 8) | (blue << 16));
}

}  // namespace tintscope
