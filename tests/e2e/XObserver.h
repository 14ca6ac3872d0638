#pragma once
// The test's view of the X server from outside the program: which of its windows are on the
// screen, what pixels they show, and the hints they give a window manager.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "XScreen.h"

namespace tintscope::test {

struct TopWindow {
  std::uint32_t id = 0;
  std::string title;  // _NET_WM_NAME
  int x = 0, y = 0;   // of the client area, on the root
  int width = 0, height = 0;
};

// The size hints a window manager reads (WM_NORMAL_HINTS); a size is absent when its flag is unset.
struct SizeHints {
  std::optional<std::pair<int, int>> minimum, maximum;
};

class XObserver : public XScreen {
 public:
  using XScreen::XScreen;

  // The top-level windows on the screen (mapped and viewable) whose _NET_WM_PID is pid: among
  // the root's children and, under a window manager, the windows it manages (_NET_CLIENT_LIST).
  std::vector<TopWindow> WindowsOf(pid_t pid);
  // The one of them titled title, while it is on the screen.
  std::optional<TopWindow> WindowOf(pid_t pid, const std::string& title);

  SizeHints NormalHints(std::uint32_t window);
  // The width and height of the first image in _NET_WM_ICON; 0, 0 when the window has none.
  std::pair<int, int> IconSize(std::uint32_t window);
  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status; empty when unset.
  std::vector<std::uint32_t> MotifHints(std::uint32_t window);
  // The names in _NET_WM_ALLOWED_ACTIONS, which a window manager sets on the windows it
  // manages ("_NET_WM_ACTION_MAXIMIZE_HORZ", ...); empty when unset.
  std::vector<std::string> AllowedActions(std::uint32_t window);
  // The names in _NET_WM_STATE, which the window manager keeps ("_NET_WM_STATE_FULLSCREEN", ...).
  std::vector<std::string> States(std::uint32_t window);
  // Asks the window manager to add a state to a window it manages, as a pager or a key of the
  // window manager's own would ("_NET_WM_STATE_FULLSCREEN", ...).
  void AskState(std::uint32_t window, const char* state);
  // The 32-bit values of a window's property of any type ("_NET_FRAME_EXTENTS", "WM_TRANSIENT_FOR");
  // empty when unset.
  std::vector<std::uint32_t> Values(std::uint32_t window, const char* property) { return Cardinals(window, Atom(property)); }
  // Whether a compositing manager has taken screen 0 (owns _NET_WM_CM_S0).
  bool CompositorRunning();

  // Shows an ordinary top-level window of a fixed size, for the window manager to manage, and
  // returns its id. It lasts as long as this connection.
  std::uint32_t ShowManagedWindow(int width, int height);

 private:
  std::uint32_t Atom(const char* name);
  std::vector<std::string> AtomNames(std::uint32_t window, const char* property);
  std::vector<std::uint32_t> Cardinals(std::uint32_t window, std::uint32_t property);
};

}  // namespace tintscope::test
