// The pointer moved on Windows. The program is aware of each monitor's DPI, so the
// coordinates are the screens' own pixels.

#include <windows.h>

#include "PointerNudge.h"

namespace tintscope {

namespace {

class Win32PointerNudge final : public PointerNudge {
 public:
  std::string Unavailable() const override { return {}; }
  bool Move(int dx, int dy) override {
    POINT at{};
    if (!GetCursorPos(&at)) return false;
    // SetCursorPos returns once the position is set: GetCursorPos then reads it back.
    return SetCursorPos(at.x + dx, at.y + dy) != 0;
  }
};

}  // namespace

std::unique_ptr<PointerNudge> CreatePointerNudge(const std::string&) { return std::make_unique<Win32PointerNudge>(); }

}  // namespace tintscope
