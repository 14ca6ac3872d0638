#pragma once
// The screen read on X11, through xcb: the pointer from the root window, one 1x1 image for
// the pixel, one image of the part on the screen for a rectangle. The pixel is asked for
// together with the pointer where the pointer is likely to be: while it rests, the pixel it
// rests on; while it moves, a small image around where its last step would take it. When the
// pointer is found there, a read costs one round trip instead of two. On a local server the
// images come through shared memory, so that each answer is one short write to the socket.
// It keeps its own connection so it works with or without a toolkit.
// A server with several screens (each its own root window, not one desktop joined by
// Xinerama) is read on the screen the pointer is on, with that screen's own visual.

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "ScreenSource.h"
#include "X11ScreenFormat.h"
#include "X11SharedImage.h"
#include "XcbPtr.h"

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
  // Reads the root window that context names, with its screen's format. The pixel asked for
  // with the pointer, when it is this one, is that request's answer: the screen as it was when
  // the pointer was read.
  TColor GetPixel(DesktopContext context, std::int32_t x, std::int32_t y) override;
  void GetPixels(DesktopContext context, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                 std::span<TColor> pixels) override;
  void ReleaseDesktopContext(DesktopContext context) override;
  // Ready while connected; a connection that failed or broke is lost for good.
  SourceReadiness Readiness() const override;
  // Its reads go through a connection of its own and touch nothing of the toolkit's.
  bool ReadsFromAnyThread() const override { return true; }

  // True while the connection to the X server is usable.
  bool Connected() const;
  // How many reads of a pixel the image asked for with the pointer has answered: how often the
  // guess of where the pointer would be was right.
  std::uint64_t ReadsAnsweredWithPointer() const { return answeredWithPointer_; }
  // How many squares read around the pointer (GetPixels in the same read as the pointer) the
  // image asked for with the pointer has answered. A read that takes a square has the next
  // pointer query ask for the pixels of one as wide around where the pointer is expected.
  std::uint64_t SquaresAnsweredWithPointer() const { return squaresAnsweredWithPointer_; }
  // How many images have come through memory shared with the server.
  std::uint64_t ImagesThroughSharedMemory() const { return imagesShared_; }

 private:
  struct Screen {
    std::uint32_t Root = 0;
    std::optional<X11ScreenFormat> Format;  // nothing when its pixels cannot be read
    std::int32_t Width = 0;                 // the root window's size, as last told
    std::int32_t Height = 0;
  };
  // Takes the roots' new sizes from the notices the server has sent so far.
  void FollowRootSizes();
  // The readable screen that context names, or null.
  const Screen* ReadableScreenOf(DesktopContext context) const;
  // A rectangle of a root window.
  struct Area {
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(TPoint p) const { return p.X >= X && p.X - X < Width && p.Y >= Y && p.Y - Y < Height; }
  };
  // An image asked for, through the socket or through shared memory.
  using ImageRequest = std::variant<xcb_get_image_cookie_t, xcb_shm_get_image_cookie_t>;
  // An image sent with the pointer query, before its reply came, where the pointer was
  // expected to be.
  struct PendingPixel {
    std::uint32_t Root = 0;
    Area Place;
    ImageRequest Image;
  };

  // The part of the rectangle from (left, top) to before (right, bottom) that lies on a root
  // of width x height; nothing when none does.
  static std::optional<Area> OnRoot(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                                    std::int64_t width, std::int64_t height);
  // Where the pointer is likely to be at the next read, on screen: nothing when there is no
  // telling (the first read, or the pointer just came onto this screen).
  std::optional<Area> ExpectedPlace(const Screen& screen) const;
  // Asks for the image of the area of screen's root, through shared memory when there is
  // some and the image fits; nothing when the place cannot be asked for.
  std::optional<ImageRequest> RequestImage(const Screen& screen, Area area);
  // The answer to that request; the part `wanted` of it converted with the screen's format
  // into pixels, whose rows lie stride apart. False (nothing written) when the server gives no
  // image or no colours.
  bool ReceiveImage(const Screen& screen, ImageRequest request, Area asked, Area wanted,
                    std::span<TColor> pixels, std::size_t stride);
  // An image received: its rows, in the reply or in the shared memory (valid until the next
  // request), and where it was taken.
  struct ReceivedImage {
    XcbPtr<xcb_get_image_reply_t> Reply;  // null for an image in shared memory
    std::span<const std::uint8_t> Data;
    std::uint32_t Root = 0;
    Area Place;
  };
  // The answer to request; false when the server gives no image.
  bool Receive(ImageRequest request, ReceivedImage& image);
  // The part `wanted` of image, taken of `asked`, converted as ReceiveImage converts it.
  bool ConvertImage(const Screen& screen, std::span<const std::uint8_t> image, Area asked, Area wanted,
                    std::span<TColor> pixels, std::size_t stride);
  // Both, one after the other, for the same area.
  bool ReadImage(const Screen& screen, Area area, std::span<TColor> pixels, std::size_t stride);
  // The pending request when its image holds `at` on context's root; otherwise nothing, and a
  // pending request is dropped.
  std::optional<PendingPixel> TakePendingPixel(DesktopContext context, TPoint at);
  // Lets the server's answer to the pending request go unread.
  void DropPendingPixel();

  xcb_connection_t* connection_ = nullptr;
  std::vector<Screen> screens_;
  std::uint32_t defaultRoot_ = 0;  // of the display's default screen, set once its format is known
  std::uint32_t pointerRoot_ = 0;  // the root the pointer was last seen on
  std::optional<TPoint> lastPosition_;  // where the pointer was last seen, on pointerRoot_
  std::optional<TPoint> lastStep_;      // how far it went since the read before, on that same root
  std::optional<PendingPixel> pending_;
  std::unique_ptr<X11SharedImage> shared_;  // null without shared memory
  bool sharingTried_ = false;               // attached at the first image sent with the pointer
  std::uint64_t answeredWithPointer_ = 0;
  std::uint64_t squaresAnsweredWithPointer_ = 0;
  std::uint64_t imagesShared_ = 0;
  // The image that answered this read's pixel, kept for its square.
  std::optional<ReceivedImage> held_;
  std::int32_t squareSide_ = 0;  // of the square the last read around the pointer took; 0: none
  bool readingPointer_ = false;  // between a pointer read and the release of its context
  bool squareInRead_ = false;    // that read took a square
};

}  // namespace tintscope
