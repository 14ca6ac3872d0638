#include "PlatformDisplayProfiles.h"
#include "PlatformLog.h"
#include "Win32DisplayProfiles.h"

namespace tintscope {

std::unique_ptr<DisplayProfiles> CreatePlatformDisplayProfiles(const std::string&) {
  return std::make_unique<Win32DisplayProfiles>(SayProfileProblem);
}

}  // namespace tintscope
