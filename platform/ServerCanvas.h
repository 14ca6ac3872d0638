#pragma once
// Pictures the window system keeps for the program, and native windows drawn from them: a field
// whose text changes at every tick is drawn by saying which kept glyph goes where, a few bytes
// each, rather than by sending its pixels. On X11 a repaint's pixels go through the X server's
// socket; where the toolkit draws into memory the system shows (Windows, Wayland), there is
// nothing to gain, and none is offered.

#include <cstdint>
#include <memory>

namespace tintscope {

// A picture kept in the window system; 0 is none.
using KeptPicture = std::uint32_t;

// Keeps width x height pixels (0xFFRRGGBB, rows stride pixels apart) in the window system for
// any canvas to draw from; 0 where none is offered.
KeptPicture KeepPicture(const std::uint32_t* pixels, int stride, int width, int height);
void ForgetPicture(KeptPicture picture);

// A native window drawn a frame at a time: what is drawn goes aside, and Show puts it all on the
// window at once.
class ServerCanvas {
 public:
  virtual ~ServerCanvas() = default;
  // Draws the part of picture from (fromX, fromY), width x height, at (x, y).
  virtual void Draw(KeptPicture picture, int fromX, int fromY, int x, int y, int width, int height) = 0;
  // Draws pixels as KeepPicture takes them at (x, y).
  virtual void Put(const std::uint32_t* pixels, int stride, int x, int y, int width, int height) = 0;
  // Shows the part of what was drawn from (x, y), width x height, on the window.
  virtual void Show(int x, int y, int width, int height) = 0;
};

// Whether the window system keeps pictures for the program (checked once).
bool ServerCanvasesOffered();

// For the toolkit's native id of a child window of width x height pixels that the program draws
// itself; nothing where none is offered or the window is not of the kept pictures' depth.
std::unique_ptr<ServerCanvas> CreateServerCanvas(std::uintptr_t window, int width, int height);

}  // namespace tintscope
