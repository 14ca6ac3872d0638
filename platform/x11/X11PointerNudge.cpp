#include "X11PointerNudge.h"

#include <limits>

#include "XcbPtr.h"

namespace tintscope {

X11PointerNudge::X11PointerNudge(const char* displayName) : connection_(xcb_connect(displayName, nullptr)) {}

X11PointerNudge::~X11PointerNudge() { xcb_disconnect(connection_); }

std::string X11PointerNudge::Unavailable() const {
  return xcb_connection_has_error(connection_) ? "no X display to move the pointer on" : "";
}

bool X11PointerNudge::Move(int dx, int dy) {
  constexpr int Most = std::numeric_limits<std::int16_t>::max();
  if (xcb_connection_has_error(connection_) || dx < -Most || dx > Most || dy < -Most || dy > Most) return false;
  // No source or destination window: the pointer moves by the offset from wherever it is.
  const xcb_void_cookie_t warp = xcb_warp_pointer_checked(connection_, XCB_NONE, XCB_NONE, 0, 0, 0, 0,
                                                          static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
  // The check waits for the server, which has moved the pointer once it answers.
  const XcbPtr<xcb_generic_error_t> error{xcb_request_check(connection_, warp)};
  return !error && !xcb_connection_has_error(connection_);
}

}  // namespace tintscope
