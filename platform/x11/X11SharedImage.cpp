/*
 * Creates an in-memory file, maps it here and hands its descriptor to the X server, which then
 * writes requested images into it. An object exists only once the server has accepted the memory,
 * and each Request is answered through Receive. Images land at offset 0 of the one mapping, so a
 * caller must finish with one image before asking for the next. The connection is borrowed and is
 * not closed here.
 */
#include "X11SharedImage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "XcbPtr.h"

namespace tintscope {

namespace {

// Attaching by descriptor came with MIT-SHM 1.2, so 1.1 fails here and 1.2 or 2.0 passes. Presence
// is tested before the version is asked for, because xcb shuts down the whole connection when a
// request of an absent extension is sent.
bool ServerAttachesFiles(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
  if (!shm || !shm->present) return false;
  xcb_generic_error_t* error = nullptr;
  const XcbPtr<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), &error));
  std::free(error);
  return version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

}  // namespace

std::unique_ptr<X11SharedImage> X11SharedImage::Attach(xcb_connection_t* connection, std::size_t bytes) {
  if (xcb_connection_has_error(connection) || !ServerAttachesFiles(connection)) return nullptr;
  const int file = memfd_create("tintscope-image", MFD_CLOEXEC);
  if (file < 0) return nullptr;
  void* memory = MAP_FAILED;
  // A new memory file is empty, and touching mapped pages past its end raises SIGBUS, so it gets
  // its length before it is mapped.
  if (ftruncate(file, static_cast<off_t>(bytes)) == 0) memory = mmap(nullptr, bytes, PROT_READ, MAP_SHARED, file, 0);
  if (memory == MAP_FAILED) {
    close(file);
    return nullptr;
  }
  // xcb closes the descriptor once it has gone out. Over TCP it does not reach the server,
  // which then refuses the attachment.
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  // The checked request waits for the outcome, so a refusal arrives here and not later in the
  // event queue.
  const XcbPtr<xcb_generic_error_t> error(
      xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, file, /*read_only=*/0)));
  if (error || xcb_connection_has_error(connection)) {
    munmap(memory, bytes);
    return nullptr;
  }
  return std::unique_ptr<X11SharedImage>(
      new X11SharedImage(connection, segment, static_cast<const std::uint8_t*>(memory), bytes));
}

X11SharedImage::~X11SharedImage() { munmap(const_cast<std::uint8_t*>(memory_), size_); }

std::optional<xcb_shm_get_image_cookie_t> X11SharedImage::Request(xcb_drawable_t drawable, std::int16_t x,
                                                                  std::int16_t y, std::uint16_t width,
                                                                  std::uint16_t height) {
  // Rows of at most 4 bytes a pixel, padded to at most 8 bytes.
  const std::size_t rowBytes = (std::size_t{width} * 4 + 7) / 8 * 8;
  // With 16384 bytes, 64x64 takes 256 * 64 = 16384 and just fits; 65x65 takes 264 * 65 = 17160 and
  // does not.
  if (rowBytes * height > size_) return std::nullopt;
  return xcb_shm_get_image(connection_, drawable, x, y, width, height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_,
                           /*offset=*/0);
}

std::span<const std::uint8_t> X11SharedImage::Receive(xcb_shm_get_image_cookie_t image) {
  xcb_generic_error_t* error = nullptr;
  const XcbPtr<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(connection_, image, &error));
  std::free(error);
  // The size comes from the server, so it is held against the mapping before a span is built on
  // it.
  if (!reply || reply->size > size_) return {};
  return {memory_, reply->size};
}

}  // namespace tintscope
