#pragma once
// The pointer moved on an X server, on a connection of its own.

#include <xcb/xcb.h>

#include "PointerNudge.h"

namespace tintscope {

class X11PointerNudge final : public PointerNudge {
 public:
  explicit X11PointerNudge(const char* displayName);  // null for DISPLAY's
  ~X11PointerNudge() override;
  X11PointerNudge(const X11PointerNudge&) = delete;
  X11PointerNudge& operator=(const X11PointerNudge&) = delete;

  std::string Unavailable() const override;
  bool Move(int dx, int dy) override;

 private:
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace tintscope
