#include "SampleTick.h"

#include "PixelReadout.h"
#include "ReadScreenPixel.h"

namespace tintscope {

std::optional<ScreenSample> RunSampleTick(ScreenSource& source, ReadoutDisplay& display, ScreenRegion* around,
                                          std::int32_t side) {
  const std::optional<ScreenSample> sample = TryReadScreenPixel(source, around, side);
  if (sample) ShowReadout(BuildReadout(*sample), display);
  return sample;
}

}  // namespace tintscope
