#pragma once
// A window's picture drawn by the window system from a small one, each of its pixels enlarged to
// a block: for a view that magnifies, the client sends the small picture, not the enlarged one.
// On X11 that is the difference between a few kilobytes and over a hundred at every tick, each
// written through the X server's socket; where the toolkit draws into memory the system shows
// (Windows, Wayland), there is nothing to gain, and none is offered.

#include <cstdint>
#include <memory>
#include <vector>

namespace tintscope {

// A rectangle filled with one colour (0xRRGGBB) over the enlarged picture, in window pixels.
struct PictureFill {
  int x = 0, y = 0, width = 0, height = 0;
  std::uint32_t rgb = 0;
};

class ScaledPicture {
 public:
  virtual ~ScaledPicture() = default;

  // Draws pixels (width x height, 0xFFRRGGBB, row by row from the top) over the window's view x
  // view pixels from its corner, each pixel a block of scale x scale with pixel (0, 0)'s block at
  // (origin, origin), which may lie left of and above the corner, so that the blocks at the edges
  // show in part; then fills, in their order. The picture must cover the view.
  virtual void Show(const std::vector<std::uint32_t>& pixels, int width, int height, int scale, int origin, int view,
                    const std::vector<PictureFill>& fills) = 0;
};

// Whether the window system enlarges pictures for the program (checked once): where it does
// not, there is no point in giving a view a native window of its own for it.
bool ScaledPicturesOffered();

// For the toolkit's native id of a child window whose pixels the program draws itself; nothing
// where none is offered or the window's pixel format is not one it draws in.
std::unique_ptr<ScaledPicture> CreateScaledPicture(std::uintptr_t window);

}  // namespace tintscope
