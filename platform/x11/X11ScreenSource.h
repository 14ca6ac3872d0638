#pragma once
// The screen read on X11, through xcb: the pointer from the root window, one 1x1 image for
// the pixel. It keeps its own connection so it works with or without a toolkit.
// A server with several screens (each its own root window, not one desktop joined by
// Xinerama) is read on the screen the pointer is on, with that screen's own visual.

#include <vector>

#include "ScreenSource.h"
#include "X11ScreenFormat.h"

namespace tintscope {

class X11ScreenSource final : public ScreenSource {
 public:
  // Connects to displayName, or to $DISPLAY when it is null. A failed connection is not an
  // error here: every read then finds no context.
  explicit X11ScreenSource(const char* displayName = nullptr);
  ~X11ScreenSource() override;
  X11ScreenSource(const X11ScreenSource&) = delete;
  X11ScreenSource& operator=(const X11ScreenSource&) = delete;

  // The position on the root window the pointer is on, which becomes the desktop context.
  bool GetCursorPos(TPoint& position) override;
  DesktopContext GetDesktopContext() override;
  // Reads the root window that context names, with its screen's format.
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void ReleaseDesktopContext(DesktopContext context) override;

  // True while the connection to the X server is usable.
  bool Connected() const;

 private:
  struct Screen {
    std::uint32_t Root = 0;
    std::optional<X11ScreenFormat> Format;  // nothing when its pixels cannot be read
  };
  const Screen* ScreenOf(DesktopContext context) const;

  xcb_connection_t* connection_ = nullptr;
  std::vector<Screen> screens_;
  std::uint32_t defaultRoot_ = 0;  // of the display's default screen, set once its format is known
  std::uint32_t pointerRoot_ = 0;  // the root the pointer was last seen on
};

}  // namespace tintscope
