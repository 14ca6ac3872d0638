#include "CieForms.h"

#include <cmath>
#include <numbers>

#include "CssNumber.h"

namespace tintscope {

namespace {

constexpr int LabDecimals = 2;
constexpr int XyzDecimals = 5;

// Linear sRGB to XYZ, in the rational form CSS Color 4 derives from the sRGB primaries and
// the D65 white (x 0.3127, y 0.3290).
constexpr double SrgbToXyz[3][3] = {
    {506752.0 / 1228815.0, 87881.0 / 245763.0, 12673.0 / 70218.0},
    {87098.0 / 409605.0, 175762.0 / 245763.0, 12673.0 / 175545.0},
    {7918.0 / 409605.0, 87881.0 / 737289.0, 1001167.0 / 1053270.0},
};

constexpr double BradfordD65ToD50[3][3] = {
    {1.0479297925449969, 0.022946870601609652, -0.05019226628920524},
    {0.02962780877005599, 0.9904344267538799, -0.017073799063418826},
    {-0.009243040646204504, 0.015055191490298152, 0.7518742814281371},
};

// The D50 white from its chromaticity (x 0.3457, y 0.3585), Y = 1.
constexpr Xyz D50White{0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};

// CIE's exact ratios: the cube root holds above Epsilon, a line below it.
constexpr double Epsilon = 216.0 / 24389.0;
constexpr double Kappa = 24389.0 / 27.0;

Xyz Times(const double (&m)[3][3], double x, double y, double z) {
  return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
          m[2][0] * x + m[2][1] * y + m[2][2] * z};
}

double LabF(double t) { return t > Epsilon ? std::cbrt(t) : (Kappa * t + 16) / 116; }

}  // namespace

Xyz XyzD65Of(const LinearRgb& linear) { return Times(SrgbToXyz, linear.R, linear.G, linear.B); }

Xyz XyzD65Of(Rgb8 color) { return XyzD65Of(ToLinear(color)); }

Xyz D50FromD65(const Xyz& d65) { return Times(BradfordD65ToD50, d65.X, d65.Y, d65.Z); }

Lab LabFromXyzD50(const Xyz& d50) {
  const double fx = LabF(d50.X / D50White.X), fy = LabF(d50.Y / D50White.Y), fz = LabF(d50.Z / D50White.Z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab LabOf(Rgb8 color) {
  Lab lab = LabFromXyzD50(D50FromD65(XyzD65Of(color)));
  if (IsGrey(color)) lab.A = lab.B = 0;
  return lab;
}

double HueDegrees(double a, double b) {
  const double hue = std::atan2(b, a) * 180 / std::numbers::pi;
  return hue < 0 ? hue + 360 : hue;
}

Lch LchOf(Rgb8 color) {
  const Lab lab = LabOf(color);
  Lch lch{lab.L, std::hypot(lab.A, lab.B), std::nullopt};
  if (!IsGrey(color)) lch.H = HueDegrees(lab.A, lab.B);
  return lch;
}

std::string LabText(const Lab& lab) {
  return CssFunction("lab", {CssNumber(lab.L, LabDecimals), CssNumber(lab.A, LabDecimals), CssNumber(lab.B, LabDecimals)});
}

std::string LchText(const Lch& lch) {
  return CssFunction("lch", {CssNumber(lch.L, LabDecimals), CssNumber(lch.C, LabDecimals), CssHue(lch.H, LabDecimals)});
}

std::string XyzText(const Xyz& xyz) {
  return CssFunction("color", {"xyz-d65", CssNumber(xyz.X, XyzDecimals), CssNumber(xyz.Y, XyzDecimals),
                               CssNumber(xyz.Z, XyzDecimals)});
}

}  // namespace tintscope
