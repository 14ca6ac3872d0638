#include "ParseHexColor.h"

#include "QuotedText.h"

namespace tintscope {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::variant<Rgb8, std::string> ParseHexColor(std::string_view text) {
  const std::string wrong = QuotedText(text) + " is no colour: write #RRGGBB or #RGB";
  if (text.size() != 4 && text.size() != 7) return wrong;
  if (text[0] != '#') return wrong;
  int digits[6];
  const std::size_t count = text.size() - 1;
  for (std::size_t i = 0; i < count; ++i)
    if ((digits[i] = HexDigit(text[i + 1])) < 0) return wrong;
  const auto channel = [&](std::size_t i) {
    return static_cast<std::uint8_t>(count == 3 ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1]);
  };
  return Rgb8{channel(0), channel(1), channel(2)};
}

}  // namespace tintscope
