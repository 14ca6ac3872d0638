#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "PlatformScreenSource.h"
#include "PortalScreenSource.h"
#include "ScreenSourceChoice.h"
#include "X11ScreenSource.h"

namespace tintscope {

std::unique_ptr<ScreenSource> CreatePlatformScreenSource() {
  const char* forced = std::getenv("TINTSCOPE_SCREEN_SOURCE");
  if (forced && std::string_view(forced) != "x11" && std::string_view(forced) != "portal")
    std::fprintf(stderr, "tintscope: TINTSCOPE_SCREEN_SOURCE=%s is neither x11 nor portal; ignored.\n", forced);

  ScreenSourceChoice choice = ChooseScreenSource(forced, std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
  // The portal answers through the event loop: without an application object there is none.
  if (choice != ScreenSourceChoice::X11 && QCoreApplication::instance() == nullptr) {
    std::fprintf(stderr, "tintscope: no event loop for the screen-cast portal; reading through X11.\n");
    choice = ScreenSourceChoice::X11;
  }

  if (choice == ScreenSourceChoice::X11) return std::make_unique<X11ScreenSource>();
  PortalScreenSource::Options options;
  if (choice == ScreenSourceChoice::PortalOrX11) {
    options.CheckCursorModes = true;
    options.Fallback = [] { return std::make_unique<X11ScreenSource>(); };
  } else {
    options.CheckCursorModes = false;  // forced: try it whatever the portal claims, and wait when refused
  }
  return std::make_unique<PortalScreenSource>(std::move(options));
}

}  // namespace tintscope
