#pragma once
// Turning one sample into the seven values on display.

#include <cstdint>
#include <string>

#include "ColorTypes.h"

namespace tintscope {

// 0x00BBGGRR for the value: a negative value is looked up as system colour (value AND 0xFF).
std::uint32_t ResolveColor(TColor color);

// The standard name when the value is one, else "$" and eight upper-case hex digits.
std::string ColorText(TColor color);

TPixelReadout BuildReadout(const ScreenSample& sample);

// The colour in the forms other programs take: for the web and CSS, from the components the
// readout shows ("#336699", "rgb(51, 102, 153)"), and "$" with the value's eight hex digits
// even where the colour has a standard name ("$00996633").
struct TColorFormats {
  std::string Hash;
  std::string RgbFunction;
  std::string Dollar;
  friend bool operator==(const TColorFormats&, const TColorFormats&) = default;
};
TColorFormats FormatColor(TColor color);

}  // namespace tintscope
