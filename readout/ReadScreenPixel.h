#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "ColorTypes.h"
#include "ScreenSource.h"

namespace tintscope {

// The widest square read around a pixel: the inspector's at its smallest zoom.
constexpr std::int32_t MaxRegionSide = 127;

// Raised when no desktop context can be had; nothing was read.
class ScreenReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cursor position and the pixel under it. The position stays (0, 0) when the source
// cannot tell it. Throws ScreenReadError when the source gives no context. The context is
// released on every path, also when the pixel read throws.
// With around, also the square of side x side pixels centred on that position, through the same
// context (one more request); around is written only when the whole read succeeds. A side that
// is even, below 1 or above MaxRegionSide throws std::invalid_argument before anything is read.
ScreenSample ReadScreenPixel(ScreenSource& source, ScreenRegion* around = nullptr,
                             std::int32_t side = ScreenRegion::Side);

// As ReadScreenPixel, but a source that gives no context while it is still starting is no
// error: none is returned then (nothing read, around untouched), as a later read may succeed.
// A source that is ready or lost and gives no context raises ScreenReadError as above.
std::optional<ScreenSample> TryReadScreenPixel(ScreenSource& source, ScreenRegion* around = nullptr,
                                              std::int32_t side = ScreenRegion::Side);

// The square of side x side pixels centred on centre, through a context of its own; as above
// on failure.
ScreenRegion ReadScreenRegion(ScreenSource& source, TPoint centre, std::int32_t side = ScreenRegion::Side);

}  // namespace tintscope
