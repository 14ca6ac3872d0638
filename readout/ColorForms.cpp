#include "ColorForms.h"

#include <array>

#include "CieForms.h"
#include "OklabForms.h"
#include "PixelReadout.h"
#include "SrgbForms.h"

namespace tintscope {

namespace {

constexpr std::array<ColorFormInfo, 13> Forms{{
    {ColorForm::Hex, "hex", "Hex", "#RRGGBB"},
    {ColorForm::Rgb, "rgb", "RGB", "rgb(R, G, B), 0 to 255"},
    {ColorForm::Hsl, "hsl", "HSL", "hsl(H S% L%), CSS"},
    {ColorForm::Hwb, "hwb", "HWB", "hwb(H W% B%), CSS"},
    {ColorForm::Lab, "lab", "CIE Lab", "lab(L a b), CSS (D50)"},
    {ColorForm::Lch, "lch", "CIE LCH", "lch(L C H), CSS (D50)"},
    {ColorForm::Oklab, "oklab", "Oklab", "oklab(L a b), CSS"},
    {ColorForm::Oklch, "oklch", "OkLCh", "oklch(L C H), CSS"},
    {ColorForm::Hsv, "hsv", "HSV/HSB", "hsv(H S% V%)"},
    {ColorForm::Cmyk, "cmyk", "CMYK (naive)", "device-cmyk(C% M% Y% K%), naive: no profile"},
    {ColorForm::Xyz, "xyz", "CIE XYZ (D65)", "color(xyz-d65 X Y Z)"},
    {ColorForm::Decimal, "decimal", "Decimal", "0xRRGGBB as a decimal number"},
    {ColorForm::Dollar, "dollar", "$00BBGGRR", "$ and the value's eight hex digits, 00BBGGRR"},
}};

std::string DecimalText(Rgb8 color) {
  return std::to_string((static_cast<unsigned>(color.R) << 16) | (static_cast<unsigned>(color.G) << 8) | color.B);
}

}  // namespace

std::span<const ColorFormInfo> ColorForms() { return Forms; }

std::string ColorFormText(ColorForm form, TColor color) {
  const Rgb8 rgb = RgbOf(color);
  switch (form) {
    case ColorForm::Hex:
      return FormatColor(color).Hash;
    case ColorForm::Rgb:
      return FormatColor(color).RgbFunction;
    case ColorForm::Hsl:
      return HslText(HslOf(rgb));
    case ColorForm::Hwb:
      return HwbText(HwbOf(rgb));
    case ColorForm::Lab:
      return LabText(LabOf(rgb));
    case ColorForm::Lch:
      return LchText(LchOf(rgb));
    case ColorForm::Oklab:
      return OklabText(OklabOf(rgb));
    case ColorForm::Oklch:
      return OklchText(OklchOf(rgb));
    case ColorForm::Hsv:
      return HsvText(HsvOf(rgb));
    case ColorForm::Cmyk:
      return NaiveCmykText(NaiveCmykOf(rgb));
    case ColorForm::Xyz:
      return XyzText(XyzD65Of(rgb));
    case ColorForm::Decimal:
      return DecimalText(rgb);
    case ColorForm::Dollar:
      return FormatColor(color).Dollar;
  }
  return {};
}

}  // namespace tintscope
