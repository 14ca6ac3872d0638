#pragma once
// Rectangles of flat colour drawn by the window system itself into a window, for a repaint that
// is a few of them (the inspector's magnified pixels): the rectangles are sent, not their pixels.

#include <cstdint>
#include <span>

namespace tintscope {

// One rectangle in the window's own pixels (device pixels), and its colour as 0xRRGGBB.
struct FlatRect {
  int x = 0, y = 0, width = 0, height = 0;
  std::uint32_t rgb = 0;
};

// Fills rects into the top-level window (the toolkit's native id), in order, on the toolkit's
// own connection to the window system, so that they land in order with what the toolkit sends;
// they go with the toolkit's next flush, or at once with sendNow. False, with nothing sent,
// where it cannot give exactly those colours (another window system, a window whose pixels are
// not plain 8-bit red, green and blue).
bool FillWindowRects(std::uintptr_t window, std::span<const FlatRect> rects, bool sendNow);

}  // namespace tintscope
