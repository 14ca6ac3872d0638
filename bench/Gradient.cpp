#include "Gradient.h"

#include "XScreen.h"

namespace tintscope::bench {

Rgb GradientColour(int k) {
  // Steps of +1, +3 and -1 (mod 256): each channel differs from one ring to the next.
  return Rgb{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(3 * k), static_cast<std::uint8_t>(255 - k)};
}

void PaintGradient(test::XScreen& screen, int size) {
  // Largest first, each square painting over all but the outer ring of the one before.
  for (int k = size - 1; k >= 0; --k) {
    const Rgb colour = GradientColour(k);
    screen.Fill(0, 0, k + 1, k + 1, colour.Red, colour.Green, colour.Blue);
  }
}

}  // namespace tintscope::bench
