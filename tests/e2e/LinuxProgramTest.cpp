// The Linux program, as a user meets it on X11 with no window manager: what only it does, beside
// the suite it shares with the Windows program (ProgramSuite.cpp), which this test program runs
// against it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Eventually.h"
#include "LinuxProgramDriver.h"
#include "ProgramProcess.h"
#include "ProgramSuite.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;

const ProgramKind Linux{"Linux", [] { return std::unique_ptr<ProgramDriver>(std::make_unique<LinuxProgramDriver>()); }};

// _MOTIF_WM_HINTS: which of the functions and decorations words are set, and their maximise bits.
constexpr std::uint32_t MotifFunctions = 1, MotifDecorations = 2;
constexpr std::uint32_t MotifFunctionMaximize = 16, MotifDecorationMaximize = 64;

// How often a process's main thread has been switched off its core so far, woken or not.
long MainThreadSwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  long switches = 0;
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
      switches += std::stol(line.substr(line.find(':') + 1));
  return switches;
}

}  // namespace

std::vector<ProgramKind> ProgramsUnderTest() { return {Linux}; }

class ProgramTest : public ProgramSuite {
 protected:
  const ProgramKind& Kind() const override { return Linux; }
};

// A compositor shows each window from a picture of its own, and the screen is what it composes:
// the pixel read must be the one composed, and what the program paints must reach that picture.
TEST_F(ProgramTest, UnderACompositorTheSwatchShowsWhatIsComposedUnderThePointer) {
  // What is painted on the root a compositor does not show: the patches become windows.
  for (const Patch& p : Patches) program_->Screen().ShowWindow(p.x, p.y, PatchSize, PatchSize, p.colour);
  const ProgramProcess picom("/usr/bin/picom", "/dev/null", {"--config", "/dev/null", "--backend", "xrender"});
  ASSERT_TRUE(Eventually([&] { return program_->Observer().CompositorRunning(); }, 10s))
      << "picom did not start (is it installed?)";
  ASSERT_TRUE(program_->Start());
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }))
      << "the swatch shows " << Show(program_->Swatch());
  PointAt(PatchC);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchC)); }))
      << "the swatch shows " << Show(program_->Swatch());
  EXPECT_TRUE(program_->Observer().CompositorRunning()) << "picom ended";
}

TEST_F(ProgramTest, WindowOpensAtItsPlaceWithThePencilIconAndOffersNoResizeOrMaximise) {
  ASSERT_TRUE(program_->Start()) << "no main window";
  EXPECT_EQ(program_->MainWindow().x, LaidOutX);
  EXPECT_EQ(program_->MainWindow().y, LaidOutY);
  EXPECT_EQ(program_->Observer().IconSize(program_->MainWindow().id), (std::pair{32, 32}))
      << "the application's 32x32 icon";

  const SizeHints hints = program_->Observer().NormalHints(program_->MainWindow().id);
  const std::pair<int, int> fixed{MainWidth, MainHeight};
  EXPECT_EQ(hints.minimum, fixed) << "WM_NORMAL_HINTS minimum size";
  EXPECT_EQ(hints.maximum, fixed) << "WM_NORMAL_HINTS maximum size";

  const std::vector<std::uint32_t> motif = program_->Observer().MotifHints(program_->MainWindow().id);
  ASSERT_GE(motif.size(), 3u) << "no _MOTIF_WM_HINTS";
  if (motif[0] & MotifFunctions) {
    EXPECT_EQ(motif[1] & MotifFunctionMaximize, 0u) << "the maximise function is offered";
  }
  if (motif[0] & MotifDecorations) {
    EXPECT_EQ(motif[2] & MotifDecorationMaximize, 0u) << "a maximise button is asked for";
  }
}

// While nothing under the pointer changes, the window's thread sleeps; what changes is still
// shown: a new colour under the resting pointer, and the pointer moving on.
TEST_F(ProgramTest, ARestingPointerLeavesTheWindowAsleepYetEveryChangeIsShown) {
  ASSERT_TRUE(program_->Start());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }));
  std::this_thread::sleep_for(Steady);
  const long before = MainThreadSwitches(program_->Pid());
  ASSERT_GT(before, 0) << "no thread counts to read";
  std::this_thread::sleep_for(1s);
  // Ticking, it wakes at least once a tick: 100 times in that second.
  EXPECT_LT(MainThreadSwitches(program_->Pid()) - before, 10) << "the window's thread woke while nothing changed";

  const Patch& a = Patches[PatchA];
  const Rgb changed{90, 20, 120};
  program_->Screen().Fill(a.x, a.y, PatchSize, PatchSize, changed.red, changed.green, changed.blue);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(changed); }))
      << "the swatch shows " << Show(program_->Swatch());
  std::this_thread::sleep_for(Steady);
  PointAt(PatchD);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchD)); }))
      << "the swatch shows " << Show(program_->Swatch());
}

// On X11 the program reads through the X server alone: PipeWire and the portal's module, which
// only Wayland needs, stay out of its memory.
TEST_F(ProgramTest, OnX11MapsNeitherPipeWireNorThePortalModule) {
  ASSERT_TRUE(program_->Start());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }));
  std::ifstream maps("/proc/" + std::to_string(program_->Pid()) + "/maps");
  std::string mapped, line;
  while (std::getline(maps, line)) mapped += line + '\n';
  ASSERT_NE(mapped.find("libQt6Core"), std::string::npos) << "no maps to read";
  EXPECT_EQ(mapped.find("libpipewire"), std::string::npos);
  EXPECT_EQ(mapped.find("tintscope-portal"), std::string::npos);
}

}  // namespace tintscope::test
