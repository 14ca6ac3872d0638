#include "X11ScreenSource.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

namespace tintscope {

namespace {

constexpr TColor Unreadable = -1;

// Releases an xcb reply or error, which xcb allocates with malloc.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
      if (visuals.data->visual_id == screen->root_visual) return visuals.data;
  }
  return nullptr;
}

unsigned BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  return 0;
}

bool FitsRequest(std::int32_t coordinate) {
  return coordinate >= std::numeric_limits<std::int16_t>::min() && coordinate <= std::numeric_limits<std::int16_t>::max();
}

// The pixels of a width x height Z-pixmap image, converted one by one with the screen's format:
// put(column, row, colour). The pixel and the rectangle reads both come through here, so the
// same screen pixel always reads the same. False (nothing put) when the image is too short.
template <typename Put>
bool ConvertImage(const PixelFormat& format, const xcb_get_image_reply_t& reply, std::int32_t width, std::int32_t height,
                  Put put) {
  const auto length = static_cast<std::size_t>(xcb_get_image_data_length(&reply));
  const std::size_t bytes = format.BitsPerPixel / 8;
  // Rows are padded to the server's scanline unit; the reply holds exactly height of them.
  const std::size_t stride = length / static_cast<std::size_t>(height);
  if (stride < bytes * static_cast<std::size_t>(width)) return false;
  const std::uint8_t* data = xcb_get_image_data(&reply);
  for (std::int32_t row = 0; row < height; ++row)
    for (std::int32_t column = 0; column < width; ++column)
      put(column, row, PixelToColor(format, PixelValue(format, data + static_cast<std::size_t>(row) * stride +
                                                                 static_cast<std::size_t>(column) * bytes)));
  return true;
}

}  // namespace

X11ScreenSource::X11ScreenSource(const char* displayName) {
  int screenNumber = 0;
  connection_ = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;

  const xcb_setup_t* setup = xcb_get_setup(connection_);
  auto screens = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return;
  const xcb_screen_t* screen = screens.data;
  const xcb_visualtype_t* visual = FindVisual(screen);
  const unsigned bitsPerPixel = BitsPerPixel(setup, screen->root_depth);
  if (!visual || bitsPerPixel % 8 != 0 || bitsPerPixel == 0 || bitsPerPixel > 32) return;

  screenWidth_ = screen->width_in_pixels;
  screenHeight_ = screen->height_in_pixels;
  format_ = PixelFormat{bitsPerPixel, setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, visual->red_mask,
                        visual->green_mask, visual->blue_mask};
  root_ = screen->root;
}

X11ScreenSource::~X11ScreenSource() { xcb_disconnect(connection_); }

bool X11ScreenSource::Connected() const { return format_.has_value() && !xcb_connection_has_error(connection_); }

bool X11ScreenSource::GetCursorPos(TPoint& position) {
  if (!Connected()) return false;
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) return false;
  position = TPoint{reply->root_x, reply->root_y};
  return true;
}

DesktopContext X11ScreenSource::GetDesktopContext() { return Connected() ? root_ : 0; }

template <typename Put>
bool X11ScreenSource::ReadImage(DesktopContext context, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, Put put) {
  if (context == 0 || !Connected() || !FitsRequest(x) || !FitsRequest(y)) return false;
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(context),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height), ~0u),
      &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  return reply && ConvertImage(*format_, *reply, width, height, put);
}

TColor X11ScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  TColor color = Unreadable;
  ReadImage(context, x, y, 1, 1, [&](std::int32_t, std::int32_t, TColor read) { color = read; });
  return color;
}

void X11ScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height, std::span<TColor> pixels) {
  std::fill(pixels.begin(), pixels.end(), Unreadable);
  // The server refuses an image that reaches past the root window: only the part on the
  // screen is asked for, and the rest stays unreadable.
  const std::int64_t x0 = std::max<std::int64_t>(left, 0), y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + width, screenWidth_);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + height, screenHeight_);
  if (x0 >= x1 || y0 >= y1) return;
  const auto offsetX = static_cast<std::size_t>(x0 - left), offsetY = static_cast<std::size_t>(y0 - top);
  ReadImage(context, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0), [&](std::int32_t column, std::int32_t row, TColor color) {
              pixels[(offsetY + static_cast<std::size_t>(row)) * static_cast<std::size_t>(width) + offsetX +
                     static_cast<std::size_t>(column)] = color;
            });
}

void X11ScreenSource::ReleaseDesktopContext(DesktopContext) {
  // The root window needs no release: the context is only the drawable we read from.
}

}  // namespace tintscope
