#pragma once
// The screen read on Windows, with the desktop's own calls: GetCursorPos for the cursor,
// GetWindowDC of the desktop window for the context, GetPixel, and ReleaseDC to give it back;
// a rectangle with one BitBlt into a memory context and GetDIBits.

#include "ScreenSource.h"

struct HWND__;

namespace tintscope {

class Win32ScreenSource final : public ScreenSource {
 public:
  bool GetCursorPos(TPoint& position) override;
  DesktopContext GetDesktopContext() override;
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override;
  void ReleaseDesktopContext(DesktopContext context) override;
  // GDI lets any thread take the desktop window's context, so long as the thread that took it
  // gives it back, as every read does before it ends.
  bool ReadsFromAnyThread() const override { return true; }

 private:
  HWND__* desktopWindow_ = nullptr;  // the window whose context we hold, for ReleaseDC
};

}  // namespace tintscope
