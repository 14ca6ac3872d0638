#include <windows.h>
#include <dwmapi.h>

#include "WindowFrame.h"

namespace tintscope {

namespace {

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) reinterpret_cast<std::vector<ScreenRect>*>(list)->push_back(FromRect(info.rcWork));
  return TRUE;
}

}  // namespace

// On Windows the toolkit's own style does it: no maximise button in the window's flags, and its
// fixed-size hint, which gives a thin border that does not size.
void MarkFixedSizeWindow(std::uintptr_t) {}

// Qt shows such a window with SW_SHOWNOACTIVATE, which a window manager under Wine overrules when
// it hands the new window the focus; a window that takes no activation refuses it there too.
void MarkNonActivatingWindow(std::uintptr_t window) {
  const HWND handle = reinterpret_cast<HWND>(window);
  SetWindowLongPtrW(handle, GWL_EXSTYLE, GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
}

// The toolkit makes a tool window an owned window with WS_EX_TOOLWINDOW, which Windows keeps
// above its owner, minimises with it and leaves out of the taskbar and Alt+Tab. Nothing is
// left to add.
void MarkToolWindow(std::uintptr_t, std::uintptr_t) {}

std::optional<WindowFrameNow> FrameOfWindow(std::uintptr_t window) {
  const auto hwnd = reinterpret_cast<HWND>(window);
  if (!hwnd || !IsWindow(hwnd)) return std::nullopt;
  RECT outer{}, client{};
  POINT origin{0, 0};
  if (!GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin)) return std::nullopt;
  // The frame as it shows: GetWindowRect counts the invisible borders the desktop's composition
  // keeps for resizing round it, which leave a gap where windows meet.
  if (FAILED(DwmGetWindowAttribute(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &outer, sizeof outer)) &&
      !GetWindowRect(hwnd, &outer))
    return std::nullopt;
  WindowFrameNow now;
  now.frame = FromRect(outer);
  now.client = {origin.x, origin.y, client.right, client.bottom};
  now.shown = IsWindowVisible(hwnd) && !IsIconic(hwnd);
  return now;
}

std::vector<ScreenRect> MonitorWorkAreas(std::uintptr_t) {
  std::vector<ScreenRect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

}  // namespace tintscope
