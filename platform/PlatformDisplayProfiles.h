#pragma once
// The monitors' profiles of the platform this program was built for; a profile that cannot be
// used is said in one line (tintscope.profile) when it is read, and taken as sRGB.

#include <memory>
#include <string>

#include "DisplayProfiles.h"

namespace tintscope {

// x11Display: where the platform reads through X11, the display whose monitors to read (as for
// CreatePlatformScreenSource); empty for DISPLAY's.
std::unique_ptr<DisplayProfiles> CreatePlatformDisplayProfiles(const std::string& x11Display = {});

// The line said for a profile that cannot be used (no program name, no newline).
std::string ProfileProblemLine(const DisplayProfile& profile);

}  // namespace tintscope
