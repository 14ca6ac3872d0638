#pragma once
// Reading the refresh interval the user typed.

#include <cstdint>
#include <string_view>

namespace tintscope {

// The text as a signed 32-bit number, or fallback when it is not one. Accepted, with nothing
// else before or after: leading spaces, then either an optional "+" or "-" and decimal digits
// within -2147483648..2147483647, or a "$", "x", "X", "0x" or "0X" prefix and hex digits (no
// sign) up to FFFFFFFF, where values above 7FFFFFFF come out negative (two's complement).
std::int32_t ParseInterval(std::string_view text, std::int32_t fallback);

}  // namespace tintscope
