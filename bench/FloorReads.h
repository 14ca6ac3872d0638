#pragma once
// The floor's tick: the pointer queried, then the pixel under it read, each a round trip of its
// own. The floor and the bare Qt timer both make exactly these reads.

#include <xcb/xcb.h>

#include <cstdlib>

namespace tintscope::bench {

inline void ReadPointerAndPixel(xcb_connection_t* connection, xcb_window_t root) {
  auto* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
  if (!pointer) return;
  std::free(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, pointer->root_x, pointer->root_y, 1, 1, ~0u),
      nullptr));
  std::free(pointer);
}

}  // namespace tintscope::bench
