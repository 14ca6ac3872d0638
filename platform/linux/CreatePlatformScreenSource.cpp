#include <QCoreApplication>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "PlatformScreenSource.h"
#include "PortalModule.h"
#include "ScreenSourceChoice.h"
#include "X11ScreenSource.h"

namespace tintscope {

namespace {

// The portal source from its module: beside the program first (a build, or a program that
// keeps its module with it), then in the library folder of the program's installation. Null,
// with why for each place, when neither loads. (The module stays loaded: the source's code
// lives there.)
std::unique_ptr<ScreenSource> LoadPortalSource(PortalScreenSource::Options& options, std::string& why) {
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
    return std::unique_ptr<ScreenSource>(create(&options));
  }
  return nullptr;
}

}  // namespace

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
  std::string why;
  if (auto portal = LoadPortalSource(options, why)) return portal;
  std::fprintf(stderr, "tintscope: the screen-cast portal's part of tintscope did not load (%s); reading through X11.\n",
               why.c_str());
  return std::make_unique<X11ScreenSource>();
}

}  // namespace tintscope
