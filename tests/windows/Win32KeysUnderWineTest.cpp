// Keys from any window and nudges on Windows, cross-built with mingw-w64, under Wine on a
// private Xvfb: the probe (Win32KeysProbe.cpp) binds keys through RegisterHotKey while Wine's
// Notepad has the focus, and real keys (xdotool, through XTEST) are pressed into Notepad.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Eventually.h"
#include "RunCommand.h"
#include "WineSession.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

class Win32KeysUnderWineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(800, 600, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    screen_ = std::make_unique<XScreen>(server_->DisplayName());
    wine_ = std::make_unique<WineSession>(server_->DisplayName());
    wine_->PrepareForWindows();
    probe_ = wine_->Start({TINTSCOPE_WIN32_KEYS_PROBE});
    probe_->Ask("presses");  // waits out the prefix's set-up
    notepad_ = wine_->Start({"notepad"});
    const auto found = ShellOutput("xdotool search --sync --onlyvisible --name Notepad | head -1");
    ASSERT_TRUE(found && !found->empty()) << "Wine's Notepad did not show its window";
    notepadWindow_ = found->substr(0, found->find('\n'));
  }

  static void TearDownTestSuite() {
    if (probe_) {
      EXPECT_EQ(probe_->Close(), 0) << "the probe's exit code";
    }
    probe_.reset();
    notepad_.reset();  // killed: it reads no input to end on
    wine_.reset();
    screen_.reset();
    server_.reset();
  }

  void SetUp() override { ASSERT_NE(probe_, nullptr) << "the suite did not set up"; }

  static std::string Ask(WineProgram& program, const std::string& command) {
    std::string answer = program.Ask(command);
    std::cout << "  " << command << " -> " << answer << "\n";
    return answer;
  }

  // Notepad takes the focus as a user's click would give it, and Windows agrees it has it.
  static void FocusNotepad() {
    ASSERT_TRUE(RunCommand({"xdotool", "windowfocus", "--sync", notepadWindow_}));
    ASSERT_TRUE(Eventually([] { return probe_->Ask("foreground").find("Notepad") != std::string::npos; }, 10s, 50ms))
        << probe_->Ask("foreground");
  }

  static bool PressesBecome(const std::string& presses) {
    return Eventually([&] { return probe_->Ask("presses") == presses; }, 5s, 50ms);
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::unique_ptr<XScreen> screen_;
  static inline std::unique_ptr<WineSession> wine_;
  static inline std::unique_ptr<WineProgram> probe_;
  static inline std::unique_ptr<WineProgram> notepad_;
  static inline std::string notepadWindow_;
};

TEST_F(Win32KeysUnderWineTest, HotKeysComeWhileAnotherProgramHasTheFocus) {
  EXPECT_EQ(Ask(*probe_, "bind Ctrl+Alt+Shift+C Ctrl+Alt+Shift+P"), "key1: ok; key2: ok");
  FocusNotepad();
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+c"}));
  EXPECT_TRUE(PressesBecome("1 0")) << probe_->Ask("presses");
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+p", "ctrl+alt+shift+p"}));
  EXPECT_TRUE(PressesBecome("1 2")) << probe_->Ask("presses");
  // Other combinations go to Notepad, not to the probe.
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+c", "ctrl+shift+c", "ctrl+alt+shift+d"}));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Ask(*probe_, "presses"), "1 2");
  EXPECT_NE(Ask(*probe_, "foreground").find("Notepad"), std::string::npos) << "the focus left Notepad";
}

TEST_F(Win32KeysUnderWineTest, SaysInOneLineWhenAnotherProgramHoldsTheKey) {
  EXPECT_EQ(Ask(*probe_, "bind Ctrl+Alt+Shift+C"), "key1: ok");
  const std::unique_ptr<WineProgram> second = wine_->Start({TINTSCOPE_WIN32_KEYS_PROBE});
  EXPECT_EQ(Ask(*second, "bind Ctrl+Alt+Shift+C Ctrl+Alt+Shift+K"),
            "key1: another program holds Ctrl+Alt+Shift+C; key2: ok");
  EXPECT_EQ(second->Close(), 0);
  // The first still has it.
  FocusNotepad();
  ASSERT_TRUE(RunCommand({"xdotool", "key", "ctrl+alt+shift+c"}));
  EXPECT_TRUE(PressesBecome("1")) << probe_->Ask("presses");
}

TEST_F(Win32KeysUnderWineTest, NudgesMoveThePointerByExactlyTheOffset) {
  // Away from Notepad: over a Wine window, that program's X11 driver tells the Wine server of
  // each motion event the moves cause, and under load an older one can come after the next
  // move and set the position back.
  const auto geometry = ShellOutput("xdotool getwindowgeometry --shell " + notepadWindow_);
  ASSERT_TRUE(geometry);
  std::map<std::string, int> notepad;
  std::istringstream lines(*geometry);
  for (std::string line; std::getline(lines, line);)
    if (const auto equals = line.find('='); equals != std::string::npos)
      notepad[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  const int right = notepad["X"] + notepad["WIDTH"], bottom = notepad["Y"] + notepad["HEIGHT"];
  const int x = right + 20 < 780 ? right + 20 : 100, y = right + 20 < 780 ? 100 : bottom + 20;
  ASSERT_LT(y, 580) << "Notepad covers the screen: " << *geometry;
  screen_->MovePointer(x, y);
  const auto at = [x, y](int dx, int dy) { return std::to_string(x + dx) + " " + std::to_string(y + dy); };
  EXPECT_EQ(Ask(*probe_, "nudge 1 0"), at(1, 0));
  EXPECT_EQ(Ask(*probe_, "nudge 0 -1"), at(1, -1));
  EXPECT_EQ(Ask(*probe_, "nudge -10 10"), at(-9, 9));
  // Wine moved the X pointer itself, where every other program sees it.
  EXPECT_EQ(ShellOutput("xdotool getmouselocation | cut -d' ' -f1,2"),
            "x:" + std::to_string(x - 9) + " y:" + std::to_string(y + 9) + "\n");
}

}  // namespace
}  // namespace tintscope::test
