#include <QCoreApplication>

#include <cstdlib>

#include "ColordDisplayProfiles.h"
#include "PlatformDisplayProfiles.h"
#include "PlatformLog.h"
#include "ScreenSourceChoice.h"
#include "X11DisplayProfiles.h"

namespace tintscope {

// Where the screen is read through the portal (a Wayland desktop), mutter's monitors and
// colord's profiles; where it is read through X11, the X server's properties.
std::unique_ptr<DisplayProfiles> CreatePlatformDisplayProfiles(const std::string& x11Display) {
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const ScreenSourceChoice choice =
      ChooseScreenSource(std::getenv("TINTSCOPE_SCREEN_SOURCE"), waylandDisplay, std::getenv("XDG_SESSION_TYPE"),
                         WaylandDisplayAnswers(waylandDisplay, std::getenv("XDG_RUNTIME_DIR")));
  if (choice != ScreenSourceChoice::X11 && QCoreApplication::instance() != nullptr)
    return std::make_unique<ColordDisplayProfiles>(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), SayProfileProblem);
  return std::make_unique<X11DisplayProfiles>(x11Display.empty() ? nullptr : x11Display.c_str(), SayProfileProblem);
}

}  // namespace tintscope
