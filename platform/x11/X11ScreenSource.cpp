#include "X11ScreenSource.h"

#include <algorithm>
#include <array>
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

bool FitsRequest(std::int32_t coordinate) {
  return coordinate >= std::numeric_limits<std::int16_t>::min() && coordinate <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

X11ScreenSource::X11ScreenSource(const char* displayName) {
  int screenNumber = 0;
  connection_ = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;

  const xcb_setup_t* setup = xcb_get_setup(connection_);
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
    screens_.push_back({screens.data->root, X11ScreenFormat::Of(setup, screens.data)});
  if (screenNumber < 0 || static_cast<std::size_t>(screenNumber) >= screens_.size()) return;
  const Screen& home = screens_[static_cast<std::size_t>(screenNumber)];
  if (!home.Format) return;
  defaultRoot_ = pointerRoot_ = home.Root;
}

X11ScreenSource::~X11ScreenSource() { xcb_disconnect(connection_); }

bool X11ScreenSource::Connected() const { return defaultRoot_ != 0 && !xcb_connection_has_error(connection_); }

bool X11ScreenSource::GetCursorPos(TPoint& position) {
  if (!Connected()) return false;
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_query_pointer_reply_t> reply(
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, defaultRoot_), &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) return false;
  // On another screen than the one asked about, same_screen is false and the position is
  // still given on the root the pointer is on.
  pointerRoot_ = reply->root;
  position = TPoint{reply->root_x, reply->root_y};
  return true;
}

DesktopContext X11ScreenSource::GetDesktopContext() { return Connected() ? pointerRoot_ : 0; }

const X11ScreenSource::Screen* X11ScreenSource::ScreenOf(DesktopContext context) const {
  const auto found = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.Root == context; });
  return found == screens_.end() ? nullptr : &*found;
}

TColor X11ScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  const Screen* screen = ScreenOf(context);
  if (!screen || !screen->Format || !Connected() || !FitsRequest(x) || !FitsRequest(y)) return Unreadable;
  const X11ScreenFormat& format = *screen->Format;
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->Root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), 1, 1, ~0u),
      &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) return Unreadable;
  if (static_cast<unsigned>(xcb_get_image_data_length(reply.get())) * 8 < format.Layout().BitsPerPixel) return Unreadable;
  const std::array<std::uint32_t, 1> pixel{PixelValue(format.Layout(), xcb_get_image_data(reply.get()))};
  std::array<TColor, 1> color{Unreadable};
  return format.ToColors(connection_, pixel, color) ? color[0] : Unreadable;
}

void X11ScreenSource::ReleaseDesktopContext(DesktopContext) {
  // The root window needs no release: the context is only the drawable we read from.
}

}  // namespace tintscope
