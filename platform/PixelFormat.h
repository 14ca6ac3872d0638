#pragma once
// How one pixel of an image is laid out, and its conversion to 0x00BBGGRR.
// Shared by the screen sources; kept apart from xcb and PipeWire so every layout can be checked
// without a server of that kind.

#include <cstdint>

#include "ColorTypes.h"

namespace tintscope {

struct PixelFormat {
  unsigned BitsPerPixel = 32;  // 8, 16, 24 or 32
  bool MostSignificantByteFirst = false;
  std::uint32_t RedMask = 0x00FF0000;
  std::uint32_t GreenMask = 0x0000FF00;
  std::uint32_t BlueMask = 0x000000FF;
};

// The pixel value held in the first BitsPerPixel bits of data, in the format's byte order.
std::uint32_t PixelValue(const PixelFormat& format, const std::uint8_t* data);

// The pixel as 0x00BBGGRR: each channel taken from its mask, scaled to 8 bits (its top 8
// bits when it has more, its bits repeated when it has fewer, so full scale stays 255).
TColor PixelToColor(const PixelFormat& format, std::uint32_t pixel);

}  // namespace tintscope
