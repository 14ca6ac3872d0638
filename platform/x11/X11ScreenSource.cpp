#include "X11ScreenSource.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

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
    screens_.push_back({screens.data->root, X11ScreenFormat::Of(setup, screens.data), screens.data->width_in_pixels,
                        screens.data->height_in_pixels});
  if (screenNumber < 0 || static_cast<std::size_t>(screenNumber) >= screens_.size()) return;
  const Screen& home = screens_[static_cast<std::size_t>(screenNumber)];
  if (!home.Format) return;
  defaultRoot_ = pointerRoot_ = home.Root;
}

X11ScreenSource::~X11ScreenSource() {
  DropPendingPixel();
  xcb_disconnect(connection_);
}

bool X11ScreenSource::Connected() const { return defaultRoot_ != 0 && !xcb_connection_has_error(connection_); }

SourceReadiness X11ScreenSource::Readiness() const { return Connected() ? SourceReadiness::Ready : SourceReadiness::Lost; }

bool X11ScreenSource::GetCursorPos(TPoint& position) {
  DropPendingPixel();
  if (!Connected()) return false;
  const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(connection_, defaultRoot_);
  // A pointer that rested at the last read most likely still rests: its pixel goes out in the
  // same round trip, and is used only if the pointer is found there.
  if (const Screen* screen = resting_ ? ReadableScreenOf(pointerRoot_) : nullptr)
    if (const auto image = RequestImage(*screen, lastPosition_.X, lastPosition_.Y, 1, 1))
      pending_ = PendingPixel{pointerRoot_, lastPosition_, *image};

  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(connection_, pointer, &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) {
    DropPendingPixel();
    resting_ = false;
    return false;
  }
  // On another screen than the one asked about, same_screen is false and the position is
  // still given on the root the pointer is on.
  position = TPoint{reply->root_x, reply->root_y};
  resting_ = reply->root == pointerRoot_ && position == lastPosition_;
  pointerRoot_ = reply->root;
  lastPosition_ = position;
  return true;
}

DesktopContext X11ScreenSource::GetDesktopContext() { return Connected() ? pointerRoot_ : 0; }

const X11ScreenSource::Screen* X11ScreenSource::ReadableScreenOf(DesktopContext context) const {
  const auto found = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.Root == context; });
  return found == screens_.end() || !found->Format || !Connected() ? nullptr : &*found;
}

std::optional<xcb_get_image_cookie_t> X11ScreenSource::RequestImage(const Screen& screen, std::int32_t x,
                                                                    std::int32_t y, std::int32_t width,
                                                                    std::int32_t height) {
  if (!FitsRequest(x) || !FitsRequest(y)) return std::nullopt;
  return xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.Root, static_cast<std::int16_t>(x),
                       static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                       static_cast<std::uint16_t>(height), ~0u);
}

bool X11ScreenSource::ReceiveImage(const Screen& screen, xcb_get_image_cookie_t image, std::int32_t width,
                                   std::int32_t height, std::span<TColor> pixels, std::size_t stride) {
  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection_, image, &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) return false;

  // Rows are padded to the server's scanline unit; the reply holds exactly height of them.
  const PixelFormat& layout = screen.Format->Layout();
  const std::size_t columns = static_cast<std::size_t>(width), rows = static_cast<std::size_t>(height);
  const std::size_t bytes = layout.BitsPerPixel / 8;
  const std::size_t rowBytes = static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) / rows;
  if (rowBytes < bytes * columns) return false;
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  std::vector<std::uint32_t> values(columns * rows);
  for (std::size_t row = 0; row < rows; ++row)
    for (std::size_t column = 0; column < columns; ++column)
      values[row * columns + column] = PixelValue(layout, data + row * rowBytes + column * bytes);

  // One conversion for every read, a pixel's or a rectangle's, so the same screen pixel always
  // reads the same.
  std::vector<TColor> colors(values.size(), Unreadable);
  if (!screen.Format->ToColors(connection_, values, colors)) return false;
  for (std::size_t row = 0; row < rows; ++row)
    std::copy_n(colors.begin() + static_cast<std::ptrdiff_t>(row * columns), columns,
                pixels.begin() + static_cast<std::ptrdiff_t>(row * stride));
  return true;
}

bool X11ScreenSource::ReadImage(const Screen& screen, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::span<TColor> pixels, std::size_t stride) {
  const auto image = RequestImage(screen, x, y, width, height);
  return image && ReceiveImage(screen, *image, width, height, pixels, stride);
}

void X11ScreenSource::DropPendingPixel() {
  if (pending_) xcb_discard_reply(connection_, pending_->Image.sequence);
  pending_.reset();
}

std::optional<xcb_get_image_cookie_t> X11ScreenSource::TakePendingPixel(DesktopContext context, TPoint at) {
  if (!pending_ || pending_->Root != context || pending_->Position != at) {
    DropPendingPixel();
    return std::nullopt;
  }
  return std::exchange(pending_, std::nullopt)->Image;
}

TColor X11ScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  TColor color = Unreadable;
  const Screen* screen = ReadableScreenOf(context);
  if (!screen) {
    DropPendingPixel();
  } else if (const auto image = TakePendingPixel(context, TPoint{x, y})) {
    ReceiveImage(*screen, *image, 1, 1, std::span(&color, 1), 1);
  } else {
    ReadImage(*screen, x, y, 1, 1, std::span(&color, 1), 1);
  }
  return color;
}

void X11ScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height, std::span<TColor> pixels) {
  std::fill(pixels.begin(), pixels.end(), Unreadable);
  const Screen* screen = ReadableScreenOf(context);
  if (!screen) return;
  // The server refuses an image that reaches past the root window: only the part on the
  // screen is asked for, and the rest stays unreadable.
  const std::int64_t x0 = std::max<std::int64_t>(left, 0), y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + width, screen->Width);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + height, screen->Height);
  if (x0 >= x1 || y0 >= y1) return;
  const auto offset = static_cast<std::size_t>((y0 - top) * width + (x0 - left));
  ReadImage(*screen, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
            static_cast<std::int32_t>(y1 - y0), pixels.subspan(offset), static_cast<std::size_t>(width));
}

void X11ScreenSource::ReleaseDesktopContext(DesktopContext) {
  // The root window needs no release: the context is only the drawable we read from.
}

}  // namespace tintscope
