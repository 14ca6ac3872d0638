#include "X11ScreenSource.h"

#include <xcb/xcb.h>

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

  format_ = PixelFormat{bitsPerPixel, setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, visual->red_mask,
                        visual->green_mask, visual->blue_mask};
  root_ = screen->root;
}

X11ScreenSource::~X11ScreenSource() { xcb_disconnect(connection_); }

bool X11ScreenSource::Connected() const { return format_.has_value() && !xcb_connection_has_error(connection_); }

SourceReadiness X11ScreenSource::Readiness() const { return Connected() ? SourceReadiness::Ready : SourceReadiness::Lost; }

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

TColor X11ScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  if (context == 0 || !Connected() || !FitsRequest(x) || !FitsRequest(y)) return Unreadable;
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(context),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0u),
      &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) return Unreadable;
  if (static_cast<unsigned>(xcb_get_image_data_length(reply.get())) * 8 < format_->BitsPerPixel) return Unreadable;
  return PixelToColor(*format_, PixelValue(*format_, xcb_get_image_data(reply.get())));
}

void X11ScreenSource::ReleaseDesktopContext(DesktopContext) {
  // The root window needs no release: the context is only the drawable we read from.
}

}  // namespace tintscope
