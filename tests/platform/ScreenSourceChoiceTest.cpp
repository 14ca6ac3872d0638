#include "ScreenSourceChoice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tintscope {
namespace {

TEST(ScreenSourceChoiceTest, FollowsTheOverrideThenTheSessionType) {
  using C = ScreenSourceChoice;
  struct Case {
    const char* forced;
    const char* waylandDisplay;
    const char* sessionType;
    bool waylandAnswers;
    C expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false, C::X11},                   // nothing known: plain X
      {nullptr, nullptr, "x11", false, C::X11},
      {nullptr, "", "x11", false, C::X11},                          // set but empty is not a display
      {nullptr, "wayland-0", nullptr, true, C::PortalOrX11},
      {nullptr, nullptr, "wayland", false, C::PortalOrX11},         // e.g. started from a login shell
      {nullptr, "wayland-0", "wayland", true, C::PortalOrX11},
      {nullptr, "wayland-0", "x11", false, C::X11},                 // left over from an ended session
      {nullptr, "wayland-0", nullptr, false, C::X11},
      {nullptr, "wayland-0", "wayland", false, C::PortalOrX11},     // the session says so: no guess against it
      {"x11", "wayland-0", "wayland", true, C::X11},
      {"portal", nullptr, "x11", false, C::Portal},
      {"portal", "wayland-0", nullptr, true, C::Portal},
      {"Portal", "wayland-0", nullptr, true, C::PortalOrX11},      // unknown values are ignored
      {"", nullptr, nullptr, false, C::X11},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseScreenSource(c.forced, c.waylandDisplay, c.sessionType, c.waylandAnswers), c.expected)
        << (c.forced ? c.forced : "-") << " " << (c.waylandDisplay ? c.waylandDisplay : "-") << " "
        << (c.sessionType ? c.sessionType : "-") << " " << c.waylandAnswers;
}

// A socket that listens, as a compositor's does, in a folder of the test's own.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    listening_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(fd_, 4) == 0;
  }
  ~ListeningSocket() { close(fd_); }
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  bool Listening() const { return listening_; }
  // Stops listening and leaves the socket file behind, as a compositor that died does.
  void Die() {
    close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

TEST(ScreenSourceChoiceTest, AWaylandDisplayAnswersOnlyWhereACompositorListens) {
  char folder[] = "/tmp/tintscope-wayland-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string runtime = folder, absolute = runtime + "/wayland-7";
  ListeningSocket compositor(absolute);
  ASSERT_TRUE(compositor.Listening());

  struct Case {
    const char* display;
    const char* runtimeDir;
    bool answers;
  };
  const Case live[] = {
      {"wayland-7", runtime.c_str(), true},
      {absolute.c_str(), nullptr, true},        // an absolute path needs no runtime folder
      {"wayland-8", runtime.c_str(), false},    // no socket of that name
      {"wayland-7", nullptr, false},            // nowhere to look for a name
      {"", runtime.c_str(), false},
      {nullptr, runtime.c_str(), false},
  };
  for (const Case& c : live)
    EXPECT_EQ(WaylandDisplayAnswers(c.display, c.runtimeDir), c.answers)
        << (c.display ? c.display : "(null)") << " in " << (c.runtimeDir ? c.runtimeDir : "(null)");

  compositor.Die();
  EXPECT_FALSE(WaylandDisplayAnswers("wayland-7", runtime.c_str())) << "a socket file nobody listens at";
  unlink(absolute.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace tintscope
