// The Windows program, tintscope.exe, as a Windows user meets it under Wine: what only it does,
// beside the suite it shares with the Linux program (e2e/ProgramSuite.cpp), which this test
// program runs against it. Judged also by what Windows itself says about its windows and its
// file (the probe, asked in the same Wine).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Eventually.h"
#include "ProgramSuite.h"
#include "RunCommand.h"
#include "WindowActivation.h"
#include "WineProgramDriver.h"
#include "Xdotool.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;

const ProgramKind WineKind{"Wine",
                           [] { return std::unique_ptr<ProgramDriver>(std::make_unique<WineProgramDriver>()); }};

// Qt places and measures a window by the frame Windows 10 draws, leaving out the invisible
// resize border that Windows 10 keeps at the frame's left, right and bottom; Wine has no such
// border, so there a window shows up to its width to the left.
constexpr int InvisibleBorder = 4;

bool Click(int x, int y) {
  return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

}  // namespace

std::vector<ProgramKind> ProgramsUnderTest() { return {WineKind}; }

// Alt+F4 is Windows' own way of closing a window, which Wine gives it; on X11 a window manager's.
INSTANTIATE_TEST_SUITE_P(Windows, CloseKeysTest,
                         testing::Combine(testing::Values(WineKind),
                                          testing::Values(CloseCase{"AltF4", {"alt+F4"}, true})),
                         RowName());

class ProgramUnderWineTest : public ProgramSuite {
 protected:
  const ProgramKind& Kind() const override { return WineKind; }
  WineProgramDriver& Wine() { return static_cast<WineProgramDriver&>(*program_); }
};

TEST_F(ProgramUnderWineTest, WindowHasItsTitlePlaceSizeStyleAndIcon) {
  ASSERT_TRUE(program_->Start()) << "no main window";
  const TopWindow& frame = program_->MainWindow();
  // The window where it was laid out, frame and all, as a Windows program places itself.
  EXPECT_NEAR(frame.x, LaidOutX, InvisibleBorder);
  EXPECT_EQ(frame.y, LaidOutY);
  EXPECT_GT(Wine().FrameTop(), Wine().FrameLeft()) << "no caption above the client area";
  // Windows' own view: the client area inside that frame, a system menu and a minimise button,
  // neither maximise nor a sizing border.
  std::ostringstream expected;
  expected << program_->ClientArea().x << " " << program_->ClientArea().y << " " << MainWidth << " " << MainHeight
           << " sysmenu minimize";
  EXPECT_EQ(WineProgramDriver::Ask("window " + MainTitle), expected.str());
  EXPECT_EQ(program_->Observer().IconSize(frame.id), (std::pair{32, 32})) << "the application's 32x32 icon";
}

TEST_F(ProgramUnderWineTest, TheExeCarriesItsIconVersionAndManifest) {
  const std::string exe = WineSession::WindowsPath(TINTSCOPE_WINDOWS_PROGRAM);
  EXPECT_EQ(WineProgramDriver::Ask("icons " + exe), "1");
  EXPECT_EQ(WineProgramDriver::Ask("version " + exe), "1.0 1.0 Tintscope");
  // In screen pixels on every monitor from the start, as the pointer's position is compared
  // with pixels read off the screen (Qt would say so only once it opens a window).
  EXPECT_EQ(WineProgramDriver::Ask("dpi " + exe), "PerMonitorV2, PerMonitor");
}

TEST_F(ProgramUnderWineTest, TheTitleBarsCloseButtonEndsItWithStatusZero) {
  ASSERT_TRUE(program_->StartFocused());
  // The close button at the right of the caption Wine draws, 12 pixels in from the frame's
  // top-right corner.
  const TopWindow& frame = program_->MainWindow();
  ASSERT_TRUE(Click(frame.x + frame.width - 12, frame.y + 12));
  const std::optional<Ending> ending = program_->WaitForExit(program_->Patience());
  ASSERT_TRUE(ending) << "the title bar's close button did not end it";
  EXPECT_EQ(ending->code, 0);
}

// A point off the screen: Wine's virtual desktop is a screen of 800x600 inside the X screen,
// so the pointer can go where Windows has no screen.
TEST_F(ProgramUnderWineTest, APointOffTheScreenReadsAsNoColour) {
  // Where the client area lies from the laid-out place, from the program on the X screen first.
  ASSERT_TRUE(program_->Start()) << "no main window";
  Wine().Stop();

  // In a Wine of its own: the desktop's screen stays the screen of every program started later
  // in the Wine it ran in, even once it has gone.
  WineSession own(WineProgramDriver::DisplayName());
  own.PrepareForWindows();
  program_->Screen().MovePointer(900, 650);
  Wine().Launch(own, {"explorer", "/desktop=offscreen,800x600", TINTSCOPE_WINDOWS_PROGRAM});
  // Wine's desktop is a window of explorer's, another process: found by its title.
  std::optional<TopWindow> desktop;
  ASSERT_TRUE(Eventually(
      [&] {
        const std::optional<std::string> found =
            ShellOutput("xdotool search --name 'Wine desktop' getwindowgeometry --shell");
        if (!found) return false;
        std::istringstream lines(*found);
        int x = -1, y = -1;
        for (std::string line; std::getline(lines, line);) {
          if (line.rfind("WINDOW=", 0) == 0) {
            desktop.emplace();
            desktop->id = static_cast<std::uint32_t>(std::stoul(line.substr(7)));
          }
          if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
          if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
        }
        Wine().SetClientArea({x + LaidOutX + Wine().FromLaidOut().x, y + LaidOutY + Wine().FromLaidOut().y});
        return desktop && x >= 0 && program_->Swatch().has_value() && *program_->Swatch() != ProgramDriver::Background;
      },
      30s))
      << "no program on Wine's desktop; its swatch's place shows " << Show(program_->Swatch());
  // Keys go to the program once its window is the active one on that desktop: a click on its
  // caption, then the pointer back where no screen is.
  const Rgb offScreen = *program_->Swatch();
  ASSERT_TRUE(ProgramDriver::Focus(*desktop));
  ASSERT_TRUE(Click(program_->ClientArea().x + MainWidth / 2, program_->ClientArea().y - Wine().FrameTop() / 2));
  program_->Screen().MovePointer(900, 650);
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(offScreen); }, program_->Patience()))
      << "the swatch shows " << Show(program_->Swatch());
  // Wine's own desktop hands its clipboard to X only from its second copy on: one copy first,
  // whose text is not judged.
  program_->FieldText({"alt+y"});
  const Fields fields = program_->ReadFields();
  EXPECT_EQ(fields.x, "900");
  EXPECT_EQ(fields.y, "650");
  EXPECT_EQ(fields.hex, "$FFFFFFFF");
  EXPECT_EQ(fields.red, "0");
  ASSERT_TRUE(program_->Press({"Escape"}));
  Wine().Stop();  // while its Wine is still there
}

// The keys from any window, through RegisterHotKey, while Wine's Notepad has the focus: the keep
// key copies the colour shown as #RRGGBB; the pause key turns Pause into Start (a second keep,
// the pointer moved on, copies the same colour) and back; the focus stays on Notepad.
TEST_F(ProgramUnderWineTest, TheKeysFromAnyWindowWorkWhileNotepadHasTheFocus) {
  ASSERT_TRUE(program_->Start()) << "no main window";
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));
  const std::unique_ptr<WineProgram> notepad = WineProgramDriver::StartBeside({"notepad"});
  const std::optional<std::string> found = ShellOutput("xdotool search --sync --onlyvisible --name Notepad | head -1");
  ASSERT_TRUE(found && !found->empty()) << "Wine's Notepad did not show its window";
  const std::string notepadWindow = found->substr(0, found->find('\n'));
  // Right of the main window, clear of it and of the patches: the captions stay in sight.
  ASSERT_EQ(WineProgramDriver::Ask("move 640 0 Untitled - Notepad"), "moved");
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", notepadWindow}));

  EXPECT_EQ(program_->CopiedText({"ctrl+alt+shift+c"}), "#C83228");
  // Pause turned into Start, drawn: the key has been handled before the pointer moves.
  ASSERT_TRUE(program_->PressChangingCaption({"ctrl+alt+shift+p"})) << "the pause key did not pause";
  PointAt(PatchB);
  EXPECT_EQ(program_->CopiedText({"ctrl+alt+shift+c"}), "#C83228") << "the readout went on while paused";
  ASSERT_TRUE(program_->PressChangingCaption({"ctrl+alt+shift+p"})) << "the pause key did not start it again";
  EXPECT_TRUE(Eventually([&] { return program_->CopiedText({"ctrl+alt+shift+c"}) == "#1E9050"; }, program_->Patience()))
      << "the readout did not start again";
  EXPECT_EQ(FocusedWindow(), notepadWindow + "\n") << "the focus left Notepad";
}

}  // namespace tintscope::test
