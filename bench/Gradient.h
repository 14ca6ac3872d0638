#pragma once
// The picture the whole-program benchmark points at: nested squares from the top-left corner
// of the root window, the colour of each pixel set by max(x, y). Along the diagonal every step
// changes red, green and blue, and the position changes X and Y, so a pointer sweeping it
// changes every field of the readout at every step.

#include <cstdint>

namespace tintscope::test {
class XScreen;
}

namespace tintscope::bench {

struct Rgb {
  std::uint8_t Red, Green, Blue;
};

// The colour of the square ring at distance k from the corner.
Rgb GradientColour(int k);

// Paints rings 0 .. size-1 on the root window.
void PaintGradient(test::XScreen& screen, int size);

}  // namespace tintscope::bench
