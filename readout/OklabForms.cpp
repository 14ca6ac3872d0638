#include "OklabForms.h"

#include <cmath>

#include "CssNumber.h"

namespace tintscope {

namespace {

constexpr int Decimals = 5;
constexpr int HueDecimals = 2;

// XYZ (D65) to the cone-like LMS responses, and their cube roots to Lab.
constexpr double XyzToLms[3][3] = {
    {0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
    {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
    {0.0481771893596242, 0.2642395317527308, 0.6335478284694309},
};
constexpr double LmsToOklab[3][3] = {
    {0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
    {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
    {0.0259040424655478, 0.7827717124575296, -0.8086757549230774},
};

}  // namespace

Oklab OklabFromXyzD65(const Xyz& d65) {
  double lms[3];
  for (int i = 0; i < 3; ++i)
    lms[i] = std::cbrt(XyzToLms[i][0] * d65.X + XyzToLms[i][1] * d65.Y + XyzToLms[i][2] * d65.Z);
  double lab[3];
  for (int i = 0; i < 3; ++i) lab[i] = LmsToOklab[i][0] * lms[0] + LmsToOklab[i][1] * lms[1] + LmsToOklab[i][2] * lms[2];
  return {lab[0], lab[1], lab[2]};
}

Oklab OklabOf(Rgb8 color) {
  Oklab oklab = OklabFromXyzD65(XyzD65Of(color));
  if (IsGrey(color)) oklab.A = oklab.B = 0;
  return oklab;
}

Oklch OklchOf(Rgb8 color) {
  const Oklab oklab = OklabOf(color);
  Oklch oklch{oklab.L, std::hypot(oklab.A, oklab.B), std::nullopt};
  if (!IsGrey(color)) oklch.H = HueDegrees(oklab.A, oklab.B);
  return oklch;
}

std::string OklabText(const Oklab& oklab) {
  return CssFunction("oklab", {CssNumber(oklab.L, Decimals), CssNumber(oklab.A, Decimals), CssNumber(oklab.B, Decimals)});
}

std::string OklchText(const Oklch& oklch) {
  return CssFunction("oklch", {CssNumber(oklch.L, Decimals), CssNumber(oklch.C, Decimals), CssHue(oklch.H, HueDecimals)});
}

}  // namespace tintscope
