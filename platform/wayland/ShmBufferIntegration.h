#pragma once
// Where the program's Wayland buffer integration (ShmBufferIntegration.cpp) is found, and the
// name Qt knows it by.

namespace tintscope {

// The key Qt selects the integration by (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION).
inline constexpr char ShmBufferIntegrationKey[] = "tintscope-shm";
// The plugin's folder and file, under a folder Qt looks for plugins in: its own plugin folder
// once installed, the program's folder in a build.
inline constexpr char ShmBufferIntegrationFile[] = "wayland-graphics-integration-client/libtintscope-shm.so";

}  // namespace tintscope
