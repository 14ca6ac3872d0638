#include <QCoreApplication>
#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "FallbackScreenSource.h"
#include "PlatformLog.h"
#include "PlatformScreenSource.h"
#include "PortalModule.h"
#include "ScreenSourceChoice.h"
#include "X11ScreenSource.h"

namespace tintscope {

namespace {

// The portal source's maker from its module: beside the program first (a build, or a program
// that keeps its module with it), then in the library folder of the program's installation.
// Null, with why for each place, when neither loads. (The module stays loaded: the source's
// code lives there.)
PortalModuleCreate LoadPortalModule(std::string& why) {
  const std::string beside = QCoreApplication::applicationDirPath().toStdString();
  for (const std::string& folder : {beside, beside + "/" TINTSCOPE_MODULE_DIR_FROM_PROGRAM}) {
    const std::string path = folder + "/" + PortalModuleFile;
    if (!why.empty()) why += "; ";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      why += dlerror();
      continue;
    }
    const auto create = reinterpret_cast<PortalModuleCreate>(dlsym(module, PortalModuleEntry));
    if (create == nullptr) {
      why += path + " has no " + PortalModuleEntry;
      continue;
    }
    qCDebug(LinuxLog, "the portal source comes from %s", path.c_str());
    return create;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<ScreenSource> CreatePlatformScreenSource(const std::string& x11Display) {
  const auto x11 = [x11Display] {
    return std::make_unique<X11ScreenSource>(x11Display.empty() ? nullptr : x11Display.c_str());
  };
  const char* forced = std::getenv("TINTSCOPE_SCREEN_SOURCE");
  if (forced && std::string_view(forced) != "x11" && std::string_view(forced) != "portal")
    qCInfo(LinuxLog, "TINTSCOPE_SCREEN_SOURCE=%s is neither x11 nor portal; ignored.", forced);

  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  const bool waylandAnswers = WaylandDisplayAnswers(waylandDisplay, std::getenv("XDG_RUNTIME_DIR"));
  ScreenSourceChoice choice = ChooseScreenSource(forced, waylandDisplay, sessionType, waylandAnswers);
  qCDebug(LinuxLog, "screen source: %s (TINTSCOPE_SCREEN_SOURCE=%s, WAYLAND_DISPLAY=%s%s, XDG_SESSION_TYPE=%s)",
          choice == ScreenSourceChoice::X11      ? "X11"
          : choice == ScreenSourceChoice::Portal ? "the portal"
                                                 : "the portal, then X11 if it fails",
          forced ? forced : "(unset)", waylandDisplay ? waylandDisplay : "(unset)",
          waylandDisplay && !waylandAnswers ? " (no compositor answers there)" : "", sessionType ? sessionType : "(unset)");
  // The portal answers through the event loop: without an application object there is none.
  if (choice != ScreenSourceChoice::X11 && QCoreApplication::instance() == nullptr) {
    qCInfo(LinuxLog, "no event loop for the screen-cast portal; reading through X11.");
    choice = ScreenSourceChoice::X11;
  }
  if (choice == ScreenSourceChoice::X11) return x11();

  std::string why;
  const PortalModuleCreate create = LoadPortalModule(why);
  if (create == nullptr) {
    qCInfo(LinuxLog, "the screen-cast portal's part of tintscope did not load (%s); reading through X11.", why.c_str());
    return x11();
  }
  const auto portal = [create](PortalScreenSource::Options options) {
    return std::unique_ptr<ScreenSource>(create(&options));
  };
  PortalScreenSource::Options options;
  if (choice == ScreenSourceChoice::Portal) {
    options.CheckCursorModes = false;  // forced: try it whatever the portal claims, and wait when refused
    return portal(std::move(options));
  }
  options.CheckCursorModes = true;
  return std::make_unique<FallbackScreenSource>(
      [&](FallbackScreenSource::FailureCall failed) {
        options.OnFailure = std::move(failed);
        return portal(std::move(options));
      },
      x11);
}

}  // namespace tintscope
