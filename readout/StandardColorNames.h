#pragma once

#include <array>
#include <string_view>

#include "ColorTypes.h"

namespace tintscope {

struct StandardColorName {
  TColor Value;
  std::string_view Name;
};

// The sixteen named colours a pixel can match, searched in this order. A pixel value has
// a top byte of 0 (or is -1 when the read failed), and only these named values have that form.
inline constexpr std::array<StandardColorName, 16> StandardColorNames{{
    {0x00000000, "clBlack"},
    {0x00000080, "clMaroon"},
    {0x00008000, "clGreen"},
    {0x00008080, "clOlive"},
    {0x00800000, "clNavy"},
    {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},
    {0x00808080, "clGray"},
    {0x00C0C0C0, "clSilver"},
    {0x000000FF, "clRed"},
    {0x0000FF00, "clLime"},
    {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},
    {0x00FF00FF, "clFuchsia"},
    {0x00FFFF00, "clAqua"},
    {0x00FFFFFF, "clWhite"},
}};

}  // namespace tintscope
