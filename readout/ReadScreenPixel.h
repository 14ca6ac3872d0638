#pragma once

#include <optional>
#include <stdexcept>

#include "ColorTypes.h"
#include "ScreenSource.h"

namespace tintscope {

// Raised when no desktop context can be had; nothing was read.
class ScreenReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The cursor position and the pixel under it. The position stays (0, 0) when the source
// cannot tell it. Throws ScreenReadError when the source gives no context. The context is
// released on every path, also when the pixel read throws.
// With around, also the square of pixels centred on that position, through the same context
// (one more request); around is written only when the whole read succeeds.
ScreenSample ReadScreenPixel(ScreenSource& source, ScreenRegion* around = nullptr);

// As ReadScreenPixel, but a source that gives no context while it is still starting is no
// error: none is returned then (nothing read, around untouched), as a later read may succeed.
// A source that is ready or lost and gives no context raises ScreenReadError as above.
std::optional<ScreenSample> TryReadScreenPixel(ScreenSource& source, ScreenRegion* around = nullptr);

// The square of pixels centred on centre, through a context of its own; as above on failure.
ScreenRegion ReadScreenRegion(ScreenSource& source, TPoint centre);

}  // namespace tintscope
