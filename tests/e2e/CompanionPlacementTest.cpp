// Where the loupe opens under real window managers that put windows where they choose: beside
// the main window's frame as the server has it, never over it, and on a monitor; also when the
// window manager moved it elsewhere than asked, and after the screen has shrunk under the
// program. And what it is to the window manager: a tool window of the main window's, with no
// taskbar entry of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "ProgramProcess.h"
#include "RunCommand.h"
#include "XObserver.h"
#include "XScreen.h"
#include "Xdotool.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

const std::string MainTitle = "Tintscope v1.0";
constexpr int LoupeSide = 120;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }    // one past
  int Bottom() const { return y + height; }  // one past
  bool Intersects(const Rect& o) const { return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom(); }
  bool Contains(const Rect& o) const { return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom(); }
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
  }
};

// Whether b lies along a side of a, apart by at most a few pixels, facing it over part of that
// side (not off past a corner).
bool Beside(const Rect& a, const Rect& b) {
  constexpr int most = 24;
  const bool facingX = b.y < a.Bottom() && a.y < b.Bottom(), facingY = b.x < a.Right() && a.x < b.Right();
  const auto near = [](int gap) { return gap >= 0 && gap <= most; };
  return (facingX && (near(b.x - a.Right()) || near(a.x - b.Right()))) ||
         (facingY && (near(b.y - a.Bottom()) || near(a.y - b.Bottom())));
}

// The program's windows and the window manager's frames round them, seen from outside.
class Desktop {
 public:
  explicit Desktop(XvfbServer& server) : observer_(server.DisplayName()) {
    setenv("DISPLAY", server.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }

  XObserver& Observer() { return observer_; }

  void Start(const std::vector<std::string>& arguments = {}) {
    program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, std::string(), arguments);
  }

  std::optional<TopWindow> Main() { return observer_.WindowOf(program_->Pid(), MainTitle); }
  // The loupe, told by its size rather than by its title.
  std::optional<TopWindow> Loupe() {
    for (const TopWindow& w : observer_.WindowsOf(program_->Pid()))
      if (w.title != MainTitle && w.width == LoupeSide && w.height == LoupeSide) return w;
    return std::nullopt;
  }
  bool MenuOpen() {
    for (const TopWindow& w : observer_.WindowsOf(program_->Pid()))
      if (w.title != MainTitle && !(w.width == LoupeSide && w.height == LoupeSide)) return true;
    return false;
  }

  // A window's frame: its client area and the window manager's decoration round it.
  Rect Frame(const TopWindow& w) {
    const std::vector<std::uint32_t> e = observer_.Values(w.id, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    if (e.size() < 4) return {w.x, w.y, w.width, w.height};
    const int left = static_cast<int>(e[0]), right = static_cast<int>(e[1]), top = static_cast<int>(e[2]),
              bottom = static_cast<int>(e[3]);
    return {w.x - left, w.y - top, w.width + left + right, w.height + top + bottom};
  }

  // The frame of a window once the window manager has it and has left it in one place for
  // half a second (it may move a window once more as it frames it).
  std::optional<Rect> Settled(const std::function<std::optional<TopWindow>()>& window) {
    std::optional<Rect> frame;
    const auto now = [&]() -> std::optional<Rect> {
      const std::optional<TopWindow> w = window();
      if (!w) return std::nullopt;
      return Frame(*w);
    };
    Eventually([&] { return (frame = now()) && Holds([&] { return now() == frame; }, 500ms); }, 10s, 20ms);
    return frame;
  }

  // Opens the loupe from the main window's menu (its last item), as a user would.
  bool OpenLoupe() {
    const std::optional<TopWindow> main = Main();
    if (!main || !Xdotool({"windowfocus", "--sync", std::to_string(main->id)}) || !Xdotool({"key", "Menu"})) return false;
    // Given a moment to open: under xfwm4 the menu, open all the same, is not found among the
    // program's windows.
    Eventually([&] { return MenuOpen(); }, 1s);
    if (!Xdotool({"key", "Up", "Return"})) return false;
    return Eventually([&] { return Loupe().has_value(); });
  }

  // Whether the window manager has framed the window (and so will not take it over once more).
  bool Framed(std::uint32_t window) { return observer_.Values(window, "_NET_FRAME_EXTENTS").size() >= 4; }
  // Esc in the loupe closes it.
  bool CloseLoupe() {
    const std::optional<TopWindow> loupe = Loupe();
    return loupe && Xdotool({"windowfocus", "--sync", std::to_string(loupe->id)}) && Xdotool({"key", "Escape"}) &&
           Eventually([&] { return !Loupe(); });
  }

  // The loupe beside the main window, clear of it, and inside one of areas; the places seen. A
  // main window wholly off the areas has nothing on them to be beside.
  void ExpectLoupeBeside(const std::vector<Rect>& areas, const char* when) {
    const std::optional<Rect> main = Settled([&] { return Main(); });
    const std::optional<Rect> loupe = Settled([&] { return Loupe(); });
    ASSERT_TRUE(main && loupe) << when << ": no main window or no loupe on the screen";
    SCOPED_TRACE(testing::Message() << when << ": main window's frame " << *main << ", loupe's " << *loupe);
    EXPECT_FALSE(loupe->Intersects(*main)) << "the loupe covers the main window";
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const Rect& area) { return area.Contains(*loupe); }))
        << "the loupe is not on a monitor";
    if (std::any_of(areas.begin(), areas.end(), [&](const Rect& area) { return area.Intersects(*main); })) {
      EXPECT_TRUE(Beside(*main, *loupe)) << "the loupe is not beside the main window";
    }
  }

  ProgramProcess& Program() { return *program_; }

 private:
  XObserver observer_;
  std::unique_ptr<ProgramProcess> program_;
};

// A session bus of the test's own, for a window manager that keeps its settings behind one.
class SessionBus {
 public:
  SessionBus()
      : folder_(std::filesystem::temp_directory_path() / ("tintscope-bus-" + std::to_string(getpid()))),
        address_("unix:path=" + (folder_ / "bus").string()) {
    std::filesystem::create_directories(folder_);
    daemon_ = std::make_unique<ProgramProcess>("/usr/bin/dbus-daemon", "/dev/null",
                                               std::vector<std::string>{"--session", "--nofork", "--address=" + address_});
    Eventually([&] { return std::filesystem::exists(folder_ / "bus"); }, 5s);
  }
  ~SessionBus() {
    daemon_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Address() const { return address_; }

 private:
  std::filesystem::path folder_;
  std::string address_;
  std::unique_ptr<ProgramProcess> daemon_;
};

// xfwm4 with its settings daemon on the test's bus.
std::unique_ptr<ProgramProcess> StartXfwm4(const SessionBus& bus) {
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  auto xfwm4 = std::make_unique<ProgramProcess>("/usr/bin/xfwm4", "/dev/null",
                                                std::vector<std::string>{"--compositor=off", "--sm-client-disable"});
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("NO_AT_BRIDGE");
  return xfwm4;
}

// Two monitors side by side, made with RandR on one screen of Xvfb: the left one 400 pixels
// wide, through which the main window's frame (at 327 and 305 wide) crosses the seam, and a
// shorter one right of it. Xvfb has one output, which the left monitor takes: xfwm4 then keeps
// windows on that monitor, and puts a loupe asked for right of the main window back at the left
// monitor's edge, over the main window, unless the program moves it once more.
struct SeamCase {
  const char* name;
  bool atStart;  // opened by --loupe with xfwm4 already running, rather than from the menu
  friend void PrintTo(const SeamCase& c, std::ostream* out) { *out << c.name; }
};

class XfwmTwoMonitorsTest : public testing::TestWithParam<SeamCase> {};

TEST_P(XfwmTwoMonitorsTest, TheLoupeNeverCoversTheMainWindow) {
  XvfbServer server(1424, 768, 24);
  Desktop desktop(server);
  ASSERT_TRUE(RunCommand({"xrandr", "--setmonitor", "Left", "400/100x768/200+0+0", "screen"}));
  ASSERT_TRUE(RunCommand({"xrandr", "--setmonitor", "Right", "1024/270x600/160+400+0", "none"}));
  const std::vector<Rect> monitors{{0, 0, 400, 768}, {400, 0, 1024, 600}};
  const SessionBus bus;
  std::unique_ptr<ProgramProcess> xfwm4;
  // Started once a window is there for it to take over, and waited for until it has framed it
  // (the actions it allows a window come before).
  const auto startXfwm4 = [&](std::uint32_t window) {
    xfwm4 = StartXfwm4(bus);
    return Eventually([&] { return desktop.Framed(window); }, 10s);
  };

  if (GetParam().atStart) {
    ASSERT_TRUE(startXfwm4(desktop.Observer().ShowManagedWindow(100, 100)))
        << "xfwm4 did not manage a window (is it installed?)";
    desktop.Start({"--loupe"});
    ASSERT_TRUE(Eventually([&] { return desktop.Loupe().has_value(); }, 10s)) << "--loupe opened no loupe";
  } else {
    // The main window first, where it opens, across the seam; xfwm4 takes it over there.
    desktop.Start();
    ASSERT_TRUE(Eventually([&] { return desktop.Main().has_value(); }, 10s));
    ASSERT_TRUE(startXfwm4(desktop.Main()->id)) << "xfwm4 did not manage the window (is it installed?)";
    const std::optional<Rect> main = desktop.Settled([&] { return desktop.Main(); });
    ASSERT_TRUE(main && main->x < 400 && main->Right() > 400) << "the main window is not across the seam";
    ASSERT_TRUE(desktop.OpenLoupe()) << "no loupe from the menu";
  }
  desktop.ExpectLoupeBeside(monitors, GetParam().name);
  EXPECT_FALSE(desktop.Program().WaitForExit(0ms)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(Openings, XfwmTwoMonitorsTest,
                         testing::Values(SeamCase{"FromTheMenuAcrossTheSeam", false}, SeamCase{"AtStart", true}),
                         [](const testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

// The screen shrinks under the program (Xvfb's framebuffer cut with xrandr --fb, which leaves
// RandR no monitor at all); the window manager moves the main window onto it (IceWM), leaves it
// hanging off the new edge (openbox) or wholly off it (fluxbox). The loupe opened again goes on the screen as it is now, beside the main window
// where it is now. First, opened on the large screen, it shows as a tool window of the main
// window's: transient for it, and kept out of the taskbar (IceWM's lists transient windows).
struct WindowManager {
  const char* program;
  std::vector<std::string> arguments;
  friend void PrintTo(const WindowManager& w, std::ostream* out) { *out << w.program; }
};

class ShrunkScreenTest : public testing::TestWithParam<WindowManager> {};

TEST_P(ShrunkScreenTest, TheLoupeOpenedAgainIsOnTheScreenBesideTheMainWindow) {
  XvfbServer server(1280, 1024, 24);
  Desktop desktop(server);
  const ProgramProcess windowManager(GetParam().program, "/dev/null", GetParam().arguments);
  const std::uint32_t control = desktop.Observer().ShowManagedWindow(100, 100);
  ASSERT_TRUE(Eventually([&] { return !desktop.Observer().AllowedActions(control).empty(); }, 10s))
      << GetParam().program << " did not manage a window (is it installed?)";
  desktop.Start();
  ASSERT_TRUE(Eventually([&] { return desktop.Main() && !desktop.Observer().AllowedActions(desktop.Main()->id).empty(); }, 10s));
  // Towards the bottom right, where the smaller screen will not reach.
  ASSERT_TRUE(Xdotool({"windowmove", std::to_string(desktop.Main()->id), "900", "700"}));
  ASSERT_TRUE(desktop.Settled([&] { return desktop.Main(); }));

  ASSERT_TRUE(desktop.OpenLoupe()) << "no loupe from the menu";
  desktop.ExpectLoupeBeside({{0, 0, 1280, 1024}}, "on the large screen");
  const TopWindow loupe = *desktop.Loupe();
  EXPECT_EQ(loupe.title, "Loupe");
  EXPECT_EQ(desktop.Observer().Values(loupe.id, "WM_TRANSIENT_FOR"), std::vector<std::uint32_t>{desktop.Main()->id});
  const std::vector<std::string> states = desktop.Observer().States(loupe.id);
  EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), states.end())
      << testing::PrintToString(states);
  ASSERT_TRUE(desktop.CloseLoupe());

  // xrandr fails as it turns the output off, which no longer fits: the screen shrinks all the same.
  RunCommand({"xrandr", "--fb", "800x600"});
  ASSERT_EQ(XScreen(server.DisplayName()).Width(), 800) << "the screen did not shrink";
  ASSERT_TRUE(desktop.Settled([&] { return desktop.Main(); }));
  ASSERT_TRUE(desktop.OpenLoupe()) << "no loupe from the menu after the screen shrank";
  desktop.ExpectLoupeBeside({{0, 0, 800, 600}}, "on the shrunk screen");
  EXPECT_FALSE(desktop.Program().WaitForExit(0ms)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ShrunkScreenTest,
                         testing::Values(WindowManager{"/usr/bin/openbox", {"--sm-disable"}},
                                         WindowManager{"/usr/bin/icewm", {}}, WindowManager{"/usr/bin/fluxbox", {}}),
                         [](const testing::TestParamInfo<WindowManager>& info) {
                           return std::string(info.param.program).substr(std::string("/usr/bin/").size());
                         });

// IceWM's taskbar lists transient windows too, unless they ask to be left out: opening the loupe
// adds no button to it. Seen in its pixels, the task buttons' stretch of the bar (between the
// workspace buttons and the clock and meters) as it was before.
TEST(IceWmTaskbarTest, TheLoupeAddsNoButton) {
  XvfbServer server(1024, 768, 24);
  Desktop desktop(server);
  const ProgramProcess icewm("/usr/bin/icewm", "/dev/null");
  desktop.Start();  // the only window on the bar
  ASSERT_TRUE(Eventually([&] { return desktop.Main() && desktop.Framed(desktop.Main()->id); }, 10s))
      << "IceWM did not frame the window (is it installed?)";
  ASSERT_TRUE(Xdotool({"windowactivate", "--sync", std::to_string(desktop.Main()->id)}));
  const auto tasks = [&] { return desktop.Observer().Pixels(256, 768 - 30, 600, 30); };
  std::vector<Rgb> before;
  ASSERT_TRUE(Eventually([&] { before = tasks(); return Holds([&] { return tasks() == before; }, 500ms); }, 10s));

  ASSERT_TRUE(desktop.OpenLoupe()) << "no loupe from the menu";
  ASSERT_TRUE(desktop.Settled([&] { return desktop.Loupe(); }));
  // The main window active again, as it was: its button shows that too.
  ASSERT_TRUE(Xdotool({"windowactivate", "--sync", std::to_string(desktop.Main()->id)}));
  EXPECT_TRUE(Holds([&] { return tasks() == before; }, 500ms)) << "the taskbar changed as the loupe opened";
}

}  // namespace
}  // namespace tintscope::test
