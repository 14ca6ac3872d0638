// The floor under a tick: the two round trips it cannot avoid, on a raw xcb connection to
// the same server. The pointer query, then a 1x1 ZPixmap image at the position it gave,
// each reply and error collected, nothing converted.

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchScreen.h"

namespace tintscope::bench {
namespace {

void BM_XcbFloor(benchmark::State& state) {
  const BenchScreen& screen = SharedBenchScreen();
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(screen.DisplayName.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    state.SkipWithError("cannot connect to the benchmark's X server");
    return;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

  bool allRead = true;
  for (auto _ : state) {
    xcb_generic_error_t* error = nullptr;
    auto* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), &error);
    std::free(error);
    error = nullptr;
    const std::int16_t x = pointer ? pointer->root_x : std::int16_t{0};
    const std::int16_t y = pointer ? pointer->root_y : std::int16_t{0};
    auto* image = xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, ~0u), &error);
    std::free(error);
    allRead = allRead && pointer && image;
    benchmark::DoNotOptimize(image);
    std::free(image);
    std::free(pointer);
  }
  xcb_disconnect(connection);
  if (!allRead) state.SkipWithError("a pointer query or image read failed");
}

BENCHMARK(BM_XcbFloor)->UseRealTime();

}  // namespace
}  // namespace tintscope::bench
