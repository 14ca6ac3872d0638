#include "SampleTick.h"

#include "PixelReadout.h"
#include "ReadScreenPixel.h"

namespace tintscope {

std::optional<ScreenSample> RunSampleTick(ScreenSource& source, ReadoutDisplay& display, ScreenRegion* around) {
  const std::optional<ScreenSample> sample = TryReadScreenPixel(source, around);
  if (sample) ShowReadout(BuildReadout(*sample), display);
  return sample;
}

}  // namespace tintscope
