/*
 * Turns a colour value into the texts shown for it. The red, green and blue numbers come from the
 * value after ResolveColor, while the name or "$" text comes from the value as sampled. A negative
 * value therefore shows the components of a system colour beside its own hex digits.
 */
#include "PixelReadout.h"

#include <charconv>

#include "StandardColorNames.h"
#include "SysColor.h"

namespace tintscope {

namespace {

// Plain decimal: no leading zeros, no plus sign, no grouping, "-" before a negative number.
std::string Decimal(std::int32_t value) {
  // The longest result, -2147483648, has 11 characters, so the conversion cannot run out of room.
  // No terminating zero is written, which is why the string is built up to the end pointer.
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// "$" and the 32 bits as eight upper-case hex digits, a negative value in two's complement.
std::string DollarText(TColor color) {
  // Index 0 keeps its "$" while the digits are filled in from the right, lowest four bits first.
  // The bits are unsigned so that the shift brings in zeros: -1 gives "$FFFFFFFF".
  std::string text(9, '$');
  auto bits = static_cast<std::uint32_t>(color);
  for (std::size_t i = 8; i > 0; --i, bits >>= 4) text[i] = "0123456789ABCDEF"[bits & 0xFu];
  return text;
}

}  // namespace

std::uint32_t ResolveColor(TColor color) {
  // Only the low byte selects the system colour: 0x80000005 asks for index 5, and -1 for index
  // 255.
  if (color < 0) return GetSysColor(static_cast<int>(static_cast<std::uint32_t>(color) & 0xFFu));
  return static_cast<std::uint32_t>(color);
}

std::string ColorText(TColor color) {
  for (const auto& row : StandardColorNames)
    if (row.Value == color) return std::string(row.Name);
  return DollarText(color);
}

TPixelReadout BuildReadout(const ScreenSample& sample) {
  TPixelReadout readout;
  readout.SwatchColor = sample.Color;
  const std::uint32_t rgb = ResolveColor(sample.Color);
  readout.RedText = Decimal(static_cast<std::int32_t>(rgb & 0xFFu));
  readout.GreenText = Decimal(static_cast<std::int32_t>((rgb >> 8) & 0xFFu));
  readout.BlueText = Decimal(static_cast<std::int32_t>((rgb >> 16) & 0xFFu));
  readout.XText = Decimal(sample.Position.X);
  readout.YText = Decimal(sample.Position.Y);
  readout.HexText = ColorText(sample.Color);
  return readout;
}

TColorFormats FormatColor(TColor color) {
  const std::uint32_t rgb = ResolveColor(color);
  const std::uint32_t red = rgb & 0xFFu, green = (rgb >> 8) & 0xFFu, blue = (rgb >> 16) & 0xFFu;
  TColorFormats formats;
  constexpr const char* digits = "0123456789ABCDEF";
  // Red sits in the lowest byte but is written first: 0x000080FF gives "#FF8000". Each component
  // was masked to 8 bits, so both of its digit indexes stay within 0 to 15.
  formats.Hash = {'#', digits[red >> 4], digits[red & 0xFu], digits[green >> 4], digits[green & 0xFu], digits[blue >> 4], digits[blue & 0xFu]};
  formats.RgbFunction = "rgb(" + Decimal(static_cast<std::int32_t>(red)) + ", " + Decimal(static_cast<std::int32_t>(green)) +
                        ", " + Decimal(static_cast<std::int32_t>(blue)) + ")";
  formats.Dollar = DollarText(color);
  return formats;
}

}  // namespace tintscope
