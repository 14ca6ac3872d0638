#pragma once
// The 8-bit sRGB colour every other form is computed from, and its decoding to linear light.

#include <cstdint>

#include "ColorTypes.h"

namespace tintscope {

struct Rgb8 {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The components the readout shows for the value: a negative value is resolved as
// ResolveColor does, so a failed read (-1) is black.
Rgb8 RgbOf(TColor color);

// The pixel value 0x00BBGGRR.
constexpr TColor PixelOf(Rgb8 color) {
  return static_cast<TColor>(color.R | (color.G << 8) | (color.B << 16));
}

// Red = green = blue: the grey axis, where every hue is powerless.
constexpr bool IsGrey(Rgb8 color) { return color.R == color.G && color.G == color.B; }

// Linear-light sRGB, each component 0 to 1.
struct LinearRgb {
  double R = 0;
  double G = 0;
  double B = 0;
};

// The sRGB transfer function undone (IEC 61966-2-1): linear below 0.04045, a 2.4 power above.
// encoded is 0 to 1.
double SrgbToLinear(double encoded);
LinearRgb ToLinear(Rgb8 color);

}  // namespace tintscope
