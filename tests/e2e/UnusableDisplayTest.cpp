// Displays the window cannot open on: none at all, or an X screen Qt cannot paint on (fewer
// than 15 bits, or a colormap-indexed visual, where Qt crashes painting). The program must
// say so in one line and end with status 1: no abort, no crash, no core. And where Qt would
// not use X at all (another platform plugin chosen), having no X display is no reason to stop.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "ProgramProcess.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

struct Environment {
  const char* name;
  const char* value;  // null: unset
};

// Runs the program with these variables changed, on any X server given, and collects how it ends.
class UnusableDisplayTest : public testing::Test {
 protected:
  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

  void Set(const Environment& variable) {
    if (!saved_.contains(variable.name)) {
      const char* old = std::getenv(variable.name);
      saved_[variable.name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    variable.value ? setenv(variable.name, variable.value, 1) : unsetenv(variable.name);
  }

  // The program's wait status once it has ended within patience, or nothing; its stderr in errors_.
  std::optional<int> Run(std::chrono::milliseconds patience = 5s) {
    char path[] = "/tmp/tintscope-display-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::nullopt;
    close(fd);
    std::optional<int> status;
    {
      ProgramProcess program(TINTSCOPE_PROGRAM, path);
      status = program.WaitForExit(patience);
    }
    std::ifstream in(path);
    errors_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unlink(path);
    return status;
  }

  void ExpectRefusal(const std::optional<int>& status, const std::string& says) {
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; stderr:\n" << errors_;
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << "one line; stderr:\n" << errors_;
    EXPECT_TRUE(errors_.starts_with("tintscope: ")) << errors_;
    EXPECT_NE(errors_.find(says), std::string::npos) << "stderr:\n" << errors_;
  }

  std::string errors_;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

constexpr Environment NoPlatformChosen{"QT_QPA_PLATFORM", nullptr}, NoWayland{"WAYLAND_DISPLAY", nullptr},
    NoSessionType{"XDG_SESSION_TYPE", nullptr};

TEST_F(UnusableDisplayTest, ScreensQtCannotPaintOnAreRefused) {
  struct Case {
    const char* screen;
    int visualClass;
    const char* says;
  };
  const Case cases[] = {{"320x200x8", 3, "8-bit PseudoColor"},
                        {"320x200x8", 0, "8-bit StaticGray"},
                        {"320x200x8", 4, "8-bit TrueColor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " class " + std::to_string(c.visualClass));
    XvfbServer server({c.screen}, c.visualClass);
    for (const Environment& e : {NoPlatformChosen, NoWayland, NoSessionType, Environment{"DISPLAY", server.DisplayName().c_str()}})
      Set(e);
    ExpectRefusal(Run(), "cannot draw on the X display \"" + server.DisplayName() + "\": its screen 0 is " + c.says);
  }
}

TEST_F(UnusableDisplayTest, SixteenBitsAreEnough) {
  XvfbServer server(320, 200, 16);
  for (const Environment& e : {NoPlatformChosen, NoWayland, NoSessionType, Environment{"DISPLAY", server.DisplayName().c_str()}})
    Set(e);
  EXPECT_FALSE(Run(2s)) << "ended; stderr:\n" << errors_;
}

TEST_F(UnusableDisplayTest, NoXDisplayIsNamedAndRefused) {
  for (const Environment& e : {NoPlatformChosen, NoWayland, NoSessionType, Environment{"DISPLAY", nullptr}}) Set(e);
  ExpectRefusal(Run(), "cannot open an X display: DISPLAY is not set");
  Set({"DISPLAY", ":65000"});  // no server there
  ExpectRefusal(Run(), "cannot open the X display \":65000\"");
  Set({"QT_QPA_PLATFORM", "xcb"});
  ExpectRefusal(Run(), "cannot open the X display \":65000\"");
}

TEST_F(UnusableDisplayTest, NoXDisplayIsNoReasonToStopWhereQtUsesAnotherPlatform) {
  for (const Environment& e : {NoWayland, NoSessionType, Environment{"DISPLAY", nullptr}}) Set(e);
  Set({"QT_QPA_PLATFORM", "offscreen"});
  EXPECT_FALSE(Run(2s)) << "ended; stderr:\n" << errors_;
  Set({"QT_QPA_PLATFORM", "offscreen;xcb"});
  EXPECT_FALSE(Run(2s)) << "ended; stderr:\n" << errors_;
}

}  // namespace
}  // namespace tintscope::test
