#include "Srgb.h"

#include <cmath>

#include "PixelReadout.h"

namespace tintscope {

Rgb8 RgbOf(TColor color) {
  const std::uint32_t rgb = ResolveColor(color);
  return {static_cast<std::uint8_t>(rgb & 0xFFu), static_cast<std::uint8_t>((rgb >> 8) & 0xFFu),
          static_cast<std::uint8_t>((rgb >> 16) & 0xFFu)};
}

double SrgbToLinear(double encoded) {
  if (encoded <= 0.04045) return encoded / 12.92;
  return std::pow((encoded + 0.055) / 1.055, 2.4);
}

LinearRgb ToLinear(Rgb8 color) {
  return {SrgbToLinear(color.R / 255.0), SrgbToLinear(color.G / 255.0), SrgbToLinear(color.B / 255.0)};
}

}  // namespace tintscope
