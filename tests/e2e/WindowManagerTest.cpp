// The fixed-size window as the window manager is told it: the program's own Motif hints grant
// neither resize nor maximise, and a real window manager that reads them with the size hints
// (openbox) offers neither in the actions it allows. (openbox 3.6 still draws a maximise
// button, in its disabled state, whenever a minimise button sits between it and the title:
// its layout keeps the place, whatever the hints say, and clicking it does nothing.)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ProgramProcess.h"
#include "XObserver.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

// _MOTIF_WM_HINTS: flags, functions, decorations.
constexpr std::uint32_t HasFunctions = 1, HasDecorations = 2;
constexpr std::uint32_t FunctionResize = 2, FunctionMove = 4, FunctionMinimize = 8, FunctionMaximize = 16,
                        FunctionClose = 32;
constexpr std::uint32_t DecorationResizeHandles = 4, DecorationMaximize = 64;

// A window manager process on the display, ended with the test.
class WindowManager {
 public:
  explicit WindowManager(const char* program) {
    pid_ = fork();
    if (pid_ == 0) {
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      execlp(program, program, "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WindowManager() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WindowManagerTest, NeitherMotifHintsNorOpenboxOfferToMaximiseOrResize) {
  XvfbServer server(1024, 768, 24);
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  XObserver observer(server.DisplayName());
  ProgramProcess program(TINTSCOPE_PROGRAM);
  std::uint32_t window = 0;
  for (const auto deadline = std::chrono::steady_clock::now() + 10s; !window && std::chrono::steady_clock::now() < deadline;) {
    for (const TopWindow& w : observer.WindowsOf(program.Pid()))
      if (w.title == "Tintscope v1.0") window = w.id;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_NE(window, 0u) << "no main window";

  const std::vector<std::uint32_t> motif = observer.MotifHints(window);
  ASSERT_GE(motif.size(), 3u) << "no _MOTIF_WM_HINTS";
  EXPECT_EQ(motif[0] & (HasFunctions | HasDecorations), HasFunctions | HasDecorations);
  EXPECT_EQ(motif[1] & (FunctionResize | FunctionMaximize), 0u) << "functions " << motif[1];
  EXPECT_EQ(motif[1] & (FunctionMove | FunctionMinimize | FunctionClose), FunctionMove | FunctionMinimize | FunctionClose)
      << "functions " << motif[1];
  EXPECT_EQ(motif[2] & (DecorationResizeHandles | DecorationMaximize), 0u) << "decorations " << motif[2];

  // openbox takes over the window already on the screen, and says what it lets the user do.
  const WindowManager openbox("openbox");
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

}  // namespace
}  // namespace tintscope::test
