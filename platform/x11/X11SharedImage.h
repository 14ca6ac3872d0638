#pragma once
// Images of a drawable taken through memory shared with the X server (MIT-SHM): the server
// writes the pixels into a mapping of this process and answers with one short reply. A plain
// get_image answers with the pixels themselves, which the server writes to the socket apart
// from the reply's head; the reader is woken once for each write.
// The memory goes to the server as a file descriptor, which only a local socket carries: a
// server reached over the network refuses it.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tintscope {

class X11SharedImage {
 public:
  // `bytes` of memory the server may write, or null when the server cannot share memory with
  // this process (no MIT-SHM 1.2, a connection that is not a local socket) or the memory
  // cannot be had. Waits for the server's answers.
  static std::unique_ptr<X11SharedImage> Attach(xcb_connection_t* connection, std::size_t bytes);
  // The server lets go of the memory when the connection closes; this only unmaps it.
  ~X11SharedImage();
  X11SharedImage(const X11SharedImage&) = delete;
  X11SharedImage& operator=(const X11SharedImage&) = delete;

  // Asks for the width x height area at (x, y) of drawable in Z format, where rows of up to
  // 32 bits a pixel, padded as the server pads them, fit the memory; nothing when they do not.
  std::optional<xcb_shm_get_image_cookie_t> Request(xcb_drawable_t drawable, std::int16_t x, std::int16_t y,
                                                    std::uint16_t width, std::uint16_t height);
  // The answer's image, its rows one after another: valid until the next request. Empty when
  // the server sent an error instead.
  std::span<const std::uint8_t> Receive(xcb_shm_get_image_cookie_t image);

 private:
  X11SharedImage(xcb_connection_t* connection, xcb_shm_seg_t segment, const std::uint8_t* memory, std::size_t size)
      : connection_(connection), segment_(segment), memory_(memory), size_(size) {}

  xcb_connection_t* connection_;
  xcb_shm_seg_t segment_;
  const std::uint8_t* memory_;
  std::size_t size_;
};

}  // namespace tintscope
