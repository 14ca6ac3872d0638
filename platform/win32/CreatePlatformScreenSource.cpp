#include "PlatformScreenSource.h"
#include "Win32ScreenSource.h"

namespace tintscope {

std::unique_ptr<ScreenSource> CreatePlatformScreenSource() { return std::make_unique<Win32ScreenSource>(); }

}  // namespace tintscope
