#pragma once
// On Wayland only the compositor moves the pointer: a client may not, so this says so.

#include "PointerNudge.h"

namespace tintscope {

class WaylandPointerNudge final : public PointerNudge {
 public:
  std::string Unavailable() const override {
    return "on Wayland a program cannot move the pointer: move it with the mouse";
  }
  bool Move(int, int) override { return false; }
};

}  // namespace tintscope
