// One whole tick with the conversion to sRGB on (--srgb, the inspector's sRGB values): the
// same read through the X11 source, each pixel then through the monitor's profile, a Display
// P3 profile on the root window of the benchmarks' one X server. scripts/run-bench sets it
// beside BM_SampleTick, the tick without, from the same run.

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>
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

// Sets the profile once, as colord or dispwin would; false when the server cannot be reached.
bool SetDisplayProfile(const std::string& displayName, const test::Bytes& icc) {
  xcb_connection_t* connection = xcb_connect(displayName.c_str(), nullptr);
  bool set = xcb_connection_has_error(connection) == 0;
  if (set) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    constexpr char name[] = "_ICC_PROFILE";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr), &std::free);
    set = atom != nullptr;
    if (set)
      xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 8,
                          static_cast<std::uint32_t>(icc.size()), icc.data());
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  xcb_disconnect(connection);
  return set;
}

void BM_SampleTickSrgb(benchmark::State& state) {
  const BenchScreen& screen = SharedBenchScreen();
  const test::Bytes icc = test::DisplayP3Profile();
  static const bool profileSet = SetDisplayProfile(screen.DisplayName, icc);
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
