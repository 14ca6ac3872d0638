#include "X11ScreenSource.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "XcbPtr.h"

namespace tintscope {

namespace {

constexpr TColor Unreadable = -1;
// How far around the place a moving pointer is expected at, the image sent with the pointer
// query reaches: a little at a crawl, up to this much for a fast pointer (an image of 49x49,
// under 10 KB at 32 bits a pixel).
constexpr std::int64_t MinReach = 4;
constexpr std::int64_t MaxReach = 24;

// The widest square a read asks for around the pointer.
constexpr std::int64_t MaxSquare = 127;

// Memory shared with the server: room for the largest image sent with the pointer query (the
// reach around the place and the half of the square around that), at up to 4 bytes a pixel,
// rows padded to 8 bytes.
constexpr std::size_t SharedBytes = std::size_t{128} * 1024;
constexpr std::int64_t MaxImageSide = 2 * (MaxReach + MaxSquare / 2) + 1;
static_assert((MaxImageSide * 4 + 7) / 8 * 8 * MaxImageSide <= SharedBytes);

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
  // A root's size changes when a monitor comes or goes or the resolution is changed; the
  // server then tells every client that asked.
  const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  for (const Screen& screen : screens_)
    xcb_change_window_attributes(connection_, screen.Root, XCB_CW_EVENT_MASK, &structure);
  xcb_flush(connection_);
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

void X11ScreenSource::FollowRootSizes() {
  // Only what came with earlier replies: looking for more would cost a read of the socket.
  while (XcbPtr<xcb_generic_event_t> event{xcb_poll_for_queued_event(connection_)}) {
    if ((event->response_type & ~0x80) != XCB_CONFIGURE_NOTIFY) continue;
    const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
    for (Screen& screen : screens_)
      if (screen.Root == configure->window) {
        screen.Width = configure->width;
        screen.Height = configure->height;
      }
  }
}

bool X11ScreenSource::GetCursorPos(TPoint& position) {
  DropPendingPixel();
  squareInRead_ = false;
  readingPointer_ = true;
  if (!Connected()) return false;
  FollowRootSizes();
  const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(connection_, defaultRoot_);
  // The pixel goes out in the same round trip, from where the pointer is likely to be, and is
  // used only if the pointer is found there. The server takes the image after it has read the
  // pointer, so it is the screen as it is now, never an older one.
  if (const Screen* screen = ReadableScreenOf(pointerRoot_))
    if (const auto place = ExpectedPlace(*screen)) {
      // From here on the pointer is read again and again, and memory shared with the server
      // pays. Not sooner: the first read comes before the window shows, and need not wait.
      if (!std::exchange(sharingTried_, true)) shared_ = X11SharedImage::Attach(connection_, SharedBytes);
      if (const auto image = RequestImage(*screen, *place)) pending_ = PendingPixel{pointerRoot_, *place, *image};
    }

  xcb_generic_error_t* error = nullptr;
  XcbPtr<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(connection_, pointer, &error));
  XcbPtr<xcb_generic_error_t> errorGuard(error);
  if (!reply) {
    DropPendingPixel();
    lastStep_.reset();
    return false;
  }
  // On another screen than the one asked about, same_screen is false and the position is
  // still given on the root the pointer is on.
  position = TPoint{reply->root_x, reply->root_y};
  if (reply->root == pointerRoot_ && lastPosition_) {
    lastStep_ = TPoint{position.X - lastPosition_->X, position.Y - lastPosition_->Y};
  } else {
    lastStep_.reset();
  }
  pointerRoot_ = reply->root;
  lastPosition_ = position;
  return true;
}

std::optional<X11ScreenSource::Area> X11ScreenSource::ExpectedPlace(const Screen& screen) const {
  if (!lastStep_ || !lastPosition_) return std::nullopt;
  const TPoint step = *lastStep_;
  const TPoint last = *lastPosition_;
  // With the square the last read took around the pointer, as far again around the place.
  const std::int64_t square = squareSide_ / 2;
  // A pointer at rest most likely still rests: the one pixel it rests on.
  if (step == TPoint{} && square == 0) return Area{last.X, last.Y, 1, 1};
  // A moving one most likely goes on as it went: around where the same step again takes it,
  // the farther the longer its steps.
  const std::int64_t stepLength = std::max(std::abs(std::int64_t{step.X}), std::abs(std::int64_t{step.Y}));
  const std::int64_t reach =
      (step == TPoint{} ? 0 : std::min(MinReach + stepLength / 2, MaxReach)) + square;
  const std::int64_t x = std::int64_t{last.X} + step.X, y = std::int64_t{last.Y} + step.Y;
  // Only the part on the screen can be asked for. The root holds at least the place the
  // pointer was seen at, should it have grown before the server said so.
  return OnRoot(x - reach, y - reach, x + reach + 1, y + reach + 1,
                std::max<std::int64_t>(screen.Width, std::int64_t{last.X} + 1),
                std::max<std::int64_t>(screen.Height, std::int64_t{last.Y} + 1));
}

std::optional<X11ScreenSource::Area> X11ScreenSource::OnRoot(std::int64_t left, std::int64_t top, std::int64_t right,
                                                             std::int64_t bottom, std::int64_t width,
                                                             std::int64_t height) {
  const std::int64_t x0 = std::max<std::int64_t>(left, 0), x1 = std::min(right, width);
  const std::int64_t y0 = std::max<std::int64_t>(top, 0), y1 = std::min(bottom, height);
  if (x0 >= x1 || y0 >= y1) return std::nullopt;
  return Area{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
              static_cast<std::int32_t>(y1 - y0)};
}

DesktopContext X11ScreenSource::GetDesktopContext() { return Connected() ? pointerRoot_ : 0; }

const X11ScreenSource::Screen* X11ScreenSource::ReadableScreenOf(DesktopContext context) const {
  const auto found = std::find_if(screens_.begin(), screens_.end(), [&](const Screen& s) { return s.Root == context; });
  return found == screens_.end() || !found->Format || !Connected() ? nullptr : &*found;
}

std::optional<X11ScreenSource::ImageRequest> X11ScreenSource::RequestImage(const Screen& screen, Area area) {
  if (!FitsRequest(area.X) || !FitsRequest(area.Y)) return std::nullopt;
  const auto x = static_cast<std::int16_t>(area.X), y = static_cast<std::int16_t>(area.Y);
  const auto width = static_cast<std::uint16_t>(area.Width), height = static_cast<std::uint16_t>(area.Height);
  if (shared_)
    if (const auto image = shared_->Request(screen.Root, x, y, width, height)) return *image;
  return xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.Root, x, y, width, height, ~0u);
}

bool X11ScreenSource::ReceiveImage(const Screen& screen, ImageRequest request, Area asked, Area wanted,
                                   std::span<TColor> pixels, std::size_t stride) {
  ReceivedImage image;
  return Receive(request, image) && ConvertImage(screen, image.Data, asked, wanted, pixels, stride);
}

bool X11ScreenSource::Receive(ImageRequest request, ReceivedImage& image) {
  if (const auto* plain = std::get_if<xcb_get_image_cookie_t>(&request)) {
    xcb_generic_error_t* error = nullptr;
    image.Reply.reset(xcb_get_image_reply(connection_, *plain, &error));
    std::free(error);
    if (!image.Reply) return false;
    image.Data = {xcb_get_image_data(image.Reply.get()),
                  static_cast<std::size_t>(xcb_get_image_data_length(image.Reply.get()))};
  } else {
    image.Data = shared_->Receive(std::get<xcb_shm_get_image_cookie_t>(request));
    if (image.Data.empty()) return false;
    ++imagesShared_;
  }
  return true;
}

bool X11ScreenSource::ConvertImage(const Screen& screen, std::span<const std::uint8_t> image, Area asked, Area wanted,
                                   std::span<TColor> pixels, std::size_t stride) {
  // Rows are padded to the server's scanline unit; the image holds exactly the rows asked for.
  const PixelFormat& layout = screen.Format->Layout();
  const std::size_t columns = static_cast<std::size_t>(wanted.Width), rows = static_cast<std::size_t>(wanted.Height);
  const std::size_t bytes = layout.BitsPerPixel / 8;
  const std::size_t rowBytes = image.size() / static_cast<std::size_t>(asked.Height);
  if (rowBytes < bytes * static_cast<std::size_t>(asked.Width)) return false;
  const std::uint8_t* data = image.data() + static_cast<std::size_t>(wanted.Y - asked.Y) * rowBytes +
                             static_cast<std::size_t>(wanted.X - asked.X) * bytes;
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

bool X11ScreenSource::ReadImage(const Screen& screen, Area area, std::span<TColor> pixels, std::size_t stride) {
  const auto image = RequestImage(screen, area);
  return image && ReceiveImage(screen, *image, area, area, pixels, stride);
}

void X11ScreenSource::DropPendingPixel() {
  // Both kinds of request are a sequence number alike; no visit, which could throw, as the
  // destructor drops the request too.
  if (pending_) {
    if (const auto* plain = std::get_if<xcb_get_image_cookie_t>(&pending_->Image))
      xcb_discard_reply(connection_, plain->sequence);
    else if (const auto* shared = std::get_if<xcb_shm_get_image_cookie_t>(&pending_->Image))
      xcb_discard_reply(connection_, shared->sequence);
  }
  pending_.reset();
}

std::optional<X11ScreenSource::PendingPixel> X11ScreenSource::TakePendingPixel(DesktopContext context, TPoint at) {
  if (!pending_ || pending_->Root != context || !pending_->Place.Contains(at)) {
    DropPendingPixel();
    return std::nullopt;
  }
  return std::exchange(pending_, std::nullopt);
}

TColor X11ScreenSource::GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) {
  TColor color = Unreadable;
  const Screen* screen = ReadableScreenOf(context);
  if (!screen) {
    DropPendingPixel();
    return color;
  }
  const Area pixel{x, y, 1, 1};
  held_.reset();
  if (const auto pending = TakePendingPixel(context, TPoint{x, y})) {
    ReceivedImage image;
    if (Receive(pending->Image, image) &&
        ConvertImage(*screen, image.Data, pending->Place, pixel, std::span(&color, 1), 1)) {
      ++answeredWithPointer_;
      // The square around the pointer, when one is read in this read too, may come from it.
      if (squareSide_ > 0) {
        image.Root = pending->Root;
        image.Place = pending->Place;
        held_ = std::move(image);
      }
      return color;
    }
    // Refused (a screen that shrank before the server said so): the pixel is asked for alone.
  }
  ReadImage(*screen, pixel, std::span(&color, 1), 1);
  return color;
}

void X11ScreenSource::GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width,
                                std::int32_t height, std::span<TColor> pixels) {
  std::fill(pixels.begin(), pixels.end(), Unreadable);
  const Screen* screen = ReadableScreenOf(context);
  if (!screen) return;
  FollowRootSizes();
  // The server refuses an image that reaches past the root window: only the part on the
  // screen is asked for, and the rest stays unreadable.
  const auto area = OnRoot(left, top, std::int64_t{left} + width, std::int64_t{top} + height, screen->Width,
                           screen->Height);
  if (!area) return;
  const auto offset = static_cast<std::size_t>((std::int64_t{area->Y} - top) * width + (std::int64_t{area->X} - left));
  if (readingPointer_ && width == height) {
    // A square read with the pointer: the next pointer query asks for its pixels too.
    squareInRead_ = true;
    squareSide_ = std::min<std::int32_t>(width, MaxSquare);
  }
  const std::optional<ReceivedImage> held = std::exchange(held_, std::nullopt);
  if (held && held->Root == context && held->Place.Contains(TPoint{area->X, area->Y}) &&
      held->Place.Contains(TPoint{area->X + area->Width - 1, area->Y + area->Height - 1}) &&
      ConvertImage(*screen, held->Data, held->Place, *area, pixels.subspan(offset), static_cast<std::size_t>(width))) {
    ++squaresAnsweredWithPointer_;
    return;
  }
  ReadImage(*screen, *area, pixels.subspan(offset), static_cast<std::size_t>(width));
}

void X11ScreenSource::ReleaseDesktopContext(DesktopContext) {
  // The root window needs no release: the context is only the drawable we read from. A read
  // that took no square asks for none with the next pointer query.
  held_.reset();
  if (readingPointer_ && !squareInRead_) squareSide_ = 0;
  readingPointer_ = false;
}

}  // namespace tintscope
