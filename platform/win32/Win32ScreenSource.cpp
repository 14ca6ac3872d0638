#include "Win32ScreenSource.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tintscope {

namespace {

HDC AsDc(DesktopContext context) { return reinterpret_cast<HDC>(context); }

}  // namespace

bool Win32ScreenSource::GetCursorPos(TPoint& position) {
  POINT point{};
  if (!::GetCursorPos(&point)) return false;
  position = TPoint{point.x, point.y};
  return true;
}

DesktopContext Win32ScreenSource::GetDesktopContext() {
  desktopWindow_ = ::GetDesktopWindow();
  return reinterpret_cast<DesktopContext>(::GetWindowDC(desktopWindow_));
}

TColor Win32ScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  // COLORREF is already 0x00BBGGRR, and CLR_INVALID (a point off the screen) is 0xFFFFFFFF.
  return static_cast<TColor>(::GetPixel(AsDc(context), x, y));
}

void Win32ScreenSource::ReleaseDesktopContext(DesktopContext context) {
  // A window context left unreleased stays taken; enough reads later GetWindowDC fails and
  // every read after that finds no context.
  ::ReleaseDC(desktopWindow_, AsDc(context));
}

}  // namespace tintscope
