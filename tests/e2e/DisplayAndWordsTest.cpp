// Which display the program reads, and what it says when a reading cannot be had the way the
// environment suggests: the built program on private X servers, judged by what it shows, the
// lines it writes and how it ends.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorFile.h"
#include "Eventually.h"
#include "ProgramDriver.h"
#include "ProgramProcess.h"
#include "XObserver.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

constexpr auto Patience = 10s;

// The program's environment changed for one case, and put back after it.
class DisplayAndWordsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Two servers: the one DISPLAY names, and another one the program can be told of.
    named_ = std::make_unique<XvfbServer>(800, 600, 24);
    other_ = std::make_unique<XvfbServer>(800, 600, 24);
  }
  static void TearDownTestSuite() {
    named_.reset();
    other_.reset();
  }

  void SetUp() override {
    Set("DISPLAY", named_->DisplayName().c_str());
    Set("QT_QPA_PLATFORM", "xcb");
    Set("TINTSCOPE_SCREEN_SOURCE", nullptr);
    Set("WAYLAND_DISPLAY", nullptr);
    Set("XDG_SESSION_TYPE", nullptr);
    // Each screen its own colour, the pointer at its own place.
    XScreen named(named_->DisplayName()), other(other_->DisplayName());
    named.Fill(0, 0, named.Width(), named.Height(), NamedColour.red, NamedColour.green, NamedColour.blue);
    other.Fill(0, 0, other.Width(), other.Height(), OtherColour.red, OtherColour.green, OtherColour.blue);
    named.MovePointer(100, 110);
    other.MovePointer(200, 210);
  }

  void TearDown() override {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }

  void Set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }

  // Runs the program to its end: its exit code (nothing when it did not end by itself), its
  // stdout in output_ and its stderr in errors_.
  std::optional<int> Run(const Arguments& arguments, const std::string& wrapper = {}) {
    ErrorFile errors;
    std::optional<int> status;
    output_.clear();
    {
      ProgramProcess program(wrapper.empty() ? TINTSCOPE_PROGRAM : wrapper, errors.Path(),
                             wrapper.empty() ? arguments : WrappedArguments(arguments), true);
      while (const auto line = program.ReadLine(Patience)) output_ += *line;
      status = program.WaitForExit(Patience);
    }
    errors_ = errors.Text();
    if (!status || !WIFEXITED(*status)) return std::nullopt;
    return WEXITSTATUS(*status);
  }

  static Arguments WrappedArguments(const Arguments& arguments) {
    Arguments wrapped{"--", TINTSCOPE_PROGRAM};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
  }

  static constexpr Rgb NamedColour{200, 40, 40};
  static constexpr Rgb OtherColour{40, 200, 40};
  // What --print writes for each screen: R G B X Y and the colour's text ($00BBGGRR).
  static inline const std::string NamedLine = "200 40 40 100 110 $002828C8\n";
  static inline const std::string OtherLine = "40 200 40 200 210 $0028C828\n";

  static inline std::unique_ptr<XvfbServer> named_, other_;
  std::map<std::string, std::optional<std::string>> saved_;
  std::string output_, errors_;
};

// Qt's -display takes the window to that display, and the reading goes with it: the window, the
// line readout, and with DISPLAY unset too.
TEST_F(DisplayAndWordsTest, TheLinesReadTheDisplayQtIsToldToUse) {
  const std::string other = other_->DisplayName();
  struct Case {
    const char* display;  // DISPLAY, null: unset
    Arguments arguments;
    std::string line;
  };
  const Case cases[] = {
      {"named", {"--print"}, NamedLine},
      {"named", {"--print", "-display", other}, OtherLine},
      {"named", {"-display", other, "--print"}, OtherLine},
      {"named", {"--print", "--display", other}, OtherLine},
      {nullptr, {"--print", "-display", other}, OtherLine},
      {"named", {"--watch", "-display", other}, OtherLine},  // the first line; the program is ended after it
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.arguments) args += a + " ";
    SCOPED_TRACE(std::string(c.display ? "DISPLAY set: " : "DISPLAY unset: ") + args);
    Set("DISPLAY", c.display ? named_->DisplayName().c_str() : nullptr);
    if (c.arguments.front() == "--watch") {
      ErrorFile errors;
      ProgramProcess program(TINTSCOPE_PROGRAM, errors.Path(), c.arguments, true);
      EXPECT_EQ(program.ReadLine(Patience), std::optional<std::string>(c.line));
      continue;
    }
    EXPECT_EQ(Run(c.arguments), std::optional<int>(0)) << errors_;
    EXPECT_EQ(output_, c.line);
    EXPECT_EQ(errors_, "");
  }
}

TEST_F(DisplayAndWordsTest, TheWindowShowsTheDisplayItIsOn) {
  for (const bool displaySet : {true, false}) {
    SCOPED_TRACE(displaySet ? "DISPLAY names the other server" : "DISPLAY unset");
    Set("DISPLAY", displaySet ? named_->DisplayName().c_str() : nullptr);
    ErrorFile errors;
    ProgramProcess program(TINTSCOPE_PROGRAM, errors.Path(), {"-display", other_->DisplayName()});
    XObserver observer(other_->DisplayName());
    std::optional<TopWindow> window;
    ASSERT_TRUE(Eventually(
        [&] {
          window = observer.WindowOf(program.Pid(), "Tintscope v1.0");
          return window.has_value();
        },
        Patience))
        << "no window on " << other_->DisplayName() << "; " << errors.Text();
    // The swatch of the window on the other server shows that server's colour under its pointer.
    XScreen screen(other_->DisplayName());
    const auto swatch = [&] {
      const std::vector<Rgb> fill =
          screen.Pixels(window->x + SwatchFill.x, window->y + SwatchFill.y, SwatchFill.width, SwatchFill.height);
      for (const Rgb& p : fill)
        if (p != fill.front()) return std::optional<Rgb>();
      return std::optional<Rgb>(fill.front());
    };
    EXPECT_TRUE(Eventually([&] { return swatch() == OtherColour; }, Patience)) << "the swatch shows " << Show(swatch());
  }
}

// What the program says where the environment points one way and the reading goes another.
TEST_F(DisplayAndWordsTest, ItSaysWhatHappenedAndNothingElse) {
  // A WAYLAND_DISPLAY left over from a session that ended: the socket file is there, nobody
  // listens at it.
  char runtime[] = "/tmp/tintscope-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(runtime), nullptr);
  const std::string stale = std::string(runtime) + "/wayland-0";
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
  }

  // The session bus's portal backends leave the screen readers' bus alone: its registry would
  // write on the program's stdout, which it shares.
  Set("NO_AT_BRIDGE", "1");
  struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    Arguments arguments;
    std::string wrapper;  // runs the program inside it (a session bus of its own)
    int exitCode;
    std::string output;
    std::vector<std::string> said;  // each a line of stderr that begins "tintscope: ", in order
  };
  const std::vector<Case> cases = {
      {"a stale WAYLAND_DISPLAY on X11: the X server shows every window",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", runtime}, {"XDG_SESSION_TYPE", "x11"}},
       {"--print"}, "/usr/bin/dbus-run-session", 0, NamedLine, {}},
      {"the portal forced where no backend casts the screen",
       {{"TINTSCOPE_SCREEN_SOURCE", "portal"}},
       {"--print"}, "/usr/bin/dbus-run-session", 1, "",
       {"screen sharing failed (the portal ended the request, as it does where no portal backend of this desktop "
        "casts the screen); start tintscope again to retry.",
        "cannot read the screen: screen sharing through the portal failed, as said above"}},
      {"an interval beyond 32 bits", {}, {"--watch", "--interval", "99999999999"}, "", 2, "",
       {"--interval '99999999999' is too large: the largest is 2147483647 ms; try --help"}},
      {"in hex too", {}, {"--watch", "--interval", "$100000000"}, "", 2, "",
       {"--interval '$100000000' is too large: the largest is 2147483647 ms; try --help"}},
      {"no number", {}, {"--watch", "--interval", "ten"}, "", 2, "",
       {"--interval 'ten' is not a number of milliseconds above 0; try --help"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::optional<std::string>> before;  // put back after the case
    for (const auto& [name, value] : c.environment) {
      const char* old = std::getenv(name.c_str());
      before[name] = old ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
    EXPECT_EQ(Run(c.arguments, c.wrapper), std::optional<int>(c.exitCode)) << errors_;
    EXPECT_EQ(output_, c.output);
    // The program's own lines; a session bus's daemons say things of their own around them.
    std::vector<std::string> said;
    std::istringstream lines(errors_);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("tintscope: ")) said.push_back(line.substr(11));
    EXPECT_EQ(said, c.said) << errors_;
    for (const auto& [name, value] : before) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  unlink(stale.c_str());
  rmdir(runtime);
}

// --help and --version that cannot be written are failures, as any output that cannot be.
TEST_F(DisplayAndWordsTest, HelpAndVersionIntoAFullDiskEndWithStatusOne) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ErrorFile errors;
    const std::string command = std::string(TINTSCOPE_PROGRAM) + " " + option + " > /dev/full 2> " + errors.Path();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(errors.Text(), std::string("tintscope: cannot write the ") + (option == std::string("--help") ? "help" : "version") +
                                 ": No space left on device\n");
  }
}

}  // namespace
}  // namespace tintscope::test
