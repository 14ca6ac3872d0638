#pragma once
// The values one tick reads and shows.

#include <cstdint>
#include <string>
#include <vector>

namespace tintscope {

// A colour: 0x00BBGGRR for a pixel (red in the lowest byte). A negative value names a
// system colour by its low byte; -1 (0xFFFFFFFF) is what a pixel read gives for a point
// it cannot read.
using TColor = std::int32_t;

// A screen position in pixels, origin at the top-left corner of the primary screen.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// What one tick reads.
struct ScreenSample {
  TPoint Position;
  TColor Color = 0;  // the value the pixel read returned, unchanged
  friend bool operator==(const ScreenSample&, const ScreenSample&) = default;
};

// A square of screen pixels centred on a point, row by row from its top-left corner, each the
// value the pixel read gives for it (-1 for a point that cannot be read). The loupe's is Side
// pixels wide; the inspector's grows and shrinks with its zoom and its sample.
struct ScreenRegion {
  static constexpr std::int32_t Side = 15;
  static constexpr std::int32_t Radius = Side / 2;
  TPoint Centre;
  std::int32_t Size = Side;    // this square's side, odd
  std::vector<TColor> Pixels;  // Size * Size once read
  // The pixel column pixels right and row pixels below the centre (either may be negative).
  TColor Around(std::int32_t column, std::int32_t row) const {
    return Pixels[static_cast<std::size_t>(Size / 2 + row) * static_cast<std::size_t>(Size) +
                  static_cast<std::size_t>(Size / 2 + column)];
  }
  friend bool operator==(const ScreenRegion&, const ScreenRegion&) = default;
};

// What one tick shows, in the order the display is written.
struct TPixelReadout {
  TColor SwatchColor = 0;  // the sampled value, unchanged; the swatch resolves it when it paints
  std::string RedText;
  std::string GreenText;
  std::string BlueText;
  std::string XText;
  std::string YText;
  std::string HexText;
  friend bool operator==(const TPixelReadout&, const TPixelReadout&) = default;
};

}  // namespace tintscope
