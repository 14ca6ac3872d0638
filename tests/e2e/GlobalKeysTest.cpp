// The keys that work from any window, the whole program running under a real window manager
// (openbox) while another client's window (an xterm) is focused and active, pressed as real keys
// (xdotool, through XTEST): the keep key keeps the colour under the pointer and copies its
// #RRGGBB, the pause key pauses and resumes the readout, and the focus stays on the xterm all
// along; the inspector, open from the start, lies below the main window's frame, clear of it,
// on a screen 768 pixels high. A key another program already holds (a Tintscope started first)
// is said in one line, and the program goes on with the other. And the inspector's own arrows,
// which nudge the pointer.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ErrorFile.h"
#include "Eventually.h"
#include "ProgramDriver.h"
#include "ProgramProcess.h"
#include "RunCommand.h"
#include "WindowActivation.h"
#include "XObserver.h"
#include "Xdotool.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

const std::string InspectorTitle = "Tintscope inspector";
constexpr int PatchSide = 80;
struct Patch {
  int x, y;
  Rgb colour;
  const char* hash;
};
// Down the screen's left edge, clear of the main window, of the inspector below it and of the
// xterm in the top left corner.
constexpr Patch PatchA{40, 300, {200, 50, 40}, "#C83228"};
constexpr Patch PatchB{40, 420, {30, 144, 80}, "#1E9050"};
constexpr Patch PatchC{40, 540, {48, 64, 176}, "#3040B0"};

std::string Clipboard() { return ShellOutput("timeout 5 xclip -o -selection clipboard 2>/dev/null").value_or("(none)"); }
// Puts a marker on the clipboard and waits until it is there: xclip leaves a child that takes
// the clipboard, and on a loaded machine it may take it only after the program's copy.
bool TakeClipboard() {
  return std::system("printf '(nothing)' | timeout 5 xclip -i -selection clipboard") == 0 &&
         Eventually([] { return Clipboard() == "(nothing)"; }, 5s);
}

// What the program itself said on stderr: its lines, which begin "tintscope: " (Qt may add its own).
std::string Said(const ErrorFile& errors) {
  std::string said, line;
  std::istringstream in(errors.Text());
  while (std::getline(in, line))
    if (line.starts_with("tintscope: ")) said += line + "\n";
  return said;
}

class GlobalKeysTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(1024, 768, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    openbox_ = std::make_unique<ProgramProcess>("/usr/bin/openbox", "/dev/null", std::vector<std::string>{"--sm-disable"});
    // openbox is there once it names itself on the root window.
    ASSERT_TRUE(Eventually([] { return ShellOutput("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window").has_value(); }, 10s))
        << "openbox did not start (is it installed?)";
    xterm_ = std::make_unique<ProgramProcess>("/usr/bin/xterm", "/dev/null",
                                              std::vector<std::string>{"-class", "TintscopeOther", "-geometry", "30x8+10+10"});
    const std::optional<std::string> found = ShellOutput("xdotool search --sync --class TintscopeOther | head -1");
    ASSERT_TRUE(found && !found->empty()) << "no xterm (is it installed?)";
    xtermWindow_ = static_cast<std::uint32_t>(std::stoul(*found));
  }
  static void TearDownTestSuite() {
    xterm_.reset();
    openbox_.reset();
    server_.reset();
  }

  void SetUp() override {
    observer_ = std::make_unique<XObserver>(server_->DisplayName());
    observer_->Fill(0, 0, observer_->Width(), observer_->Height(), 96, 96, 96);
    for (const Patch& p : {PatchA, PatchB, PatchC})
      observer_->Fill(p.x, p.y, PatchSide, PatchSide, p.colour.red, p.colour.green, p.colour.blue);
    PointAt(PatchA);
  }
  void TearDown() override { programs_.clear(); }

  void PointAt(const Patch& patch) { observer_->MovePointer(patch.x + PatchSide / 2, patch.y + PatchSide / 2); }

  // Starts the program; its window managed by openbox once it is back.
  ProgramProcess& Start(const std::vector<std::string>& arguments, const std::string& stderrPath = "/dev/null") {
    programs_.push_back(std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, stderrPath, arguments));
    ProgramProcess& program = *programs_.back();
    EXPECT_TRUE(Eventually([&] { return Managed(program, MainTitle).has_value(); }, 10s)) << "no main window";
    return program;
  }
  std::optional<TopWindow> Managed(ProgramProcess& program, const std::string& title) {
    std::optional<TopWindow> w = observer_->WindowOf(program.Pid(), title);
    if (!w || observer_->AllowedActions(w->id).empty()) return std::nullopt;
    return w;
  }

  // A window's frame as the window manager has drawn it round the client area.
  struct Frame {
    int x, y, width, height;
  };
  Frame FrameOf(const TopWindow& w) {
    const std::vector<std::uint32_t> e = observer_->Values(w.id, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    if (e.size() < 4) return {w.x, w.y, w.width, w.height};
    const auto side = [&](std::size_t i) { return static_cast<int>(e[i]); };
    return {w.x - side(0), w.y - side(2), w.width + side(0) + side(1), w.height + side(2) + side(3)};
  }
  // Framed, and left in one place for half a second (openbox may move a window once more).
  bool Settled(ProgramProcess& program, const std::string& title) {
    const auto place = [&] {
      const std::optional<TopWindow> w = Managed(program, title);
      return w ? std::optional<std::pair<int, int>>({w->x, w->y}) : std::nullopt;
    };
    const auto first = place();
    return first && observer_->Values(Managed(program, title)->id, "_NET_FRAME_EXTENTS").size() >= 4 &&
           Holds([&] { return place() == first; }, 500ms);
  }

  // The main window's swatch, when its whole fill shows one colour.
  std::optional<Rgb> Swatch(ProgramProcess& program) {
    const std::optional<TopWindow> main = observer_->WindowOf(program.Pid(), MainTitle);
    if (!main) return std::nullopt;
    const std::vector<Rgb> fill =
        observer_->Pixels(main->x + SwatchFill.x, main->y + SwatchFill.y, SwatchFill.width, SwatchFill.height);
    for (const Rgb& p : fill)
      if (p != fill.front()) return std::nullopt;
    return fill.front();
  }
  std::vector<Rgb> PauseButton(ProgramProcess& program) {
    const TopWindow main = observer_->WindowOf(program.Pid(), MainTitle).value_or(TopWindow{});
    return observer_->Pixels(main.x + Button2Face.x, main.y + Button2Face.y, Button2Face.width, Button2Face.height);
  }

  // The window a user would be typing into: active for the window manager, and focused.
  static void Activate(std::uint32_t window) { ASSERT_TRUE(ActivateWindow(window)) << FocusedWindow(); }
  static void ExpectFocusOnTheXterm(const char* when) {
    EXPECT_EQ(ActiveWindow(), std::to_string(xtermWindow_) + "\n") << when;
    EXPECT_EQ(FocusedWindow(), std::to_string(xtermWindow_) + "\n") << when;
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::unique_ptr<ProgramProcess> openbox_, xterm_;
  static inline std::uint32_t xtermWindow_ = 0;
  std::unique_ptr<XObserver> observer_;
  std::vector<std::unique_ptr<ProgramProcess>> programs_;
};

TEST_F(GlobalKeysTest, KeepAndPauseFromTheXtermWhoseFocusStays) {
  ErrorFile errors;
  ProgramProcess& program = Start({"--inspector"}, errors.Path());
  // Below the main window's frame as openbox frames both, on this 768 pixels high screen.
  std::optional<TopWindow> inspector;
  ASSERT_TRUE(Eventually([&] { return (inspector = Managed(program, InspectorTitle)).has_value(); }, 10s)) << "no inspector";
  ASSERT_TRUE(Eventually([&] { return Settled(program, InspectorTitle); }, 10s));
  const Frame main = FrameOf(*observer_->WindowOf(program.Pid(), MainTitle)), below = FrameOf(*Managed(program, InspectorTitle));
  EXPECT_TRUE(below.y >= main.y + main.height && below.y + below.height <= observer_->Height())
      << "the inspector's frame " << below.height << " high at " << below.x << "," << below.y << ", the main window's "
      << main.height << " high at " << main.x << "," << main.y;
  ASSERT_TRUE(Eventually([&] { return Swatch(program) == PatchA.colour; }, 5s));
  Activate(xtermWindow_);

  // Kept and copied, one colour and then another.
  for (const Patch& patch : {PatchA, PatchB}) {
    PointAt(patch);
    ASSERT_TRUE(Eventually([&] { return Swatch(program) == patch.colour; }, 5s)) << patch.hash;
    ASSERT_TRUE(TakeClipboard());
    ASSERT_TRUE(Xdotool({"key", "ctrl+alt+shift+c"}));
    EXPECT_TRUE(Eventually([&] { return Clipboard() == patch.hash; }, 5s))
        << "the clipboard holds " << Clipboard() << " instead of " << patch.hash;
    ExpectFocusOnTheXterm(patch.hash);
  }

  // Paused: the swatch stays as it is while the pointer moves on; resumed, it follows again.
  std::vector<Rgb> caption = PauseButton(program);
  ASSERT_TRUE(Xdotool({"key", "ctrl+alt+shift+p"}));
  ASSERT_TRUE(Eventually([&] { return PauseButton(program) != caption; }, 5s)) << "Pause did not become Start";
  PointAt(PatchC);
  EXPECT_TRUE(Holds([&] { return Swatch(program) == PatchB.colour; }, 500ms)) << "the readout went on while paused";
  caption = PauseButton(program);
  ASSERT_TRUE(Xdotool({"key", "ctrl+alt+shift+p"}));
  ASSERT_TRUE(Eventually([&] { return PauseButton(program) != caption; }, 5s)) << "Start did not become Pause";
  EXPECT_TRUE(Eventually([&] { return Swatch(program) == PatchC.colour; }, 5s)) << "the readout did not resume";
  ExpectFocusOnTheXterm("after pausing and resuming");
  EXPECT_EQ(Said(errors), "") << "the keys were said to be off";

  // In the inspector's list, newest first: its first copied by Enter, the next below it.
  Activate(inspector->id);
  ASSERT_TRUE(TakeClipboard());
  ASSERT_TRUE(Xdotool({"key", "--delay", "50", "alt+u", "Return"}));
  EXPECT_TRUE(Eventually([&] { return Clipboard() == PatchB.hash; }, 5s)) << Clipboard();
  ASSERT_TRUE(Xdotool({"key", "--delay", "50", "Down", "Return"}));
  EXPECT_TRUE(Eventually([&] { return Clipboard() == PatchA.hash; }, 5s)) << Clipboard();
}

TEST_F(GlobalKeysTest, AKeyAnotherProgramHoldsIsSaidInOneLineAndTheOtherWorks) {
  // The first holds the pause key only: its window's caption shows it has it.
  ProgramProcess& holder = Start({"--keep-key", "none"});
  Activate(xtermWindow_);
  const std::vector<Rgb> caption = PauseButton(holder);
  ASSERT_TRUE(Xdotool({"key", "ctrl+alt+shift+p"}));
  ASSERT_TRUE(Eventually([&] { return PauseButton(holder) != caption; }, 5s)) << "the first program has no pause key";

  ErrorFile errors;
  ProgramProcess& second = Start({}, errors.Path());
  const std::string said = "tintscope: the pause key is off: another program holds Ctrl+Alt+Shift+P\n";
  EXPECT_TRUE(Eventually([&] { return Said(errors) == said; }, 5s)) << errors.Text();
  Activate(xtermWindow_);
  ASSERT_TRUE(TakeClipboard());
  ASSERT_TRUE(Xdotool({"key", "ctrl+alt+shift+c"}));
  EXPECT_TRUE(Eventually([&] { return Clipboard() == PatchA.hash; }, 5s)) << "the keep key: " << Clipboard();
  ExpectFocusOnTheXterm("after the second program's keep key");
  EXPECT_FALSE(second.WaitForExit(0ms)) << "the second program ended";
  EXPECT_EQ(Said(errors), said);
}

// The pointer where the server has it.
std::pair<int, int> Pointer() {
  const std::string shell = ShellOutput("xdotool getmouselocation --shell").value_or("");
  const auto value = [&](const char* name) {
    const std::size_t at = shell.find(name);
    return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + std::char_traits<char>::length(name));
  };
  return {value("X="), value("Y=")};
}

// With the inspector's magnified view focused (Shift+Tab from the zoom, where it opens), the
// arrows move the pointer by exactly one pixel, ten with Shift: from a patch's last column one
// to the right reads the background, ten back to the left the patch again.
TEST_F(GlobalKeysTest, TheInspectorsArrowsNudgeThePointerAndTheReadoutFollows) {
  ProgramProcess& program = Start({"--inspector"});
  std::optional<TopWindow> inspector;
  ASSERT_TRUE(Eventually([&] { return (inspector = Managed(program, InspectorTitle)).has_value(); }, 10s)) << "no inspector";
  const int edge = PatchA.x + PatchSide - 1, y = PatchA.y + PatchSide / 2;
  observer_->MovePointer(edge, y);
  ASSERT_TRUE(Eventually([&] { return Swatch(program) == PatchA.colour; }, 5s));
  Activate(inspector->id);
  ASSERT_TRUE(Xdotool({"key", "shift+Tab"}));

  struct Step {
    const char* key;
    std::pair<int, int> at;
    Rgb shown;
  };
  const Rgb background{96, 96, 96};
  const Step steps[] = {{"Right", {edge + 1, y}, background},     {"shift+Left", {edge - 9, y}, PatchA.colour},
                        {"shift+Down", {edge - 9, y + 10}, PatchA.colour}, {"Right", {edge - 8, y + 10}, PatchA.colour},
                        {"Up", {edge - 8, y + 9}, PatchA.colour},   {"shift+Right", {edge + 2, y + 9}, background}};
  for (const Step& step : steps) {
    ASSERT_TRUE(Xdotool({"key", step.key}));
    EXPECT_TRUE(Eventually([&] { return Pointer() == step.at; }, 5s))
        << step.key << ": the pointer is at " << Pointer().first << "," << Pointer().second;
    EXPECT_TRUE(Eventually([&] { return Swatch(program) == step.shown; }, 5s)) << step.key << ": the readout did not follow";
  }
  EXPECT_EQ(FocusedWindow(), std::to_string(inspector->id) + "\n") << "the focus left the inspector";
}

}  // namespace
}  // namespace tintscope::test
