// One whole tick as the window's timer runs it: the pointer and the pixel read through the
// X11 source, the readout built and shown into a display held in memory; with the loupe
// open, the square around the pointer too; with the inspector open, its wider square and what
// it makes of it (the sample, every form, the contrast), the widgets it shows them in apart.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchScreen.h"
#include "ColorForms.h"
#include "Contrast.h"
#include "MemoryDisplay.h"
#include "PixelReadout.h"
#include "SampleSquare.h"
#include "SampleTick.h"
#include "X11ScreenSource.h"

namespace tintscope::bench {
namespace {

// state.range(0): 1 with the loupe open, which reads the square around the pointer in the tick;
// 2 with the inspector open instead.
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
  if (state.range(0) < 2) {
    for (auto _ : state) RunSampleTick(source, display, loupe);
    if (loupe && region.Pixels.at(ScreenRegion::Radius * ScreenRegion::Side + ScreenRegion::Radius) != screen.ExpectedColor)
      state.SkipWithError("the loupe's centre is not the painted pixel under the pointer");
  } else {
    // The inspector at 8x (168 pixels: 21 screen pixels), a 5 x 5 mean, a reference set.
    constexpr std::int32_t Side = 21, Sample = 5;
    const Rgb8 reference{255, 255, 255};
    std::size_t texts = 0;
    for (auto _ : state) {
      const std::optional<ScreenSample> read = RunSampleTick(source, display, &region, Side);
      const TColor sampled = SampleSquare(region, Sample).Mean;
      for (const ColorFormInfo& form : ColorForms()) texts += ColorFormText(form.Form, sampled).size();
      const ContrastReport report = ContrastAgainst(RgbOf(sampled), reference);
      texts += ContrastRatioText(report.Ratio).size() + ApcaText(report.SampleOnReference).size() +
               ApcaText(report.ReferenceOnSample).size();
      benchmark::DoNotOptimize(read);
    }
    benchmark::DoNotOptimize(texts);
    if (region.Size != Side || region.Around(0, 0) != screen.ExpectedColor)
      state.SkipWithError("the inspector's centre is not the painted pixel under the pointer");
  }

  // A tick that read the wrong thing would be measuring something else.
  const TPixelReadout expected = BuildReadout(ScreenSample{screen.Pointer, screen.ExpectedColor});
  if (display.SwatchColor() != expected.SwatchColor || display.Text(TextSlot::X) != expected.XText ||
      display.Text(TextSlot::Y) != expected.YText || display.Text(TextSlot::Hex) != expected.HexText)
    state.SkipWithError("the tick did not show the painted pixel under the pointer");
}

BENCHMARK(BM_SampleTick)->ArgName("loupe")->Arg(0)->Arg(1)->Arg(2)->UseRealTime();

}  // namespace
}  // namespace tintscope::bench
