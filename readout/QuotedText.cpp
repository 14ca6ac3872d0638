#include "QuotedText.h"

namespace tintscope {

std::string QuotedText(std::string_view text) {
  constexpr std::size_t Longest = 24;
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size() && i < Longest; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      quoted += static_cast<char>(c);
    } else {
      constexpr const char* digits = "0123456789ABCDEF";
      quoted += {'\\', 'x', digits[c >> 4], digits[c & 0xFu]};
    }
  }
  quoted += "\"";
  // Outside the quotes, where it cannot be taken for part of the text.
  if (text.size() > Longest) quoted += "...";
  return quoted;
}

}  // namespace tintscope
