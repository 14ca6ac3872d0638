#include "PlatformDisplayProfiles.h"
#include "PlatformLog.h"
#include "X11DisplayProfiles.h"

namespace tintscope {

std::unique_ptr<DisplayProfiles> CreatePlatformDisplayProfiles(const std::string& x11Display) {
  return std::make_unique<X11DisplayProfiles>(x11Display.empty() ? nullptr : x11Display.c_str(), SayProfileProblem);
}

}  // namespace tintscope
