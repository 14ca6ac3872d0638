// One whole tick with the conversion to sRGB on (--srgb, the inspector's sRGB values): the
// same read through the X11 source, each pixel then through the monitor's profile, a Display
// P3 profile on the root window of the benchmarks' one X server. scripts/run-bench sets it
// beside BM_SampleTick, the tick without, from the same run.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchScreen.h"
#include "IccProfile.h"
#include "MemoryDisplay.h"
#include "PixelReadout.h"
#include "SampleTick.h"
#include "SrgbScreenSource.h"
#include "TestProfiles.h"
#include "X11DisplayProfiles.h"
#include "X11ScreenSource.h"

namespace tintscope::bench {
namespace {

void BM_SampleTickSrgb(benchmark::State& state) {
  const BenchScreen& screen = SharedBenchScreen();
  const test::Bytes icc = test::DisplayP3Profile();
  static const bool profileSet = test::SetRootProfile(screen.DisplayName, "_ICC_PROFILE", icc);
  auto x11 = std::make_unique<X11ScreenSource>(screen.DisplayName.c_str());
  if (!profileSet || !x11->Connected()) {
    state.SkipWithError("cannot connect to the benchmark's X server");
    return;
  }
  SrgbScreenSource source(std::move(x11), std::make_unique<X11DisplayProfiles>(screen.DisplayName.c_str()));
  MemoryDisplay display;
  for (auto _ : state) RunSampleTick(source, display);

  // A tick that did not convert would be measuring the plain one.
  const ProfileReading p3 = ReadIccProfile(icc);
  const TColor converted = ToSrgbPixel(*p3.Conversion, screen.ExpectedColor);
  const TPixelReadout expected = BuildReadout(ScreenSample{screen.Pointer, converted});
  if (converted == screen.ExpectedColor || display.SwatchColor() != expected.SwatchColor ||
      display.Text(TextSlot::Hex) != expected.HexText)
    state.SkipWithError("the tick did not show the painted pixel's sRGB value");
}

BENCHMARK(BM_SampleTickSrgb)->UseRealTime();

}  // namespace
}  // namespace tintscope::bench
