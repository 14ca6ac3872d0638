// One whole tick as the window's timer runs it: the pointer and the pixel read through the
// X11 source, the readout built and shown into a display held in memory; with the loupe
// open, the square around the pointer too.

#include <benchmark/benchmark.h>

#include "BenchScreen.h"
#include "MemoryDisplay.h"
#include "PixelReadout.h"
#include "SampleTick.h"
#include "X11ScreenSource.h"

namespace tintscope::bench {
namespace {

// state.range(0): 1 with the loupe open, which reads the square around the pointer in the tick.
void BM_SampleTick(benchmark::State& state) {
  const BenchScreen& screen = SharedBenchScreen();
  X11ScreenSource source(screen.DisplayName.c_str());
  if (!source.Connected()) {
    state.SkipWithError("cannot connect to the benchmark's X server");
    return;
  }
  MemoryDisplay display;
  ScreenRegion region;
  ScreenRegion* loupe = state.range(0) ? &region : nullptr;
  for (auto _ : state) RunSampleTick(source, display, loupe);
  if (loupe && region.Pixels.at(ScreenRegion::Radius * ScreenRegion::Side + ScreenRegion::Radius) != screen.ExpectedColor)
    state.SkipWithError("the loupe's centre is not the painted pixel under the pointer");

  // A tick that read the wrong thing would be measuring something else.
  const TPixelReadout expected = BuildReadout(ScreenSample{screen.Pointer, screen.ExpectedColor});
  if (display.SwatchColor() != expected.SwatchColor || display.Text(TextSlot::X) != expected.XText ||
      display.Text(TextSlot::Y) != expected.YText || display.Text(TextSlot::Hex) != expected.HexText)
    state.SkipWithError("the tick did not show the painted pixel under the pointer");
}

BENCHMARK(BM_SampleTick)->ArgName("loupe")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace tintscope::bench
