// BuildReadout on its own: the part of a tick that is pure computation.

#include <benchmark/benchmark.h>

#include "PixelReadout.h"

namespace tintscope {
namespace {

// A named colour ends the table search early, an unnamed one searches all of it and
// formats hex, a system colour goes through the platform lookup as well.
void BM_BuildReadout(benchmark::State& state, ScreenSample sample) {
  for (auto _ : state) {
    TPixelReadout readout = BuildReadout(sample);
    benchmark::DoNotOptimize(readout);
  }
}

BENCHMARK_CAPTURE(BM_BuildReadout, named, ScreenSample{{123, 45}, 0x000000FF});
BENCHMARK_CAPTURE(BM_BuildReadout, hex, ScreenSample{{1234, 567}, 0x00336699});
BENCHMARK_CAPTURE(BM_BuildReadout, system, ScreenSample{{-5, 0}, -16});

}  // namespace
}  // namespace tintscope
