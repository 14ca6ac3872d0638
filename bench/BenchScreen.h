#pragma once
// The one X server the screen benchmarks share, painted and with the pointer placed, so the
// tick and the bare round trips read the same pixel of the same server in the same run.

#include <string>

#include "ColorTypes.h"

namespace tintscope::bench {

struct BenchScreen {
  std::string DisplayName;
  TPoint Pointer;           // where the pointer rests
  TColor ExpectedColor;     // what the pixel under it reads as 0x00BBGGRR
};

// Started on first use and ended when the program exits. Xvfb is a child of this process,
// so pinning the benchmark to a core pins the server with it.
const BenchScreen& SharedBenchScreen();

}  // namespace tintscope::bench
