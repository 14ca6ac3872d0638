#pragma once
// User text inside an error message.

#include <string>
#include <string_view>

namespace tintscope {

// text in double quotes, on one line whatever it holds: bytes that would not print, and the
// quote and backslash, as \xNN; a longer text cut after 24 bytes, "..." after the closing quote.
std::string QuotedText(std::string_view text);

}  // namespace tintscope
