#pragma once
// Oklab and its cylinder OkLCh, from XYZ (D65) by the two matrices and the cube root CSS
// Color 4 gives.

#include <optional>
#include <string>

#include "CieForms.h"

namespace tintscope {

// L 0 to 1; a and b about -0.4 to 0.4.
struct Oklab {
  double L = 0;
  double A = 0;
  double B = 0;
};
// L as in Oklab; C the chroma, 0 up (about 0.37 at most in sRGB); H in degrees, [0, 360),
// empty for a grey.
struct Oklch {
  double L = 0;
  double C = 0;
  std::optional<double> H;
};

Oklab OklabFromXyzD65(const Xyz& d65);
// A grey has a = b = 0 and no hue, as in CieForms.h.
Oklab OklabOf(Rgb8 color);
Oklch OklchOf(Rgb8 color);

// The texts, as CSS Color 4 serialises them (L as a number 0 to 1), L, a, b and C to five
// decimals (four are too few for some saturated colours to read back as themselves) and the
// hue to two, trailing zeros dropped, hue "none" for a grey:
//   "oklab(0.49931 -0.03304 -0.09297)", "oklch(0.49931 0.09866 250.43)", "oklch(0.59987 0 none)"
std::string OklabText(const Oklab& oklab);
std::string OklchText(const Oklch& oklch);

}  // namespace tintscope
