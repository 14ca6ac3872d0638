// The fixed-size windows under real window managers. The program's own Motif hints grant
// neither resize nor maximise, and a window manager that reads them with the size hints
// (openbox) offers neither in the actions it allows. (openbox 3.6 still draws a maximise
// button, in its disabled state, whenever a minimise button sits between it and the title:
// its layout keeps the place, whatever the hints say, and clicking it does nothing.) Full
// screen is another matter: window managers grant it to any window asked, and the program
// puts its windows back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "ProgramProcess.h"
#include "XObserver.h"
#include "Xdotool.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr std::uint32_t HasFunctions = 1, HasDecorations = 2;
constexpr std::uint32_t FunctionResize = 2, FunctionMove = 4, FunctionMinimize = 8, FunctionMaximize = 16,
                        FunctionClose = 32;
constexpr std::uint32_t DecorationResizeHandles = 4, DecorationMaximize = 64;

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The program's top-level window of that title once it shows (waiting up to 10 s); id 0 when none does.
TopWindow WindowTitled(XObserver& observer, pid_t program, const std::string& title) {
  std::optional<TopWindow> found;
  Eventually([&] { return (found = observer.WindowOf(program, title)).has_value(); }, 10s, 10ms);
  return found.value_or(TopWindow{});
}

// Where a window's client area is, and how large.
struct Place {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Place&, const Place&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << p.width << "x" << p.height << " at " << p.x << "," << p.y;
  }
};

std::optional<Place> PlaceOf(XObserver& observer, pid_t program, const std::string& title) {
  const std::optional<TopWindow> w = observer.WindowOf(program, title);
  if (!w) return std::nullopt;
  return Place{w->x, w->y, w->width, w->height};
}

TEST(WindowManagerTest, NeitherMotifHintsNorOpenboxOfferToMaximiseOrResize) {
  XvfbServer server(1024, 768, 24);
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  XObserver observer(server.DisplayName());
  ProgramProcess program(TINTSCOPE_PROGRAM);
  const std::uint32_t window = WindowTitled(observer, program.Pid(), "Tintscope v1.0").id;
  ASSERT_NE(window, 0u) << "no main window";

  const std::vector<std::uint32_t> motif = observer.MotifHints(window);
  ASSERT_GE(motif.size(), 3u) << "no _MOTIF_WM_HINTS";
  EXPECT_EQ(motif[0] & (HasFunctions | HasDecorations), HasFunctions | HasDecorations);
  EXPECT_EQ(motif[1] & (FunctionResize | FunctionMaximize), 0u) << "functions " << motif[1];
  EXPECT_EQ(motif[1] & (FunctionMove | FunctionMinimize | FunctionClose), FunctionMove | FunctionMinimize | FunctionClose)
      << "functions " << motif[1];
  EXPECT_EQ(motif[2] & (DecorationResizeHandles | DecorationMaximize), 0u) << "decorations " << motif[2];

  // openbox takes over the window already on the screen, and says what it lets the user do.
  const ProgramProcess openbox("/usr/bin/openbox", "/dev/null", {"--sm-disable"});
  std::vector<std::string> actions;
  for (const auto deadline = std::chrono::steady_clock::now() + 10s;
       actions.empty() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms))
    actions = observer.AllowedActions(window);
  ASSERT_FALSE(actions.empty()) << "openbox did not manage the window (is it installed?)";
  SCOPED_TRACE(testing::PrintToString(actions));
  EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_MINIMIZE"));
  EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
  EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
  EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
  EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE"));
  EXPECT_FALSE(program.WaitForExit(0ms)) << "the program ended";
}

// Window managers that make any window full screen when asked, whatever its size hints: IceWM
// on its own key (or its window menu) blows the window up over the screen; openbox, asked by a
// pager, keeps the size but moves the window into the corner without its frame. The program's
// two windows (the readout and the loupe) must stay as they were; an ordinary window of fixed
// size, asked last in the same way, shows that the window manager did grant the requests.
struct FullScreenCase {
  const char* program;
  std::vector<std::string> arguments;
  const char* key;  // the window manager's own key for full screen; none: asked as a pager asks
  friend void PrintTo(const FullScreenCase& c, std::ostream* out) { *out << c.program; }
};

class FullScreenTest : public testing::TestWithParam<FullScreenCase> {};

TEST_P(FullScreenTest, AskedToFillTheScreenTheWindowsKeepTheirSizeAndPlace) {
  XvfbServer server(1024, 768, 24);
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  XObserver observer(server.DisplayName());
  const ProgramProcess windowManager(GetParam().program, "/dev/null", GetParam().arguments);
  const std::uint32_t control = observer.ShowManagedWindow(200, 100);
  ASSERT_TRUE(Eventually([&] { return !observer.AllowedActions(control).empty(); }, 10s))
      << GetParam().program << " did not manage a window (is it installed?)";
  ProgramProcess program(TINTSCOPE_PROGRAM, {}, {"--loupe"});

  struct Shown {
    const char* title;
    std::uint32_t id;
    Place place;
  };
  std::vector<Shown> windows;
  for (const char* title : {"Tintscope v1.0", "Loupe"}) {
    const std::uint32_t id = WindowTitled(observer, program.Pid(), title).id;
    ASSERT_NE(id, 0u) << "no window " << title;
    ASSERT_TRUE(Eventually([&] { return !observer.AllowedActions(id).empty(); }, 10s)) << title << " not managed";
    // Settled where the window manager put it: the same place over half a second.
    std::optional<Place> place;
    ASSERT_TRUE(Eventually(
        [&] {
          place = PlaceOf(observer, program.Pid(), title);
          return place && Holds([&] { return PlaceOf(observer, program.Pid(), title) == place; }, 500ms);
        },
        10s));
    windows.push_back({title, id, *place});
  }

  const auto askFullScreen = [&](std::uint32_t window) {
    if (!GetParam().key) return observer.AskState(window, "_NET_WM_STATE_FULLSCREEN");
    ASSERT_TRUE(Xdotool({"windowactivate", "--sync", std::to_string(window)}));
    ASSERT_TRUE(Xdotool({"key", GetParam().key}));
  };
  for (const Shown& w : windows) askFullScreen(w.id);
  askFullScreen(control);
  // The window manager takes requests in order: once it has granted the last, it has the others.
  ASSERT_TRUE(Eventually([&] { return Has(observer.States(control), "_NET_WM_STATE_FULLSCREEN"); }, 10s))
      << GetParam().program << " did not make a plain fixed-size window full screen";

  for (const Shown& w : windows) {
    const auto asBefore = [&] {
      return !Has(observer.States(w.id), "_NET_WM_STATE_FULLSCREEN") &&
             PlaceOf(observer, program.Pid(), w.title) == w.place;
    };
    EXPECT_TRUE(Eventually(asBefore, 5s) && Holds(asBefore, 500ms))
        << w.title << ": states " << testing::PrintToString(observer.States(w.id)) << ", client area "
        << PlaceOf(observer, program.Pid(), w.title).value_or(Place{}) << " instead of " << w.place;
  }
  EXPECT_FALSE(program.WaitForExit(0ms)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FullScreenTest,
                         testing::Values(FullScreenCase{"/usr/bin/openbox", {"--sm-disable"}, nullptr},
                                         FullScreenCase{"/usr/bin/icewm", {}, "alt+F11"}),
                         [](const testing::TestParamInfo<FullScreenCase>& info) {
                           return std::string(info.param.program).substr(std::string("/usr/bin/").size());
                         });

}  // namespace
}  // namespace tintscope::test
