#pragma once

#include <cstdint>
#include <optional>

#include "ReadoutDisplay.h"
#include "ScreenSource.h"

namespace tintscope {

// One whole tick: read the cursor and the pixel under it, build the readout, show it.
// With around, also read the side x side square of pixels around the cursor into it
// (ReadScreenPixel).
// Returns what was read; none while the source is still starting and has no context to give
// (TryReadScreenPixel), with the display and around untouched: the tick ends there, as on a
// failed read, but raises nothing. A failed read (ScreenReadError) leaves the display and
// around untouched and propagates.
std::optional<ScreenSample> RunSampleTick(ScreenSource& source, ReadoutDisplay& display, ScreenRegion* around = nullptr,
                                         std::int32_t side = ScreenRegion::Side);

}  // namespace tintscope
