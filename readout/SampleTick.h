#pragma once

#include "ReadoutDisplay.h"
#include "ScreenSource.h"

namespace tintscope {

// One whole tick: read the cursor and the pixel under it, build the readout, show it.
// A failed read (ScreenReadError) leaves the display untouched and propagates.
void RunSampleTick(ScreenSource& source, ReadoutDisplay& display);

}  // namespace tintscope
