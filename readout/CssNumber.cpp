#include "CssNumber.h"

#include <cmath>
#include <cstdint>

namespace tintscope {

namespace {

constexpr std::int64_t Pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// scaled / 10^decimals in decimal, trailing zeros dropped unless kept.
std::string ScaledText(std::int64_t scaled, int decimals, bool keepZeros = false) {
  if (scaled == 0 && !keepZeros) return "0";
  std::string digits = std::to_string(scaled < 0 ? -scaled : scaled);
  if (digits.size() <= static_cast<std::size_t>(decimals))
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  std::string text = scaled < 0 ? "-" : "";
  const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
  text.append(digits, 0, whole);
  std::size_t fractionEnd = digits.size();
  while (!keepZeros && fractionEnd > whole && digits[fractionEnd - 1] == '0') --fractionEnd;
  if (fractionEnd > whole) text.append(".").append(digits, whole, fractionEnd - whole);
  return text;
}

std::int64_t Scaled(double value, int decimals) {
  return static_cast<std::int64_t>(std::round(value * static_cast<double>(Pow10[decimals])));
}

}  // namespace

std::string CssNumber(double value, int decimals) { return ScaledText(Scaled(value, decimals), decimals); }

std::string FixedNumber(double value, int decimals) { return ScaledText(Scaled(value, decimals), decimals, true); }

std::string CssHue(std::optional<double> degrees, int decimals) {
  if (!degrees) return "none";
  const std::int64_t turn = 360 * Pow10[decimals];
  std::int64_t scaled = Scaled(*degrees, decimals) % turn;
  if (scaled < 0) scaled += turn;
  return ScaledText(scaled, decimals);
}

std::string CssFunction(std::string_view name, std::initializer_list<std::string> arguments) {
  std::string text(name);
  char separator = '(';
  for (const std::string& argument : arguments) {
    text += separator;
    text += argument;
    separator = ' ';
  }
  return text + ")";
}

}  // namespace tintscope
