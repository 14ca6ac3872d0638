#pragma once
// Every form the colour is shown and copied in, by one name each: the inspector lists them,
// the output template takes their names as tokens.

#include <span>
#include <string>
#include <string_view>

#include "ColorTypes.h"

namespace tintscope {

enum class ColorForm { Hex, Rgb, Hsl, Hwb, Lab, Lch, Oklab, Oklch, Hsv, Cmyk, Xyz, Decimal, Dollar };

struct ColorFormInfo {
  ColorForm Form;
  std::string_view Token;  // its name in a template: {hex}
  std::string_view Label;  // its name beside it in the inspector
  std::string_view Description;  // one line, for --help
};

// In the order the inspector shows them.
std::span<const ColorFormInfo> ColorForms();

// The form's text for the colour. Every form but Dollar is of the components the readout shows
// (a negative value resolved as ResolveColor does, so a failed read is black); Dollar is of the
// value as read, as the readout's "$" text. Hex and Rgb are FormatColor's Hash and RgbFunction,
// Dollar its Dollar. Each form's header tells its decimals:
//   Hex      "#336699"                  upper-case, as FormatColor
//   Rgb      "rgb(51, 102, 153)"        CSS's serialisation of an sRGB colour
//   Hsl      "hsl(210 50% 40%)"         SrgbForms.h
//   Hwb      "hwb(210 20% 40%)"         SrgbForms.h
//   Lab      "lab(41.52 -4.57 -33.49)"  CieForms.h
//   Lch      "lch(41.52 33.8 262.23)"   CieForms.h
//   Oklab    "oklab(0.49931 -0.03304 -0.09297)"  OklabForms.h
//   Oklch    "oklch(0.49931 0.09866 250.43)"     OklabForms.h
//   Hsv      "hsv(210 66.7% 60%)"       SrgbForms.h
//   Cmyk     "device-cmyk(66.7% 33.3% 0% 40%)"  naive, SrgbForms.h
//   Xyz      "color(xyz-d65 0.11866 0.12506 0.31927)"  CieForms.h
//   Decimal  "3368601"                  0xRRGGBB (the web's hex digits) as a decimal number
//   Dollar   "$00996633"                the value as read, 0x00BBGGRR
std::string ColorFormText(ColorForm form, TColor color);

}  // namespace tintscope
