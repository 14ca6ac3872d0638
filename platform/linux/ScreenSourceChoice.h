#pragma once
// Which screen source a Linux desktop gets, from the environment the program starts in.

namespace tintscope {

enum class ScreenSourceChoice {
  X11,             // the X server (also XWayland, which shows only X clients' windows)
  Portal,          // the screen-cast portal, forced: no check and no fallback
  PortalOrX11,     // the portal when it reports the cursor, X11 otherwise or when refused
};

// forced: TINTSCOPE_SCREEN_SOURCE ("x11" or "portal"; anything else is ignored).
// A Wayland session is told by XDG_SESSION_TYPE=wayland, or by a WAYLAND_DISPLAY whose compositor
// answers (waylandAnswers): one left over from a session that has ended, in an X11 session, is
// no Wayland desktop, and the X server there shows every window. Null means unset.
ScreenSourceChoice ChooseScreenSource(const char* forced, const char* waylandDisplay, const char* sessionType,
                                      bool waylandAnswers);

// Whether a Wayland compositor takes connections at waylandDisplay (WAYLAND_DISPLAY: a socket
// name in runtimeDir, XDG_RUNTIME_DIR, or an absolute path). Connects and hangs up at once.
bool WaylandDisplayAnswers(const char* waylandDisplay, const char* runtimeDir);

}  // namespace tintscope
