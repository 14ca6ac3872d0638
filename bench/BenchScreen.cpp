#include "BenchScreen.h"

#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::bench {

namespace {

struct Server {
  test::XvfbServer xvfb{640, 480, 24};
  BenchScreen screen;

  Server() {
    // An unnamed colour: the readout then searches the whole name table and formats hex,
    // its dearest path.
    test::XScreen painter(xvfb.DisplayName());
    painter.Fill(0, 0, painter.Width(), painter.Height(), 0x99, 0x66, 0x33);
    const TPoint pointer{123, 45};
    painter.MovePointer(pointer.X, pointer.Y);
    screen = BenchScreen{xvfb.DisplayName(), pointer, 0x00336699};
  }
};

}  // namespace

const BenchScreen& SharedBenchScreen() {
  static const Server server;
  return server.screen;
}

}  // namespace tintscope::bench
