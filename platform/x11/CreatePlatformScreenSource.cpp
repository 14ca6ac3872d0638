#include "PlatformScreenSource.h"
#include "X11ScreenSource.h"

namespace tintscope {

std::unique_ptr<ScreenSource> CreatePlatformScreenSource() { return std::make_unique<X11ScreenSource>(); }

}  // namespace tintscope
