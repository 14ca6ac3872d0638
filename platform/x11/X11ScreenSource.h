#pragma once
// The screen read on X11, through xcb: the pointer from the root window, one 1x1 image for
// the pixel. It keeps its own connection so it works with or without a toolkit.

#include <optional>

#include "PixelFormat.h"
#include "ScreenSource.h"

struct xcb_connection_t;

namespace tintscope {

class X11ScreenSource final : public ScreenSource {
 public:
  // Connects to displayName, or to $DISPLAY when it is null. A failed connection is not an
  // error here: every read then finds no context.
  explicit X11ScreenSource(const char* displayName = nullptr);
  ~X11ScreenSource() override;
  X11ScreenSource(const X11ScreenSource&) = delete;
  X11ScreenSource& operator=(const X11ScreenSource&) = delete;

  bool GetCursorPos(TPoint& position) override;
  DesktopContext GetDesktopContext() override;
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void ReleaseDesktopContext(DesktopContext context) override;
  // Ready while connected; a connection that failed or broke is lost for good.
  SourceReadiness Readiness() const override;

  // True while the connection to the X server is usable.
  bool Connected() const;

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::optional<PixelFormat> format_;  // set once the root window's visual is known
};

}  // namespace tintscope
