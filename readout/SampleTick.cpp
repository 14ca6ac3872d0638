#include "SampleTick.h"

#include "PixelReadout.h"
#include "ReadScreenPixel.h"

namespace tintscope {

ScreenSample RunSampleTick(ScreenSource& source, ReadoutDisplay& display, ScreenRegion* around) {
  const ScreenSample sample = ReadScreenPixel(source, around);
  ShowReadout(BuildReadout(sample), display);
  return sample;
}

}  // namespace tintscope
