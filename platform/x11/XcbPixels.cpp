#include "XcbPixels.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace tintscope {

bool TakesPixelsAsWritten(xcb_connection_t* connection, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (std::endian::native != std::endian::little || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem; xcb_format_next(&format))
    if (format.data->depth == depth) return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
  return false;
}

void PutPixels(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
               const std::uint32_t* pixels, int stride, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  // (A whole picture at a ratio of 2 is longer than a server without BIG-REQUESTS takes.)
  const std::size_t longest = static_cast<std::size_t>(xcb_get_maximum_request_length(connection)) * 4;
  const int rowsAtOnce = std::max(1, static_cast<int>((longest - sizeof(xcb_put_image_request_t)) / rowBytes));
  std::vector<std::uint32_t> rows;  // only for rows that lie apart
  for (int top = 0; top < height; top += rowsAtOnce) {
    const int count = std::min(rowsAtOnce, height - top);
    const std::uint32_t* first = pixels + static_cast<std::ptrdiff_t>(top) * stride;
    if (stride != width) {
      rows.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(width));
      for (int row = 0; row < count; ++row)
        std::copy(first + static_cast<std::ptrdiff_t>(row) * stride,
                  first + static_cast<std::ptrdiff_t>(row) * stride + width,
                  rows.begin() + static_cast<std::ptrdiff_t>(row) * width);
      first = rows.data();
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(count), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + top),
                  0, depth, static_cast<std::uint32_t>(static_cast<std::size_t>(count) * rowBytes),
                  reinterpret_cast<const std::uint8_t*>(first));
  }
}

}  // namespace tintscope
