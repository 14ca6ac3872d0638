#include "SrgbForms.h"

#include <algorithm>

#include "CssNumber.h"

namespace tintscope {

namespace {

constexpr int Decimals = 1;

// The sRGB components 0 to 1 with their largest, smallest, and the hue the largest one and
// the spread between them give (empty for a grey).
struct Cylinder {
  double Max = 0;
  double Min = 0;
  std::optional<double> Hue;
};

Cylinder CylinderOf(Rgb8 color) {
  const double r = color.R / 255.0, g = color.G / 255.0, b = color.B / 255.0;
  Cylinder c;
  c.Max = std::max({r, g, b});
  c.Min = std::min({r, g, b});
  const double spread = c.Max - c.Min;
  if (spread == 0) return c;
  // Six sectors of 60 degrees, each between a primary and a secondary colour.
  double sector;
  if (color.R >= color.G && color.R >= color.B)
    sector = (g - b) / spread + (g < b ? 6 : 0);
  else if (color.G >= color.B)
    sector = (b - r) / spread + 2;
  else
    sector = (r - g) / spread + 4;
  c.Hue = sector * 60;
  return c;
}

std::string Percent(double value) { return CssNumber(value, Decimals) + "%"; }

}  // namespace

Hsl HslOf(Rgb8 color) {
  const Cylinder c = CylinderOf(color);
  const double lightness = (c.Max + c.Min) / 2;
  double saturation = 0;
  if (c.Hue) saturation = (c.Max - lightness) / std::min(lightness, 1 - lightness);
  return {c.Hue, saturation * 100, lightness * 100};
}

Hwb HwbOf(Rgb8 color) {
  const Cylinder c = CylinderOf(color);
  return {c.Hue, c.Min * 100, (1 - c.Max) * 100};
}

Hsv HsvOf(Rgb8 color) {
  const Cylinder c = CylinderOf(color);
  return {c.Hue, c.Max == 0 ? 0 : (c.Max - c.Min) / c.Max * 100, c.Max * 100};
}

NaiveCmyk NaiveCmykOf(Rgb8 color) {
  const double r = color.R / 255.0, g = color.G / 255.0, b = color.B / 255.0;
  const double k = 1 - std::max({r, g, b});
  if (k == 1) return {0, 0, 0, 100};  // black: no ink but K
  return {(1 - r - k) / (1 - k) * 100, (1 - g - k) / (1 - k) * 100, (1 - b - k) / (1 - k) * 100, k * 100};
}

std::string HslText(const Hsl& hsl) { return CssFunction("hsl", {CssHue(hsl.H, Decimals), Percent(hsl.S), Percent(hsl.L)}); }

std::string HwbText(const Hwb& hwb) { return CssFunction("hwb", {CssHue(hwb.H, Decimals), Percent(hwb.W), Percent(hwb.B)}); }

std::string HsvText(const Hsv& hsv) { return CssFunction("hsv", {CssHue(hsv.H, Decimals), Percent(hsv.S), Percent(hsv.V)}); }

std::string NaiveCmykText(const NaiveCmyk& cmyk) {
  return CssFunction("device-cmyk", {Percent(cmyk.C), Percent(cmyk.M), Percent(cmyk.Y), Percent(cmyk.K)});
}

}  // namespace tintscope
