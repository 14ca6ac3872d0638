#pragma once
// The screen source of the platform this program was built for.

#include <memory>
#include <string>

#include "ScreenSource.h"

namespace tintscope {

// x11Display: where the platform reads through X11, the display to read (Qt's -display, so that
// the window and the reading share one); empty for DISPLAY's. Other platforms have one screen.
std::unique_ptr<ScreenSource> CreatePlatformScreenSource(const std::string& x11Display = {});

}  // namespace tintscope
