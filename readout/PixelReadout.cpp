#include "PixelReadout.h"

#include <cstdio>

#include "StandardColorNames.h"
#include "SysColor.h"

namespace tintscope {

namespace {

std::string Decimal(std::int32_t value) {
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

std::uint32_t ResolveColor(TColor color) {
  if (color < 0) return GetSysColor(static_cast<int>(static_cast<std::uint32_t>(color) & 0xFFu));
  return static_cast<std::uint32_t>(color);
}

std::string ColorText(TColor color) {
  for (const auto& row : StandardColorNames)
    if (row.Value == color) return std::string(row.Name);
  char text[16];
  const int length = std::snprintf(text, sizeof text, "$%.8X", static_cast<unsigned>(static_cast<std::uint32_t>(color)));
  return std::string(text, static_cast<std::size_t>(length));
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

}  // namespace tintscope
