#pragma once
// The program's Qt plugins for its windows on Wayland (ShmBufferIntegration.cpp,
// TitleBarDecoration.cpp): the variable and name Qt selects each by, and where each lies under
// a folder Qt looks for plugins in: Qt's own plugin folder once installed, the program's folder
// in a build.

namespace tintscope {

struct WaylandPlugin {
  const char* Variable;
  const char* Key;
  const char* File;
};

inline constexpr WaylandPlugin WaylandPlugins[] = {
    {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "tintscope-shm", "wayland-graphics-integration-client/libtintscope-shm.so"},
    {"QT_WAYLAND_DECORATION", "tintscope-title", "wayland-decoration-client/libtintscope-title.so"},
};

}  // namespace tintscope
