#pragma once
// Moving the pointer by whole screen pixels, for the arrow keys that steer it onto the pixel
// wanted. X11: a warp by an offset; Windows: SetCursorPos. A Wayland client cannot move the
// pointer at all: there Unavailable says so and Move does nothing.

#include <memory>
#include <string>

namespace tintscope {

class PointerNudge {
 public:
  virtual ~PointerNudge() = default;
  // Why the pointer cannot be moved here, in one line; empty when it can.
  virtual std::string Unavailable() const = 0;
  // Moves the pointer by (dx, dy) screen pixels from where it is now, and returns once the
  // system has moved it (a read that follows finds it there). The system keeps it on the
  // screens: at an edge it moves less or not at all. false when it could not be moved.
  virtual bool Move(int dx, int dy) = 0;
};

// x11Display as for CreatePlatformScreenSource.
std::unique_ptr<PointerNudge> CreatePointerNudge(const std::string& x11Display = {});

}  // namespace tintscope
