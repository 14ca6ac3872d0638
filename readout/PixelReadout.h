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

}  // namespace tintscope
