// The readout of any colour value and position: the colour text is a table name for exactly
// the table's values and "$" with eight upper-case hex digits of the value otherwise; the
// components are 0..255 and those of the value (of its system colour when negative); the
// X and Y texts read back as the position.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "PixelReadout.h"
#include "StandardColorNames.h"
#include "SysColor.h"

namespace {

using namespace tintscope;

// A plain decimal: an optional "-" and digits with no leading zero, as "%d" writes it.
bool ReadsBackAs(const std::string& text, long long expected) {
  if (text.empty() || text.size() > 11) return false;
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  if (text[digits] == '0' && text.size() > digits + 1) return false;
  if (text == "-0") return false;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return errno == 0 && value == expected;
}

const StandardColorName* TableRow(TColor color) {
  for (const auto& row : StandardColorNames)
    if (row.Value == color) return &row;
  return nullptr;
}

bool IsTableName(const std::string& text) {
  for (const auto& row : StandardColorNames)
    if (text == row.Name) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  ScreenSample sample;
  std::memcpy(&sample.Color, data, 4);
  std::memcpy(&sample.Position.X, data + 4, 4);
  std::memcpy(&sample.Position.Y, data + 8, 4);
  const TColor color = sample.Color;
  const TPixelReadout readout = BuildReadout(sample);

  FUZZ_CHECK(readout.SwatchColor == color, "swatch %08X for value %08X", static_cast<unsigned>(readout.SwatchColor),
             static_cast<unsigned>(color));
  FUZZ_CHECK(readout.HexText == ColorText(color), "readout text %s, ColorText %s", readout.HexText.c_str(),
             ColorText(color).c_str());

  const std::string& text = readout.HexText;
  if (const StandardColorName* row = TableRow(color)) {
    FUZZ_CHECK(text == row->Name, "value %08X reads %s", static_cast<unsigned>(color), text.c_str());
  } else {
    FUZZ_CHECK(!IsTableName(text), "value %08X outside the table reads %s", static_cast<unsigned>(color), text.c_str());
    FUZZ_CHECK(text.size() == 9 && text[0] == '$' && text.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos,
               "value %08X reads %s", static_cast<unsigned>(color), text.c_str());
    const unsigned long back = std::strtoul(text.c_str() + 1, nullptr, 16);
    FUZZ_CHECK(back == static_cast<std::uint32_t>(color), "value %08X reads %s", static_cast<unsigned>(color), text.c_str());
  }

  // A pixel value holds red in its lowest byte; a negative value names a system colour.
  const std::uint32_t rgb = color < 0 ? GetSysColor(static_cast<int>(static_cast<std::uint32_t>(color) & 0xFFu))
                                      : static_cast<std::uint32_t>(color);
  const std::string* components[] = {&readout.RedText, &readout.GreenText, &readout.BlueText};
  for (int i = 0; i < 3; ++i) {
    const long long expected = (rgb >> (8 * i)) & 0xFFu;
    FUZZ_CHECK(ReadsBackAs(*components[i], expected),
               "value %08X component %d reads %s, not %lld", static_cast<unsigned>(color), i, components[i]->c_str(),
               expected);
  }
  if (color == -1) {
    FUZZ_CHECK(readout.RedText == "0" && readout.GreenText == "0" && readout.BlueText == "0",
               "an unreadable point shows %s, %s, %s", readout.RedText.c_str(), readout.GreenText.c_str(),
               readout.BlueText.c_str());
  }

  FUZZ_CHECK(ReadsBackAs(readout.XText, sample.Position.X), "X %d reads %s", sample.Position.X, readout.XText.c_str());
  FUZZ_CHECK(ReadsBackAs(readout.YText, sample.Position.Y), "Y %d reads %s", sample.Position.Y, readout.YText.c_str());
  return 0;
}
