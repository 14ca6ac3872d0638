#include "PlatformScreenSource.h"
#include "Win32ScreenSource.h"

namespace tintscope {

std::unique_ptr<ScreenSource> CreatePlatformScreenSource(const std::string&) { return std::make_unique<Win32ScreenSource>(); }

}  // namespace tintscope
