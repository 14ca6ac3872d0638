#pragma once
// Which screen source a Linux desktop gets, from the environment the program starts in.

namespace tintscope {

enum class ScreenSourceChoice {
  X11,             // the X server (also XWayland, which shows only X clients' windows)
  Portal,          // the screen-cast portal, forced: no check and no fallback
  PortalOrX11,     // the portal when it reports the cursor, X11 otherwise or when refused
};

// forced: TINTSCOPE_SCREEN_SOURCE ("x11" or "portal"; anything else is ignored).
// A Wayland session is told by WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland. Null means unset.
ScreenSourceChoice ChooseScreenSource(const char* forced, const char* waylandDisplay, const char* sessionType);

}  // namespace tintscope
