#include "ParseInterval.h"

#include <optional>

namespace tintscope {

namespace {

// ASCII only: the locale must not decide what counts as a digit.
std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned value;
  if (c >= '0' && c <= '9')
    value = static_cast<unsigned>(c - '0');
  else if (c >= 'a' && c <= 'f')
    value = static_cast<unsigned>(c - 'a') + 10;
  else if (c >= 'A' && c <= 'F')
    value = static_cast<unsigned>(c - 'A') + 10;
  else
    return std::nullopt;
  if (value >= base) return std::nullopt;
  return value;
}

// One or more digits and nothing else, their value at most limit. The running value never
// exceeds limit before the next step, so with limit below 2^32 it cannot overflow 64 bits,
// however many digits (leading zeros included) the text has.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, unsigned base, std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const std::optional<unsigned> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    if (value > limit) return std::nullopt;
  }
  return value;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::int32_t ParseInterval(std::string_view text, std::int32_t fallback) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return fallback;  // empty, or spaces only
  text.remove_prefix(first);

  static constexpr std::string_view HexPrefixes[] = {"$", "x", "X", "0x", "0X"};
  for (std::string_view prefix : HexPrefixes) {
    if (!StartsWith(text, prefix)) continue;
    const std::optional<std::uint64_t> value = ReadDigits(text.substr(prefix.size()), 16, 0xFFFFFFFFu);
    if (!value) return fallback;
    // Conversion to a signed type wraps modulo 2^32 (defined since C++20).
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
  }

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The magnitude of -2147483648 is one more than that of the largest positive value.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  const std::optional<std::uint64_t> magnitude = ReadDigits(text, 10, limit);
  if (!magnitude) return fallback;
  const std::int64_t value = negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(value);
}

}  // namespace tintscope
