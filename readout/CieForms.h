#pragma once
// The CIE forms: XYZ (D65), and CIE Lab and LCH, which CSS defines on a D50 white, reached
// from D65 by the Bradford chromatic adaptation. Formulas and matrices as CSS Color 4 gives them.

#include <optional>
#include <string>

#include "Srgb.h"

namespace tintscope {

// Tristimulus values with Y = 1 for the white.
struct Xyz {
  double X = 0;
  double Y = 0;
  double Z = 0;
};
// L 0 to 100; a and b unbounded, about -128 to 127 for sRGB colours.
struct Lab {
  double L = 0;
  double A = 0;
  double B = 0;
};
// L as in Lab; C the chroma, 0 up; H the hue in degrees, [0, 360), empty for a grey.
struct Lch {
  double L = 0;
  double C = 0;
  std::optional<double> H;
};

Xyz XyzD65Of(const LinearRgb& linear);
Xyz XyzD65Of(Rgb8 color);
// Bradford adaptation from the D65 white to the D50 white.
Xyz D50FromD65(const Xyz& d65);
Lab LabFromXyzD50(const Xyz& d50);
// A grey (red = green = blue) has a = b = 0 and no hue; the matrices would leave it a
// chroma of a few millionths and a meaningless hue.
Lab LabOf(Rgb8 color);
// The angle of (a, b) in degrees, [0, 360): the hue of a Lab-like pair.
double HueDegrees(double a, double b);
Lch LchOf(Rgb8 color);

// The texts, as CSS Color 4 serialises them (L as a number, not a percentage), each number
// to two decimals with trailing zeros dropped, hue "none" for a grey:
//   "lab(41.52 -4.57 -33.49)", "lch(41.52 33.8 262.23)", "lch(53.59 0 none)"
// XYZ is CSS Color 4's color() form, to five decimals: "color(xyz-d65 0.11866 0.12506 0.31927)".
std::string LabText(const Lab& lab);
std::string LchText(const Lch& lch);
std::string XyzText(const Xyz& xyz);

}  // namespace tintscope
