#pragma once
// The forms computed straight from the sRGB components, with no change of colour space: HSL,
// HWB and HSV (the cylinders around sRGB's grey axis) and the naive device CMYK.

#include <optional>
#include <string>

#include "Srgb.h"

namespace tintscope {

// Hues are in degrees, [0, 360), measured from red; empty for a grey (red = green = blue),
// whose hue is powerless. The other components are percentages, 0 to 100.
struct Hsl {
  std::optional<double> H;
  double S = 0;
  double L = 0;
};
struct Hwb {
  std::optional<double> H;
  double W = 0;
  double B = 0;
};
struct Hsv {
  std::optional<double> H;
  double S = 0;
  double V = 0;
};
// Naive device CMYK: ink amounts from sRGB by 1 - component with the grey part put into K,
// as CSS Color 5 converts device-cmyk() without a profile. No printer, paper or profile enters
// it: it is not what a press would print, only a starting point. Percentages, 0 to 100.
struct NaiveCmyk {
  double C = 0;
  double M = 0;
  double Y = 0;
  double K = 0;
};

Hsl HslOf(Rgb8 color);
Hwb HwbOf(Rgb8 color);
Hsv HsvOf(Rgb8 color);
NaiveCmyk NaiveCmykOf(Rgb8 color);

// The texts, in CSS Color 4's space-separated syntax, each number to one decimal (enough for
// every 8-bit colour to read back as itself) with trailing zeros dropped, hue "none" for a grey:
//   "hsl(210 50% 40%)", "hwb(210 20% 40%)", "hsl(none 0% 50.2%)"
// HSV is no CSS form; it is written the same way: "hsv(210 66.7% 60%)".
// CMYK is written as CSS Color 5's device-cmyk(): "device-cmyk(66.7% 33.3% 0% 40%)".
std::string HslText(const Hsl& hsl);
std::string HwbText(const Hwb& hwb);
std::string HsvText(const Hsv& hsv);
std::string NaiveCmykText(const NaiveCmyk& cmyk);

}  // namespace tintscope
