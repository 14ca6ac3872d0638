// Keys from any window and the pointer nudged, on a real X server under a real window manager
// (openbox), with real key events (xdotool, through XTEST): a grabbed key pressed while another
// client's window has the focus reaches its callback, and the focus stays on that window.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Eventually.h"
#include "RunCommand.h"
#include "WindowActivation.h"
#include "X11GlobalKeys.h"
#include "X11PointerNudge.h"
#include "XvfbServer.h"

extern char** environ;

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

KeyCombination Keys(const char* text) { return std::get<KeyCombination>(ParseKeyCombination(text)); }

// A client of the test's own: grabs of its own, and what the server says of the pointer.
class OtherClient {
 public:
  explicit OtherClient(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  }
  ~OtherClient() { xcb_disconnect(connection_); }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // Grabs keysym with modifiers (no lock variant) on the root; false when the server refused.
  bool Grab(std::uint32_t keysym, std::uint16_t modifiers) {
    const xcb_keycode_t keycode = Keycode(keysym);
    const auto cookie = xcb_grab_key_checked(connection_, 1, screen_->root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
  }
  std::pair<int, int> Pointer() {
    auto* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr);
    const std::pair<int, int> at{reply->root_x, reply->root_y};
    std::free(reply);
    return at;
  }
  std::uint16_t ModifierState() {
    auto* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr);
    const std::uint16_t mask = reply->mask;
    std::free(reply);
    return mask;
  }

 private:
  xcb_keycode_t Keycode(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    auto* reply = xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                 static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    xcb_keycode_t found = 0;
    for (std::size_t k = 0; k <= std::size_t{setup->max_keycode} - setup->min_keycode && !found; ++k)
      if (keysyms[k * reply->keysyms_per_keycode] == keysym) found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    std::free(reply);
    return found;
  }

  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
};

pid_t Spawn(std::vector<std::string> command) {
  std::vector<char*> args;
  args.reserve(command.size() + 1);
  for (std::string& a : command) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

class X11InputTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(640, 480, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    static int argc = 1;
    static char name[] = "x11_input_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QCoreApplication>(argc, argv);
    openbox_ = Spawn({"openbox", "--sm-disable"});
    ASSERT_GT(openbox_, 0) << "is openbox installed?";
    // openbox is there once it names itself on the root window.
    ASSERT_TRUE(Eventually([] { return ShellOutput("xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window").has_value(); }, 10s));
    // The other program the user types into.
    xterm_ = Spawn({"xterm", "-class", "TintscopeOther", "-geometry", "40x10+50+50"});
    ASSERT_GT(xterm_, 0) << "is xterm installed?";
    const auto found = ShellOutput("xdotool search --sync --class TintscopeOther | head -1");
    ASSERT_TRUE(found && !found->empty());
    xtermWindow_ = static_cast<std::uint32_t>(std::stoul(*found));
  }
  static void TearDownTestSuite() {
    End(xterm_);
    End(openbox_);
    app_.reset();
    server_.reset();
  }

  // Runs Qt's event loop until condition holds, or for at most timeout.
  static bool Until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    return Eventually([&] {
      QCoreApplication::processEvents();
      return condition();
    }, timeout);
  }
  // The event loop for duration, for presses that should not come.
  static void Spin(std::chrono::milliseconds duration) { Until([] { return false; }, duration); }

  // The window a user would be typing into: active for the window manager, and focused.
  static void Activate(std::uint32_t window) { ASSERT_TRUE(ActivateWindow(window)) << FocusedWindow(); }
  static void ExpectFocusOn(std::uint32_t window) {
    EXPECT_EQ(ActiveWindow(), std::to_string(window) + "\n");
    EXPECT_EQ(FocusedWindow(), std::to_string(window) + "\n");
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::unique_ptr<QCoreApplication> app_;
  static inline pid_t openbox_ = -1;
  static inline pid_t xterm_ = -1;
  static inline std::uint32_t xtermWindow_ = 0;
};

struct Answers {
  std::map<std::string, std::string> problems;
  GlobalKeys::Answer Collect() {
    return [this](const std::string& id, const std::string& problem) { problems[id] = problem; };
  }
};

TEST_F(X11InputTest, AGrabbedKeyReachesItsCallbackWhileAnotherClientHasTheFocus) {
  const std::uint32_t window = xtermWindow_;
  Activate(window);

  X11GlobalKeys keys(nullptr);
  int kept = 0, paused = 0;
  Answers answers;
  keys.Bind({{"keep", "Keep", Keys("Ctrl+Alt+Shift+C"), [&] { ++kept; }},
             {"pause", "Pause", Keys("Ctrl+Alt+Shift+P"), [&] { ++paused; }}},
            answers.Collect());
  EXPECT_EQ(answers.problems, (std::map<std::string, std::string>{{"keep", ""}, {"pause", ""}}));

  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+c"}));
  EXPECT_TRUE(Until([&] { return kept == 1; })) << kept;
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+p", "ctrl+alt+shift+p"}));
  EXPECT_TRUE(Until([&] { return paused == 2; })) << paused;
  // Not the same key without all its modifiers, nor another letter with them.
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+c", "ctrl+shift+c", "ctrl+alt+shift+d", "c"}));
  Spin(300ms);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(paused, 2);
  ExpectFocusOn(window);

  // Bound anew: the old keys are given up.
  keys.Bind({{"keep", "Keep", Keys("Super+K"), [&] { ++kept; }}}, answers.Collect());
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+p", "super+k"}));
  EXPECT_TRUE(Until([&] { return kept == 2; })) << kept;
  Spin(200ms);
  EXPECT_EQ(paused, 2);
  ExpectFocusOn(window);
}

TEST_F(X11InputTest, WorksWithNumLockAndCapsLockOn) {
  OtherClient other(server_->DisplayName());
  Activate(xtermWindow_);
  X11GlobalKeys keys(nullptr);
  int kept = 0;
  keys.Bind({{"keep", "Keep", Keys("Ctrl+Alt+Shift+C"), [&] { ++kept; }}}, nullptr);
  constexpr std::uint16_t NumLock = XCB_MOD_MASK_2;  // where Xvfb's keymap puts it
  struct Locks {
    const char* toggle;
    std::uint16_t state;
  };
  // Each toggle adds to the locks before it: Num Lock, both, Caps Lock alone, none.
  const Locks steps[] = {{"Num_Lock", NumLock}, {"Caps_Lock", NumLock | XCB_MOD_MASK_LOCK}, {"Num_Lock", XCB_MOD_MASK_LOCK},
                         {"Caps_Lock", 0}};
  int expected = 0;
  for (const Locks& step : steps) {
    ASSERT_TRUE(RunCommand({"xdotool", "key", step.toggle}));
    ASSERT_EQ(other.ModifierState() & (NumLock | XCB_MOD_MASK_LOCK), step.state) << "after " << step.toggle;
    ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+c"}));
    ++expected;
    EXPECT_TRUE(Until([&] { return kept == expected; })) << "locks " << step.state << ": " << kept;
  }
}

// The server repeats a held key; keeping a colour for every repeat would fill the list.
TEST_F(X11InputTest, AKeyHeldDownIsOnePress) {
  Activate(xtermWindow_);
  X11GlobalKeys keys(nullptr);
  int kept = 0;
  keys.Bind({{"keep", "Keep", Keys("Ctrl+Alt+Shift+C"), [&] { ++kept; }}}, nullptr);
  ASSERT_TRUE(RunCommand({"xdotool", "keydown", "ctrl+alt+shift+c"}));
  Spin(1500ms);  // twice the server's delay before it repeats, and more
  ASSERT_TRUE(RunCommand({"xdotool", "keyup", "c"}));
  ASSERT_TRUE(RunCommand({"xdotool", "keyup", "ctrl+alt+shift"}));
  Spin(200ms);
  EXPECT_EQ(kept, 1);
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+c"}));
  EXPECT_TRUE(Until([&] { return kept == 2; })) << kept;
}

TEST_F(X11InputTest, SaysInOneLineWhenAnotherProgramHoldsTheKey) {
  OtherClient holder(server_->DisplayName());
  ASSERT_TRUE(holder.Grab('p', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT));

  X11GlobalKeys keys(nullptr);
  int kept = 0;
  Answers answers;
  keys.Bind({{"keep", "Keep", Keys("Ctrl+Alt+Shift+C"), [&] { ++kept; }}, {"pause", "Pause", Keys("Ctrl+Alt+Shift+P"), [] {}}},
            answers.Collect());
  EXPECT_EQ(answers.problems, (std::map<std::string, std::string>{{"keep", ""},
                                                                  {"pause", "another program holds Ctrl+Alt+Shift+P"}}));
  // What was grabbed of it, with the locks, was let go again: another client can have it.
  OtherClient later(server_->DisplayName());
  EXPECT_TRUE(later.Grab('p', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK));
  // The key that was free works.
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+c"}));
  EXPECT_TRUE(Until([&] { return kept == 1; })) << kept;
}

TEST_F(X11InputTest, NudgesMoveThePointerByExactlyTheOffset) {
  OtherClient other(server_->DisplayName());
  X11PointerNudge nudge(nullptr);
  EXPECT_EQ(nudge.Unavailable(), "");
  ASSERT_TRUE(RunCommand({"xdotool", "mousemove", "--sync", "100", "100"}));
  struct Step {
    int dx, dy, x, y;
  };
  const Step steps[] = {{1, 0, 101, 100}, {0, 1, 101, 101}, {-1, -1, 100, 100}, {10, 0, 110, 100},
                        {0, -10, 110, 90}, {-10, 10, 100, 100}, {0, 0, 100, 100}};
  for (const Step& s : steps) {
    EXPECT_TRUE(nudge.Move(s.dx, s.dy));
    // Read at once, by another client: the move is done when Move returns.
    EXPECT_EQ(other.Pointer(), std::make_pair(s.x, s.y)) << s.dx << "," << s.dy;
  }
  // At the screen's edges the server stops the pointer.
  ASSERT_TRUE(RunCommand({"xdotool", "mousemove", "--sync", "0", "479"}));
  EXPECT_TRUE(nudge.Move(-1, 1));
  EXPECT_EQ(other.Pointer(), std::make_pair(0, 479));
  EXPECT_TRUE(nudge.Move(10, -10));
  EXPECT_EQ(other.Pointer(), std::make_pair(10, 469));
}

TEST(X11InputWithoutDisplayTest, SaysSoForEveryKeyAndForTheNudge) {
  X11GlobalKeys keys(":99999");
  Answers answers;
  keys.Bind({{"keep", "Keep", Keys("Ctrl+Alt+Shift+C"), [] {}}}, answers.Collect());
  EXPECT_EQ(answers.problems, (std::map<std::string, std::string>{{"keep", "no X display to take keys from"}}));
  X11PointerNudge nudge(":99999");
  EXPECT_EQ(nudge.Unavailable(), "no X display to move the pointer on");
  EXPECT_FALSE(nudge.Move(1, 0));
}

}  // namespace
}  // namespace tintscope::test
