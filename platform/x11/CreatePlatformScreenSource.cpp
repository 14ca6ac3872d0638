#include "PlatformScreenSource.h"
#include "X11ScreenSource.h"

namespace tintscope {

std::unique_ptr<ScreenSource> CreatePlatformScreenSource(const std::string& x11Display) {
  return std::make_unique<X11ScreenSource>(x11Display.empty() ? nullptr : x11Display.c_str());
}

}  // namespace tintscope
