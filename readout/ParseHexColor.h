#pragma once
// Reading a colour the user types, such as the reference the inspector measures contrast
// against.

#include <string>
#include <string_view>
#include <variant>

#include "Srgb.h"

namespace tintscope {

// "#RRGGBB", or CSS's short "#RGB" (each digit doubled: "#f80" is "#FF8800"); hex digits in
// either case, nothing before or after (no spaces). No alpha forms (#RGBA, #RRGGBBAA): the
// screen has no transparency to compare. Anything else gives a one-line message quoting it:
//   "#12345" is no colour: write #RRGGBB or #RGB
// Errors are returned, not thrown, as the template's are.
std::variant<Rgb8, std::string> ParseHexColor(std::string_view text);

}  // namespace tintscope
