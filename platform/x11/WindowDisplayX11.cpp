// Qt's X11 plugin aborts the program when it cannot connect, and Qt crashes painting on a screen
// of fewer than 15 bits or with a colormap-indexed visual. Both are told here, before Qt starts.

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "WindowDisplay.h"
#include "X11ScreenFormat.h"

namespace tintscope {

namespace {

// The value of Qt's option name ("-name value" or "--name value"), or null when not given.
const char* QtOption(int argc, char* argv[], std::string_view name) {
  const char* value = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg == name) value = argv[++i];
  }
  return value;
}

// The platform plugins Qt will try, in order, as Qt 6 picks them: -platform, else
// QT_QPA_PLATFORM (each a ";"-separated list of plugin[:arguments]), else Wayland first on a
// Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland), then X11.
std::vector<std::string> QtPlatforms(int argc, char* argv[]) {
  const char* chosen = QtOption(argc, argv, "-platform");
  if (!chosen) chosen = std::getenv("QT_QPA_PLATFORM");
  if (!chosen || chosen[0] == '\0') {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = std::getenv("WAYLAND_DISPLAY") || (session && std::string_view(session) == "wayland");
    return wayland ? std::vector<std::string>{"wayland", "xcb"} : std::vector<std::string>{"xcb"};
  }
  std::vector<std::string> names;
  std::string_view list = chosen;
  while (!list.empty()) {
    const std::string_view entry = list.substr(0, list.find(';'));
    list.remove_prefix(std::min(list.size(), entry.size() + 1));
    if (!entry.empty()) names.emplace_back(entry.substr(0, entry.find(':')));
  }
  return names;
}

std::string_view ClassName(std::uint8_t visualClass) {
  switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE: return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR: return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR: return "TrueColor";
    case XCB_VISUAL_CLASS_DIRECT_COLOR: return "DirectColor";
  }
  return "unknown";
}

// Why the window cannot be drawn on the X display, or "" when it can; connected is set when
// the display could be opened.
std::string XDisplayProblem(const char* displayName, bool& connected) {
  const std::string quoted = displayName ? "\"" + std::string(displayName) + "\"" : std::string();
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
  connected = !xcb_connection_has_error(connection);
  std::string problem;
  if (!connected) {
    problem = displayName ? "cannot open the X display " + quoted : "cannot open an X display: DISPLAY is not set";
  } else {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    const xcb_visualtype_t* visual = screens.rem ? RootVisual(screens.data) : nullptr;
    if (visual) {
      const unsigned depth = screens.data->root_depth;
      const bool decomposed = visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR || visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
      if (depth < 15 || !decomposed)
        problem = "cannot draw on the X display " + quoted + ": its screen " + std::to_string(screenNumber) + " is " +
                  std::to_string(depth) + "-bit " + std::string(ClassName(visual->_class)) +
                  "; the window needs TrueColor or DirectColor of 15 bits or more";
    }
  }
  xcb_disconnect(connection);
  return problem;
}

}  // namespace

std::string WindowDisplayProblem(int argc, char* argv[]) {
  const char* displayName = QtOption(argc, argv, "-display");
  if (!displayName) displayName = std::getenv("DISPLAY");
  std::string problem;
  for (const std::string& platform : QtPlatforms(argc, argv)) {
    // Whether another plugin (Wayland, offscreen, ...) will work only Qt can tell.
    if (platform != "xcb") return {};
    bool connected = false;
    problem = XDisplayProblem(displayName, connected);
    if (connected) return problem;
  }
  return problem;
}

}  // namespace tintscope
