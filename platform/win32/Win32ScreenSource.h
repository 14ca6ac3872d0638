#pragma once
// The screen read on Windows, with the desktop's own calls: GetCursorPos for the cursor,
// GetWindowDC of the desktop window for the context, GetPixel, and ReleaseDC to give it back.

#include "ScreenSource.h"

struct HWND__;

namespace tintscope {

class Win32ScreenSource final : public ScreenSource {
 public:
  bool GetCursorPos(TPoint& position) override;
  DesktopContext GetDesktopContext() override;
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void ReleaseDesktopContext(DesktopContext context) override;

 private:
  HWND__* desktopWindow_ = nullptr;  // the window whose context we hold, for ReleaseDC
};

}  // namespace tintscope
