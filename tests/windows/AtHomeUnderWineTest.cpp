// The Windows program as a Windows program should behave beside its own windows, under Wine:
// its dialogs owned by the main window (no taskbar button of their own, never behind it) and
// centred on the monitor that holds it, with two monitors; and the main window, not the loupe,
// active at start under a window manager, so that Esc closes the program.
//
// Two monitors: Xephyr with two screens joined by Xinerama, which Wine reads as two monitors
// when it is told not to ask XRandR (Wine 8 ignores monitors that XRandR is merely told of).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "ProgramDriver.h"
#include "ProgramProcess.h"
#include "WineSession.h"
#include "XObserver.h"
#include "Xdotool.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

constexpr int MonitorWidth = 1024, MonitorHeight = 768;
constexpr int CentringSlack = 5;  // as for the one-monitor case: what Wine's frame makes of it
constexpr auto Patience = 20s;

// The first display number with neither a socket nor a lock file.
std::string FreeDisplay() {
  for (int n = 90;; ++n) {
    struct stat ignored {};
    if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &ignored) != 0 &&
        stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &ignored) != 0)
      return ":" + std::to_string(n);
  }
}

// Two monitors side by side, the primary on the left, where the main window opens. (A window
// moved onto the right-hand one, with SetWindowPos, is unmapped by this Wine as if it lay off
// the screen, so the dialogs of a main window there cannot be watched.)
struct TwoMonitors {
  TwoMonitors()
      : host(2 * MonitorWidth, MonitorHeight, 24),
        display(FreeDisplay()),
        xephyr(StartXephyr(host.DisplayName(), display)),
        wine(display) {
    wine.PrepareForWindows();
    for (const auto& [name, value] : {std::pair{"UseXRandR", "N"}, {"PrimaryMonitor", "0"}})
      if (wine.Run({"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", name, "/d", value, "/f"}).exitCode != 0)
        throw std::runtime_error(std::string("wine reg add ") + name + " failed");
    // Wine's desktop reads the monitors as it starts: it starts again with the new settings.
    wine.Run({"wineboot", "--shutdown"});
    probe = wine.Start({TINTSCOPE_WIN32_SCREEN_PROBE});
    probe->Ask("resolve 0");
  }

  static std::unique_ptr<ProgramProcess> StartXephyr(const std::string& host, const std::string& display) {
    setenv("DISPLAY", host.c_str(), 1);
    const std::string size = std::to_string(MonitorWidth) + "x" + std::to_string(MonitorHeight);
    auto xephyr = std::make_unique<ProgramProcess>(
        "/usr/bin/Xephyr", "/dev/null",
        std::vector<std::string>{display, "-noreset", "-screen", size, "-screen", size, "+xinerama"});
    setenv("DISPLAY", display.c_str(), 1);  // for xdotool
    if (!Eventually([&] { return Xdotool({"getmouselocation"}); }, 10s, 50ms))
      throw std::runtime_error("Xephyr did not start on " + display);
    return xephyr;
  }

  std::string Ask(const std::string& command) {
    std::string answer = probe->Ask(command);
    std::cout << "  " << command << " -> " << answer << "\n";
    return answer;
  }

  XvfbServer host;
  std::string display;
  std::unique_ptr<ProgramProcess> xephyr;
  WineSession wine;
  std::unique_ptr<WineProgram> probe;
};

TwoMonitors& Stage() {
  static std::unique_ptr<TwoMonitors> stage;
  static std::string failure;
  if (!stage && failure.empty()) {
    try {
      stage = std::make_unique<TwoMonitors>();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!stage) throw std::runtime_error("the two monitors did not set up: " + failure);
  return *stage;
}

struct DialogCase {
  const char* name;
  std::string key;    // opens it from the main window
  std::string title;  // its title
};
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

class OwnedDialogTest : public testing::TestWithParam<DialogCase> {};

TEST_P(OwnedDialogTest, IsOwnedByTheMainWindowAndCentredOnItsMonitor) {
  TwoMonitors& stage = Stage();
  setenv("DISPLAY", stage.display.c_str(), 1);  // for xdotool
  XObserver observer(stage.display);
  const std::unique_ptr<WineProgram> program = stage.wine.Start({TINTSCOPE_WINDOWS_PROGRAM});
  std::optional<TopWindow> main;
  ASSERT_TRUE(Eventually([&] { return (main = observer.WindowOf(program->Pid(), MainTitle)).has_value(); }, Patience))
      << "no main window";
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(main->id)}));
  ASSERT_TRUE(Xdotool({"key", GetParam().key}));
  std::optional<TopWindow> dialog;
  ASSERT_TRUE(Eventually(
      [&] {
        for (const TopWindow& w : observer.WindowsOf(program->Pid()))
          if (w.id != main->id && w.title == GetParam().title) dialog = w;
        return dialog.has_value();
      },
      Patience))
      << "no dialog";

  EXPECT_EQ(stage.Ask("owner " + GetParam().title), MainTitle) << "a window of its own, with a taskbar button";
  // The middle of the monitor that holds the main window, not of the whole X screen.
  EXPECT_LE(std::abs(2 * dialog->x + dialog->width - MonitorWidth), 2 * CentringSlack)
      << "at " << dialog->x << "," << dialog->y << ", " << dialog->width << " wide";
  EXPECT_LE(std::abs(2 * dialog->y + dialog->height - MonitorHeight), 2 * CentringSlack)
      << "at " << dialog->x << "," << dialog->y << ", " << dialog->height << " high";

  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Escape"}));
  EXPECT_TRUE(Eventually(
      [&] {
        for (const TopWindow& w : observer.WindowsOf(program->Pid()))
          if (w.id != main->id) return false;
        return true;
      },
      Patience))
      << "Esc left the dialog open";
  // A dialog made native before it shows can make its owner's controls native windows too,
  // which the owner's repaints, sent to the owner's own window, do not reach.
  EXPECT_EQ(stage.Ask("children " + MainTitle), "0") << "the main window's controls became windows of their own";
  program->Close(0s);
}

INSTANTIATE_TEST_SUITE_P(TwoMonitors, OwnedDialogTest,
                         testing::Values(DialogCase{"About", "a", "Information"},
                                         DialogCase{"SetRefresh", "s", MainTitle}),
                         [](const testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// Under a window manager Wine lets it focus what maps (the frames are its own): the loupe, shown
// beside the main window at start, must not take the keyboard from it.
TEST(LoupeAtStartTest, LeavesTheMainWindowActiveSoEscClosesTheProgram) {
  XvfbServer server(1024, 768, 24);
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  const ProgramProcess openbox("/usr/bin/openbox", "/dev/null", {"--sm-disable"});
  WineSession wine(server.DisplayName());
  wine.PrepareForWindows();
  ASSERT_EQ(wine.Run({"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "Y", "/f"}).exitCode, 0);
  XObserver observer(server.DisplayName());
  const std::unique_ptr<WineProgram> program = wine.Start({TINTSCOPE_WINDOWS_PROGRAM, "--loupe"});
  ASSERT_TRUE(Eventually(
      [&] {
        return observer.WindowOf(program->Pid(), MainTitle) && observer.WindowOf(program->Pid(), "Loupe");
      },
      60s))
      << "the main window and the loupe did not both show";
  // Both mapped: give the window manager its time to focus what it will.
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  EXPECT_TRUE(program->WaitForExit(Patience)) << "Esc at start did not close the program";
  program->Close(0s);
}

}  // namespace
}  // namespace tintscope::test
