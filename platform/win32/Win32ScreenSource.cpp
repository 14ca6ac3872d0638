#include "Win32ScreenSource.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PixelFormat.h"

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

void Win32ScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height, std::span<TColor> pixels) {
  std::fill(pixels.begin(), pixels.end(), TColor{-1});
  // BitBlt copies black, not a failure, from outside the context's visible area, where
  // GetPixel answers CLR_INVALID: only the part inside it is copied, the rest stays unreadable.
  const HDC screen = AsDc(context);
  RECT visible{};
  if (screen == nullptr || ::GetClipBox(screen, &visible) == ERROR) return;
  const std::int64_t x0 = std::max<std::int64_t>(left, visible.left), y0 = std::max<std::int64_t>(top, visible.top);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + width, visible.right);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + height, visible.bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const int copyWidth = static_cast<int>(x1 - x0), copyHeight = static_cast<int>(y1 - y0);

  const HDC memory = ::CreateCompatibleDC(screen);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, copyWidth, copyHeight);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(copyWidth) * static_cast<std::size_t>(copyHeight) * 4);
  int lines = 0;
  if (memory != nullptr && bitmap != nullptr) {
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const bool copied = ::BitBlt(memory, 0, 0, copyWidth, copyHeight, screen, static_cast<int>(x0), static_cast<int>(y0), SRCCOPY);
    ::SelectObject(memory, previous);  // GetDIBits wants the bitmap out of every context
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = copyWidth;
    info.bmiHeader.biHeight = -copyHeight;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (copied) lines = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(copyHeight), bits.data(), &info, DIB_RGB_COLORS);
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  if (memory != nullptr) ::DeleteDC(memory);
  if (lines != copyHeight) return;

  // A 32-bit DIB row is blue, green, red, unused: the default layout read as a little-endian value.
  const PixelFormat dib;
  const auto offsetX = static_cast<std::size_t>(x0 - left), offsetY = static_cast<std::size_t>(y0 - top);
  for (int row = 0; row < copyHeight; ++row)
    for (int column = 0; column < copyWidth; ++column)
      pixels[(offsetY + static_cast<std::size_t>(row)) * static_cast<std::size_t>(width) + offsetX +
             static_cast<std::size_t>(column)] =
          PixelToColor(dib, PixelValue(dib, &bits[(static_cast<std::size_t>(row) * static_cast<std::size_t>(copyWidth) +
                                                    static_cast<std::size_t>(column)) * 4]));
}

void Win32ScreenSource::ReleaseDesktopContext(DesktopContext context) {
  // A window context left unreleased stays taken; enough reads later GetWindowDC fails and
  // every read after that finds no context.
  ::ReleaseDC(desktopWindow_, AsDc(context));
}

}  // namespace tintscope
