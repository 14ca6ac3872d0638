#pragma once
// The interval grammar written another way than the parser, for its tests and its fuzzer to
// compare against: the prefix cut off first, the digits checked as a set, then a length cap
// (leading zeros dropped) that keeps the value within 64 bits, the value from std::strtoll
// and the range checked on it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace tintscope {

// The value the text names, or nothing when it is not a number of the grammar.
inline std::optional<std::int32_t> IntervalReference(const std::string& text) {
  constexpr long long Min = -2147483648LL, Max = 2147483647LL;
  std::string rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  int base = 10;
  for (std::string prefix : {"0x", "0X", "$", "x", "X"}) {
    if (rest.compare(0, prefix.size(), prefix) == 0) {
      rest.erase(0, prefix.size());
      base = 16;
      break;
    }
  }
  const bool negative = base == 10 && rest.compare(0, 1, "-") == 0;
  if (base == 10 && (negative || rest.compare(0, 1, "+") == 0)) rest.erase(0, 1);
  if (rest.empty() || rest.find_first_not_of(base == 16 ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return std::nullopt;
  rest.erase(0, std::min(rest.find_first_not_of('0'), rest.size() - 1));
  if (rest.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
  long long value = std::strtoll(rest.c_str(), nullptr, base);
  if (negative) value = -value;
  if (base == 16 && value > Max) value -= 0x100000000LL;
  if (value < Min || value > Max) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace tintscope
