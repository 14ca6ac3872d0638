#include "SampleTick.h"

#include "PixelReadout.h"
#include "ReadScreenPixel.h"

namespace tintscope {

void RunSampleTick(ScreenSource& source, ReadoutDisplay& display) {
  ShowReadout(BuildReadout(ReadScreenPixel(source)), display);
}

}  // namespace tintscope
