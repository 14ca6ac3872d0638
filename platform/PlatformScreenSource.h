#pragma once
// The screen source of the platform this program was built for.

#include <memory>

#include "ScreenSource.h"

namespace tintscope {

std::unique_ptr<ScreenSource> CreatePlatformScreenSource();

}  // namespace tintscope
