// The program as a user meets it: started as its own process on a private X server with no
// window manager (and once under a compositor), driven by real key presses, and judged by what
// it shows on the screen (the swatch, its windows) and by how it ends.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "ProgramProcess.h"
#include "ScreenSuite.h"
#include "XObserver.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "Xdotool.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;
using Keys = std::vector<std::string>;  // xdotool key names, pressed one after another

const std::string MainTitle = "Tintscope v1.0";
constexpr int MainWidth = 305, MainHeight = 135;
constexpr int LaidOutX = 327, LaidOutY = 107;  // where the client area opens with no window manager

// Places inside the main window's client area.
struct Rect {
  int x, y, width, height;
};
constexpr Rect SwatchBox{245, 25, 26, 21};   // Shape1 at 240,20 inside GroupBox1 at 5,5
constexpr Rect SwatchFill{246, 26, 24, 19};  // inside its 1-pixel outline
constexpr Rect Button2Face{10, 105, 76, 25};

constexpr auto Patience = 5s;   // for what is expected to happen
constexpr auto Steady = 300ms;  // 30 ticks at the default interval: long enough to call a state steady

// Patches of known colour on the root, well below where the program's windows open.
struct Patch {
  int x, y;
  Rgb colour;
};
constexpr int PatchSize = 80;
constexpr Patch Patches[] = {
    {40, 600, {200, 50, 40}}, {160, 600, {30, 144, 80}}, {280, 600, {48, 64, 176}}, {400, 600, {230, 200, 20}}};
enum PatchName { PatchA, PatchB, PatchC, PatchD };
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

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

std::string Show(const std::optional<Rgb>& colour) {
  if (!colour) return "no single colour";
  return "(" + std::to_string(colour->red) + ", " + std::to_string(colour->green) + ", " +
         std::to_string(colour->blue) + ")";
}

}  // namespace

class ProgramTest : public ScreenSuite {
 protected:
  void SetUp() override {
    ScreenSuite::SetUp();
    for (const Patch& p : Patches) screen_->Fill(p.x, p.y, PatchSize, PatchSize, p.colour.red, p.colour.green, p.colour.blue);
    PointAt(PatchA);
  }

  void TearDown() override { program_.reset(); }

  static Rgb Colour(PatchName patch) { return Patches[patch].colour; }

  void PointAt(PatchName patch) {
    screen_->MovePointer(Patches[patch].x + PatchSize / 2, Patches[patch].y + PatchSize / 2);
  }

  // Starts the program; true once its main window is on the screen.
  bool Start() {
    program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM);
    return Eventually(
        [&] {
          for (const TopWindow& w : observer_->WindowsOf(program_->Pid()))
            if (w.title == MainTitle && w.width == MainWidth && w.height == MainHeight) {
              main_ = w;
              return true;
            }
          return false;
        },
        10s);
  }

  // Starts the program and gives its main window the input focus.
  bool StartFocused() { return Start() && Focus(main_); }

  static bool Focus(const TopWindow& window) { return Xdotool({"windowfocus", "--sync", std::to_string(window.id)}); }

  static bool Press(const Keys& keys) {
    Keys args{"key"};
    args.insert(args.end(), keys.begin(), keys.end());
    return Xdotool(args);
  }

  std::vector<Rgb> PixelsOf(const Rect& r) { return observer_->Pixels(main_.x + r.x, main_.y + r.y, r.width, r.height); }

  // The swatch's fill colour, when the whole fill shows one.
  std::optional<Rgb> Swatch() {
    const std::vector<Rgb> fill = PixelsOf(SwatchFill);
    for (const Rgb& p : fill)
      if (p != fill.front()) return std::nullopt;
    return fill.front();
  }

  bool SwatchShows(Rgb colour) { return Swatch() == colour; }

  // Presses keys that should turn Pause into Start or back; true once the new caption is drawn.
  // The caption is what says the key has been handled, so nothing after this races with it.
  bool PressChangingCaption(const Keys& keys) {
    const std::vector<Rgb> before = PixelsOf(Button2Face);
    return Press(keys) && Eventually([&] { return PixelsOf(Button2Face) != before; });
  }

  // The program's windows on the screen other than the main one (its dialogs).
  std::vector<TopWindow> Dialogs() {
    std::vector<TopWindow> dialogs;
    for (const TopWindow& w : observer_->WindowsOf(program_->Pid()))
      if (w.id != main_.id) dialogs.push_back(w);
    return dialogs;
  }

  // Waits for exactly one dialog to be on the screen.
  std::optional<TopWindow> WaitForDialog() {
    std::optional<TopWindow> dialog;
    Eventually([&] {
      const std::vector<TopWindow> dialogs = Dialogs();
      if (dialogs.size() == 1) dialog = dialogs.front();
      return dialog.has_value();
    });
    return dialog;
  }

  bool WaitForNoDialog() {
    return Eventually([&] { return Dialogs().empty(); });
  }

  bool Running() { return !program_->WaitForExit(0ms); }

  std::unique_ptr<ProgramProcess> program_;
  TopWindow main_;
};

TEST_F(ProgramTest, FirstFrameAlreadyShowsTheColourUnderThePointer) {
  PointAt(PatchB);
  // Watch the swatch's place from the moment the program starts, at full speed: a frame drawn
  // before the first sample (a white swatch) lasts only until the first tick, 10 ms later.
  main_.x = LaidOutX;
  main_.y = LaidOutY;
  program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM);
  std::vector<Rgb> seen;  // each colour the swatch's place showed, in order
  EXPECT_TRUE(Eventually(
      [&] {
        const std::optional<Rgb> shown = Swatch();
        if (shown && (seen.empty() || seen.back() != *shown)) seen.push_back(*shown);
        return shown == Colour(PatchB);
      },
      10s, 0ms))
      << "the swatch shows " << Show(Swatch());
  for (const Rgb& colour : seen) EXPECT_NE(colour, White) << "a frame showed the swatch white, as before any sample";

  const std::vector<Rgb> box = PixelsOf(SwatchBox);
  for (int y = 0; y < SwatchBox.height; ++y)
    for (int x = 0; x < SwatchBox.width; ++x)
      if (x == 0 || y == 0 || x == SwatchBox.width - 1 || y == SwatchBox.height - 1) {
        ASSERT_EQ(box[static_cast<std::size_t>(y * SwatchBox.width + x)], Black) << "outline at " << x << "," << y;
      }
}

// A compositor shows each window from a picture of its own, and the screen is what it composes:
// the pixel read must be the one composed, and what the program paints must reach that picture.
TEST_F(ProgramTest, UnderACompositorTheSwatchShowsWhatIsComposedUnderThePointer) {
  // What is painted on the root a compositor does not show: the patches become windows.
  for (const Patch& p : Patches) screen_->ShowWindow(p.x, p.y, PatchSize, PatchSize, p.colour);
  const ProgramProcess picom("/usr/bin/picom", "/dev/null", {"--config", "/dev/null", "--backend", "xrender"});
  ASSERT_TRUE(Eventually([&] { return observer_->CompositorRunning(); }, 10s)) << "picom did not start (is it installed?)";
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); })) << "the swatch shows " << Show(Swatch());
  PointAt(PatchC);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchC)); })) << "the swatch shows " << Show(Swatch());
  EXPECT_TRUE(observer_->CompositorRunning()) << "picom ended";
}

TEST_F(ProgramTest, WindowOpensAtItsPlaceWithThePencilIconAndOffersNoResizeOrMaximise) {
  ASSERT_TRUE(Start()) << "no main window";
  EXPECT_EQ(main_.x, LaidOutX);
  EXPECT_EQ(main_.y, LaidOutY);
  EXPECT_EQ(observer_->IconSize(main_.id), (std::pair{32, 32})) << "the application's 32x32 icon";

  const SizeHints hints = observer_->NormalHints(main_.id);
  const std::pair<int, int> fixed{MainWidth, MainHeight};
  EXPECT_EQ(hints.minimum, fixed) << "WM_NORMAL_HINTS minimum size";
  EXPECT_EQ(hints.maximum, fixed) << "WM_NORMAL_HINTS maximum size";

  const std::vector<std::uint32_t> motif = observer_->MotifHints(main_.id);
  ASSERT_GE(motif.size(), 3u) << "no _MOTIF_WM_HINTS";
  if (motif[0] & MotifFunctions) {
    EXPECT_EQ(motif[1] & MotifFunctionMaximize, 0u) << "the maximise function is offered";
  }
  if (motif[0] & MotifDecorations) {
    EXPECT_EQ(motif[2] & MotifDecorationMaximize, 0u) << "a maximise button is asked for";
  }
}

// Keys pressed at opening (focus on the group box): which end the program, and which do not.
struct CloseCase {
  const char* name;
  Keys keys;
  bool ends;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseKeysTest : public ProgramTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseKeysTest, EndTheProgramWithStatusZeroOrLeaveItRunning) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Press(GetParam().keys));
  if (GetParam().ends) {
    const std::optional<int> status = program_->WaitForExit(Patience);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by a signal, status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  } else {
    // Keys are handled in order: once Enter's pause is drawn, the keys before it were handled.
    ASSERT_TRUE(PressChangingCaption({"Return"})) << "Enter no longer pauses";
    EXPECT_TRUE(Running());
  }
}

INSTANTIATE_TEST_SUITE_P(
    AtOpening, CloseKeysTest,
    testing::Values(CloseCase{"Esc", {"Escape"}, true}, CloseCase{"AltC", {"alt+c"}, true},
                    CloseCase{"CAlone", {"c"}, true},
                    // Esc with a modifier is not Close.
                    CloseCase{"ShiftEsc", {"shift+Escape"}, false},
                    // R moves the focus into the red field, which takes the C and ignores it.
                    CloseCase{"CInAField", {"r", "c"}, false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Pausing and resuming by keyboard: the swatch stops following the pointer and starts again.
struct PauseCase {
  const char* name;
  Keys pause, resume;
};

void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class PauseKeysTest : public ProgramTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseKeysTest, StopAndRestartTheReadout) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }));

  ASSERT_TRUE(PressChangingCaption(GetParam().pause)) << "the caption did not change to Start";
  PointAt(PatchB);
  EXPECT_TRUE(Holds([&] { return SwatchShows(Colour(PatchA)); }, Steady)) << "the swatch went on following the pointer";

  ASSERT_TRUE(PressChangingCaption(GetParam().resume)) << "the caption did not change back to Pause";
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); })) << "the swatch shows " << Show(Swatch());
  EXPECT_TRUE(Dialogs().empty()) << "a dialog opened";
}

INSTANTIATE_TEST_SUITE_P(
    Running, PauseKeysTest,
    testing::Values(
        // Enter clicks the default button, Pause, and then again the same button, now Start.
        PauseCase{"EnterEnter", {"Return"}, {"Return"}},
        // While paused S is Start, which comes before Set refresh.
        PauseCase{"PThenS", {"p"}, {"s"}}, PauseCase{"AltPThenAltS", {"alt+p"}, {"alt+s"}}),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// Set refresh by keyboard while running: S opens the input box (with "10" selected); the text is
// typed over it, and the key that closes the box decides whether it counts.
struct RefreshCase {
  const char* name;
  Keys typed;
  const char* closeKey;
  bool ticksAfter;
};

void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

class SetRefreshTest : public ProgramTest, public testing::WithParamInterface<RefreshCase> {};

TEST_P(SetRefreshTest, AppliesTheTypedIntervalOnlyOnEnter) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }));

  ASSERT_TRUE(Press({"s"}));
  const std::optional<TopWindow> box = WaitForDialog();
  ASSERT_TRUE(box) << "no input box";
  EXPECT_EQ(box->title, MainTitle);
  ASSERT_TRUE(Focus(*box));
  Keys keys = GetParam().typed;
  keys.push_back(GetParam().closeKey);
  ASSERT_TRUE(Press(keys));
  // The handler applies the text as the box closes, before any further tick can run.
  ASSERT_TRUE(WaitForNoDialog()) << "the input box stayed open";
  EXPECT_TRUE(Running());

  PointAt(PatchB);
  if (GetParam().ticksAfter) {
    EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); })) << "the swatch shows " << Show(Swatch());
  } else {
    EXPECT_TRUE(Holds([&] { return SwatchShows(Colour(PatchA)); }, Steady)) << "ticks went on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Running, SetRefreshTest,
    testing::Values(RefreshCase{"ZeroStopsTicks", {"0"}, "Return", false},
                    // -1 is 4294967295 ms: no tick for weeks.
                    RefreshCase{"MinusOneWaitsForever", {"minus", "1"}, "Return", false},
                    RefreshCase{"EscDiscardsTheText", {"0"}, "Escape", true},
                    RefreshCase{"TextThatIsNoNumberChangesNothing", {"a", "b", "c"}, "Return", true}),
    [](const testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramTest, SetRefreshStillOpensWhenIntervalZeroStoppedTheTicks) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }));
  const auto setRefresh = [&](const Keys& typed) {
    ASSERT_TRUE(Press({"s"}));
    const std::optional<TopWindow> box = WaitForDialog();
    ASSERT_TRUE(box) << "no input box";
    ASSERT_TRUE(Focus(*box));
    Keys keys = typed;
    keys.push_back("Return");
    ASSERT_TRUE(Press(keys));
    ASSERT_TRUE(WaitForNoDialog()) << "the input box stayed open";
    ASSERT_TRUE(Focus(main_));
  };

  setRefresh({"0"});
  PointAt(PatchB);
  ASSERT_TRUE(Holds([&] { return SwatchShows(Colour(PatchA)); }, Steady)) << "ticks went on at interval 0";

  // Stopped by interval: the caption still reads Pause, so S is Set refresh, not Start.
  setRefresh({"1", "0"});
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); })) << "the swatch shows " << Show(Swatch());
}

// While nothing under the pointer changes, the window's thread sleeps; what changes is still
// shown: a new colour under the resting pointer, and the pointer moving on.
TEST_F(ProgramTest, ARestingPointerLeavesTheWindowAsleepYetEveryChangeIsShown) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }));
  std::this_thread::sleep_for(Steady);
  const long before = MainThreadSwitches(program_->Pid());
  ASSERT_GT(before, 0) << "no thread counts to read";
  std::this_thread::sleep_for(1s);
  // Ticking, it wakes at least once a tick: 100 times in that second.
  EXPECT_LT(MainThreadSwitches(program_->Pid()) - before, 10) << "the window's thread woke while nothing changed";

  const Patch& a = Patches[PatchA];
  const Rgb changed{90, 20, 120};
  screen_->Fill(a.x, a.y, PatchSize, PatchSize, changed.red, changed.green, changed.blue);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(changed); })) << "the swatch shows " << Show(Swatch());
  std::this_thread::sleep_for(Steady);
  PointAt(PatchD);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchD)); })) << "the swatch shows " << Show(Swatch());
}

// On X11 the program reads through the X server alone: PipeWire and the portal's module, which
// only Wayland needs, stay out of its memory.
TEST_F(ProgramTest, OnX11MapsNeitherPipeWireNorThePortalModule) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }));
  std::ifstream maps("/proc/" + std::to_string(program_->Pid()) + "/maps");
  std::string mapped, line;
  while (std::getline(maps, line)) mapped += line + '\n';
  ASSERT_NE(mapped.find("libQt6Core"), std::string::npos) << "no maps to read";
  EXPECT_EQ(mapped.find("libpipewire"), std::string::npos);
  EXPECT_EQ(mapped.find("tintscope-portal"), std::string::npos);
}

TEST_F(ProgramTest, AboutShowsInformationWhileTheReadoutGoesOn) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }));

  ASSERT_TRUE(Press({"a"}));
  const std::optional<TopWindow> about = WaitForDialog();
  ASSERT_TRUE(about) << "no About dialog";
  EXPECT_EQ(about->title, "Information");
  PointAt(PatchB);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); })) << "no ticks behind the dialog";

  ASSERT_TRUE(Focus(*about));
  ASSERT_TRUE(Press({"Escape"}));
  ASSERT_TRUE(WaitForNoDialog()) << "Esc did not close About";
  EXPECT_TRUE(Running());

  // Back in the main window, still sampling.
  ASSERT_TRUE(Focus(main_));
  PointAt(PatchC);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchC)); })) << "the swatch shows " << Show(Swatch());
}

}  // namespace tintscope::test
