// Keys and the pointer on a Linux desktop: through the X server, or on a Wayland desktop
// through what it offers, told as the screen source's choice tells it (ScreenSourceChoice.h).
// Forcing the screen source to X11 changes nothing here: on Wayland an X client's grab gets
// keys only while another X client has the focus, and its warps move nothing.

#include <cstdlib>

#include "GlobalKeys.h"
#include "PointerNudge.h"
#include "PortalGlobalShortcuts.h"
#include "ScreenSourceChoice.h"
#include "WaylandPointerNudge.h"
#include "X11GlobalKeys.h"
#include "X11PointerNudge.h"

namespace tintscope {

namespace {

bool OnWayland() {
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  return ChooseScreenSource(nullptr, waylandDisplay, std::getenv("XDG_SESSION_TYPE"),
                            WaylandDisplayAnswers(waylandDisplay, std::getenv("XDG_RUNTIME_DIR"))) !=
         ScreenSourceChoice::X11;
}

}  // namespace

std::unique_ptr<GlobalKeys> CreateGlobalKeys(const std::string& x11Display) {
  if (OnWayland()) return std::make_unique<PortalGlobalShortcuts>();
  return std::make_unique<X11GlobalKeys>(x11Display.empty() ? nullptr : x11Display.c_str());
}

std::unique_ptr<PointerNudge> CreatePointerNudge(const std::string& x11Display) {
  if (OnWayland()) return std::make_unique<WaylandPointerNudge>();
  return std::make_unique<X11PointerNudge>(x11Display.empty() ? nullptr : x11Display.c_str());
}

}  // namespace tintscope
