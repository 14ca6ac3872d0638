#include "PortalModule.h"

#include <type_traits>
#include <utility>

extern "C" tintscope::ScreenSource* tintscope_create_portal_screen_source(
    tintscope::PortalScreenSource::Options* options) {
  return new tintscope::PortalScreenSource(std::move(*options));
}

// The entry's type is the one the program calls it by.
static_assert(std::is_same_v<decltype(&tintscope_create_portal_screen_source), tintscope::PortalModuleCreate>);
