#pragma once
// Numbers as the colour forms write them: a fixed number of decimals, then CSS's shortest form.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tintscope {

// value rounded half away from zero to decimals places (0 to 9), with trailing zeros and a
// lone point dropped and "-0" written "0": 0.5 -> "0.5", 50.0 -> "50", -0.0004 at 3 -> "0".
// |value| stays below 1e9 in every form.
std::string CssNumber(double value, int decimals);

// The same rounding with every decimal kept, for figures that should keep their width as they
// change: 4.5 at 2 -> "4.50".
std::string FixedNumber(double value, int decimals);

// A hue in degrees, rounded as CssNumber and brought into [0, 360) after rounding (359.96 at
// one decimal is "0"); "none" when the hue is powerless (the colour is a grey).
std::string CssHue(std::optional<double> degrees, int decimals);

// A functional notation with space-separated arguments: CssFunction("lab", {"50", "1", "2"})
// is "lab(50 1 2)".
std::string CssFunction(std::string_view name, std::initializer_list<std::string> arguments);

}  // namespace tintscope
