// The X server going away under the running program, as when the session ends or the display
// server crashes: the program must notice and end by itself, soon, with an exit status that
// says it failed and a line on stderr that says why. Neither hanging nor spinning on a dead
// connection, nor crashing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ErrorFile.h"
#include "ProgramProcess.h"
#include "XObserver.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

TEST(ServerLossTest, ProgramEndsSoonWithAMessageWhenTheXServerGoesAway) {
  XvfbServer server(640, 480, 24);
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const ErrorFile stderrFile;

  ProgramProcess program(TINTSCOPE_PROGRAM, stderrFile.Path());
  {
    XObserver observer(server.DisplayName());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (observer.WindowsOf(program.Pid()).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(observer.WindowsOf(program.Pid()).empty()) << "the window never showed";
  }
  std::this_thread::sleep_for(200ms);  // twenty ticks on a live server first

  server.Stop();
  const std::optional<int> status = program.WaitForExit(5s);
  const std::string errors = stderrFile.Text();
  ASSERT_TRUE(status) << "still running 5 s after the X server went away";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; stderr:\n" << errors;
  EXPECT_NE(WEXITSTATUS(*status), 0) << "a lost display is not a normal end";
  EXPECT_NE(errors.find("X11 connection broke"), std::string::npos) << "stderr:\n" << errors;
}

// The same for --watch, which has no connection of Qt's: it ends with 1 and says why, and writes
// no line for a reading the server did not finish.
TEST(ServerLossTest, WatchEndsWithAMessageAndNoFalseLineWhenTheXServerGoesAway) {
  XvfbServer server(640, 480, 24);
  setenv("DISPLAY", server.DisplayName().c_str(), 1);
  setenv("TINTSCOPE_SCREEN_SOURCE", "x11", 1);
  const ErrorFile stderrFile;

  XScreen(server.DisplayName()).Fill(0, 0, 640, 480, 10, 20, 30);
  ProgramProcess program(TINTSCOPE_PROGRAM, stderrFile.Path(), {"--watch", "--interval", "1"}, true);
  EXPECT_EQ(program.ReadLine(5s), "10 20 30 320 240 $001E140A\n");
  std::this_thread::sleep_for(200ms);  // two hundred reads of a live server first

  server.Stop();
  const std::optional<int> status = program.WaitForExit(5s);
  const std::string errors = stderrFile.Text();
  ASSERT_TRUE(status) << "still running 5 s after the X server went away";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; stderr:\n" << errors;
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(errors, "tintscope: cannot read the screen any more: the display went away\n");
  EXPECT_EQ(program.ReadLine(1s), std::nullopt) << "a line after the server went away";
}

}  // namespace
}  // namespace tintscope::test
