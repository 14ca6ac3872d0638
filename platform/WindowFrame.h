#pragma once
// What the window manager is told about the program's windows beyond what the toolkit says, and
// what it says back: where it has put a window and its frame, and the monitors' free areas.

#include <cstdint>
#include <optional>
#include <vector>

namespace tintscope {

// A rectangle in the window system's own pixels (device pixels, before any scaling of the
// toolkit's), on the virtual screen: origin at its top-left corner, y growing downwards.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A top-level window as the window system has it at the moment of asking.
struct WindowFrameNow {
  ScreenRect frame;   // with the window manager's decoration (the client area alone when it has none)
  ScreenRect client;  // the window's own area
  bool shown = false;  // mapped and on the screen (not hidden, not minimised)
};

// Tells the window manager that the top-level window (the toolkit's native id) can be
// neither resized nor maximised, so it offers no maximise button and no resize handles.
// Call once the native window exists, before it is first shown.
void MarkFixedSizeWindow(std::uintptr_t window);

// Tells the system that the top-level window (the toolkit's native id) is never to be made the
// active one, neither as it shows nor when clicked: the active window keeps the keyboard. Where
// the toolkit's own "show without activating" suffices, this does nothing.
void MarkNonActivatingWindow(std::uintptr_t window);

// Makes the top-level window a tool window of owner's (both native ids): kept above it and
// with it, and no entry of its own in a taskbar or pager. Call before each show: a window
// manager forgets such states of a window once it is hidden.
void MarkToolWindow(std::uintptr_t window, std::uintptr_t owner);

// The window's frame and client area, asked of the window system now rather than taken from
// what the toolkit last heard; nothing when it cannot tell (no such window, or a windowing
// system that does not give windows' places, such as Wayland).
std::optional<WindowFrameNow> FrameOfWindow(std::uintptr_t window);

// The part of each monitor that windows may take (the monitor less panels and docks) on the
// screen of window, as the window system has them now: one area for the whole screen when it
// knows no monitors; empty when it cannot tell.
std::vector<ScreenRect> MonitorWorkAreas(std::uintptr_t window);

}  // namespace tintscope
