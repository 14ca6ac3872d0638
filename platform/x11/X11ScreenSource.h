#pragma once
// The screen read on X11, through xcb: the pointer from the root window, one 1x1 image for
// the pixel, one image of the part on the screen for a rectangle. It keeps its own connection so it works with or without a toolkit.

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
  void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override;
  void ReleaseDesktopContext(DesktopContext context) override;

  // True while the connection to the X server is usable.
  bool Connected() const;

 private:
  // One get_image of the rectangle (on the screen), each pixel converted and given to put.
  template <typename Put>
  bool ReadImage(DesktopContext context, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 Put put);

  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::int32_t screenWidth_ = 0;  // the root window's size at connection
  std::int32_t screenHeight_ = 0;
  std::optional<PixelFormat> format_;  // set once the root window's visual is known
};

}  // namespace tintscope
