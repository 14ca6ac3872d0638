#pragma once

#include "ReadoutDisplay.h"
#include "ScreenSource.h"

namespace tintscope {

// One whole tick: read the cursor and the pixel under it, build the readout, show it.
// With around, also read the square of pixels around the cursor into it (ReadScreenPixel).
// Returns what was read. A failed read (ScreenReadError) leaves the display and around
// untouched and propagates.
ScreenSample RunSampleTick(ScreenSource& source, ReadoutDisplay& display, ScreenRegion* around = nullptr);

}  // namespace tintscope
