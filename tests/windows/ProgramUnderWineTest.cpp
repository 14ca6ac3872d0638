// The Windows program, tintscope.exe, as a Windows user meets it, run under Wine on a private
// Xvfb: started as its own process, driven from outside by real keys and pointer moves on
// Wine's X windows, and judged by what it shows (the swatch's pixels, the fields' texts read as
// a user reads them: focus, select, copy), by what Windows itself says about its windows (the
// probe, asked in the same Wine), and by how it ends. Wine draws its own frames (no window
// manager runs), so the X windows are whole windows, frame and all.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Eventually.h"
#include "WineSession.h"
#include "XObserver.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "Xdotool.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;
using Keys = std::vector<std::string>;  // xdotool key names, pressed one after another

const std::string MainTitle = "Tintscope v1.0";
constexpr int ScreenWidth = 1024, ScreenHeight = 768;
constexpr int MainWidth = 305, MainHeight = 135;
constexpr int LaidOutX = 327, LaidOutY = 107;  // the frame's place, as laid out

struct Point {
  int x = 0, y = 0;
};

// Places inside the main window's client area.
struct Rect {
  int x, y, width, height;
};
constexpr Rect SwatchBox{245, 25, 26, 21};   // Shape1 at 240,20 inside GroupBox1 at 5,5
constexpr Rect SwatchFill{246, 26, 24, 19};  // inside its 1-pixel outline
constexpr Rect Button2Face{10, 105, 76, 25};
constexpr Rect Button1Face{220, 105, 75, 25};

// Qt places and measures a window by the frame Windows 10 draws, leaving out the invisible
// resize border that Windows 10 keeps at the frame's left, right and bottom; Wine has no such
// border, so there a window shows up to its width to the left and is as much wider and taller.
constexpr int InvisibleBorder = 4;

// Wine is slower to start and to draw than the Linux program.
constexpr auto Patience = 10s;
constexpr auto Steady = 300ms;  // 30 ticks at the default interval

struct Patch {
  int x, y;
  Rgb colour;
};
constexpr int PatchSize = 80;
constexpr Patch Patches[] = {{40, 600, {200, 50, 40}}, {160, 600, {30, 144, 80}}, {280, 600, {48, 64, 176}}};
enum PatchName { PatchA, PatchB, PatchC };
constexpr Rgb Background{96, 96, 96};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Black{0, 0, 0};

std::string Show(const std::optional<Rgb>& colour) {
  if (!colour) return "no single colour";
  return "(" + std::to_string(colour->red) + ", " + std::to_string(colour->green) + ", " +
         std::to_string(colour->blue) + ")";
}

// What a command prints, or nothing when it fails.
std::optional<std::string> Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  if (pclose(pipe) != 0) return std::nullopt;
  return output;
}

// X's CLIPBOARD selection, which Wine fills from the Windows clipboard.
std::optional<std::string> Clipboard() { return Output("xclip -o -selection clipboard 2>/dev/null"); }

// Takes CLIPBOARD for the test with text (xclip serves it until another client takes it).
bool SetClipboard(const std::string& text) {
  FILE* pipe = popen("xclip -i -selection clipboard", "w");
  if (!pipe) return false;
  fputs(text.c_str(), pipe);
  return pclose(pipe) == 0 && Eventually([&] { return Clipboard() == text; });
}

bool Press(const Keys& keys) {
  Keys args{"key", "--delay", "30"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(args);
}

bool Focus(std::uint32_t window) { return Xdotool({"windowfocus", "--sync", std::to_string(window)}); }

bool Click(int x, int y) { return Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}); }

}  // namespace

class ProgramUnderWineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(ScreenWidth, ScreenHeight, 24);
    setenv("DISPLAY", server_->DisplayName().c_str(), 1);
    wine_ = std::make_unique<WineSession>(server_->DisplayName());
    wine_->PrepareForWindows();
    probe_ = wine_->Start({TINTSCOPE_WIN32_SCREEN_PROBE});
    probe_->Ask("resolve 0");
  }

  static void TearDownTestSuite() {
    if (probe_) probe_->Close();
    probe_.reset();
    wine_.reset();  // before the display goes away
    server_.reset();
  }

  void SetUp() override {
    ASSERT_NE(probe_, nullptr) << "the suite did not set up";
    screen_ = std::make_unique<XScreen>(server_->DisplayName());
    observer_ = std::make_unique<XObserver>(server_->DisplayName());
    screen_->Fill(0, 0, screen_->Width(), screen_->Height(), Background.red, Background.green, Background.blue);
    for (const Patch& p : Patches) screen_->Fill(p.x, p.y, PatchSize, PatchSize, p.colour.red, p.colour.green, p.colour.blue);
    PointAt(PatchA);
  }

  void TearDown() override {
    if (program_) program_->Close(0s);
    program_.reset();
  }

  static Rgb Colour(PatchName patch) { return Patches[patch].colour; }

  void PointAt(PatchName patch) { screen_->MovePointer(Patches[patch].x + PatchSize / 2, Patches[patch].y + PatchSize / 2); }

  static std::string Ask(const std::string& command) {
    const std::string answer = probe_->Ask(command);
    std::cout << "  " << command << " -> " << answer << "\n";
    return answer;
  }

  void Launch(const std::vector<std::string>& args = {TINTSCOPE_WINDOWS_PROGRAM}) { program_ = wine_->Start(args); }

  // Looks for the main window's X window: Wine's frame, its border the same on the left, the
  // right and below, the caption above. True once found.
  bool FindMainWindow() {
    for (const TopWindow& w : observer_->WindowsOf(program_->Pid()))
      if (w.title == MainTitle) {
        frame_ = w;
        frameLeft_ = (w.width - MainWidth) / 2;
        frameTop_ = w.height - MainHeight - frameLeft_;
        client_ = {w.x + frameLeft_, w.y + frameTop_};
        fromLaidOut_ = {client_.x - LaidOutX, client_.y - LaidOutY};
        return true;
      }
    return false;
  }

  // Starts the program; true once its main window is on the screen, drawn.
  bool Start() {
    Launch();
    return Eventually([&] { return FindMainWindow(); }, 30s) && Eventually([&] { return Swatch().has_value(); }, Patience);
  }

  bool StartFocused() { return Start() && Focus(frame_.id); }

  std::vector<Rgb> PixelsOf(const Rect& r) {
    return observer_->Pixels(client_.x + r.x, client_.y + r.y, r.width, r.height);
  }

  std::optional<Rgb> Swatch() {
    const std::vector<Rgb> fill = PixelsOf(SwatchFill);
    for (const Rgb& p : fill)
      if (p != fill.front()) return std::nullopt;
    return fill.front();
  }

  bool SwatchShows(Rgb colour) { return Swatch() == colour; }

  bool PressChangingCaption(const Keys& keys) {
    const std::vector<Rgb> before = PixelsOf(Button2Face);
    return Press(keys) && Eventually([&] { return PixelsOf(Button2Face) != before; }, Patience);
  }

  // A field's text as a user gets it: keys that put the focus in it, select all, copy.
  std::string FieldText(const Keys& focus) {
    const std::string before = "(nothing copied)";
    if (!SetClipboard(before)) return "(the test could not take the clipboard)";
    Keys keys = focus;
    keys.insert(keys.end(), {"ctrl+a", "ctrl+c"});
    if (!Press(keys)) return "(xdotool failed)";
    std::optional<std::string> copied;
    Eventually([&] {
      copied = Clipboard();
      return copied && *copied != before;
    },
               Patience);
    return copied.value_or("(no clipboard)");
  }

  struct Fields {
    std::string red, green, blue, x, y, hex;
  };
  // Each field in turn: R, G, B, X and Y by their letters with Alt; the colour text (whose
  // label focuses nothing) by Tab from Y.
  Fields ReadFields() {
    return {FieldText({"alt+r"}), FieldText({"alt+g"}), FieldText({"alt+b"}),
            FieldText({"alt+x"}), FieldText({"alt+y"}), FieldText({"alt+y", "Tab"})};
  }

  // The program's windows on the screen other than the main one (its dialogs).
  std::vector<TopWindow> Dialogs() {
    std::vector<TopWindow> dialogs;
    for (const TopWindow& w : observer_->WindowsOf(program_->Pid()))
      if (w.id != frame_.id) dialogs.push_back(w);
    return dialogs;
  }

  std::optional<TopWindow> WaitForDialog() {
    std::optional<TopWindow> dialog;
    Eventually([&] {
      const std::vector<TopWindow> dialogs = Dialogs();
      if (dialogs.size() == 1) dialog = dialogs.front();
      return dialog.has_value();
    },
               Patience);
    return dialog;
  }

  bool WaitForNoDialog() {
    return Eventually([&] { return Dialogs().empty(); }, Patience);
  }

  // In the middle of the screen, frame and all.
  static bool Centred(const TopWindow& w) {
    return std::abs(2 * w.x + w.width - ScreenWidth) <= 2 * InvisibleBorder + 2 &&
           std::abs(2 * w.y + w.height - ScreenHeight) <= 2 * InvisibleBorder + 2;
  }

  bool Running() { return !program_->WaitForExit(0ms); }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::unique_ptr<WineSession> wine_;
  static inline std::unique_ptr<WineProgram> probe_;
  std::unique_ptr<XScreen> screen_;
  std::unique_ptr<XObserver> observer_;
  std::unique_ptr<WineProgram> program_;
  TopWindow frame_;  // the main window's X window: Wine's frame with the client area inside
  Point client_;  // where the client area is on the X screen
  // The frame round the client area as Wine draws it here, and where the client area lies from
  // the laid-out place; kept for a program on Wine's own desktop, whose frame is no X window.
  static inline int frameLeft_ = 0, frameTop_ = 0;
  static inline Point fromLaidOut_;
};

TEST_F(ProgramUnderWineTest, FirstFrameAlreadyShowsTheColourUnderThePointer) {
  PointAt(PatchB);
  Launch();
  // Watch the swatch's place from the start, at full speed: a frame drawn before the first
  // sample shows it white until the first tick.
  std::vector<Rgb> seen;
  EXPECT_TRUE(Eventually(
      [&] {
        if (frame_.id == 0 && !FindMainWindow()) return false;
        const std::optional<Rgb> shown = Swatch();
        if (shown && (seen.empty() || seen.back() != *shown)) seen.push_back(*shown);
        return shown == Colour(PatchB);
      },
      30s, 0ms))
      << "the swatch shows " << Show(Swatch());
  for (const Rgb& colour : seen) {
    EXPECT_NE(colour, White) << "a frame showed the swatch white, as before any sample";
  }

  const std::vector<Rgb> box = PixelsOf(SwatchBox);
  for (int y = 0; y < SwatchBox.height; ++y)
    for (int x = 0; x < SwatchBox.width; ++x)
      if (x == 0 || y == 0 || x == SwatchBox.width - 1 || y == SwatchBox.height - 1) {
        ASSERT_EQ(box[static_cast<std::size_t>(y * SwatchBox.width + x)], Black) << "outline at " << x << "," << y;
      }
}

TEST_F(ProgramUnderWineTest, WindowHasItsTitlePlaceSizeStyleAndIcon) {
  ASSERT_TRUE(Start()) << "no main window";
  // The window where it was laid out, frame and all, as a Windows program places itself.
  EXPECT_NEAR(frame_.x, LaidOutX, InvisibleBorder);
  EXPECT_EQ(frame_.y, LaidOutY);
  EXPECT_GT(frameTop_, frameLeft_) << "no caption above the client area";
  // Windows' own view: the client area inside that frame, a system menu and a minimise button,
  // neither maximise nor a sizing border.
  std::ostringstream expected;
  expected << client_.x << " " << client_.y << " " << MainWidth << " " << MainHeight << " sysmenu minimize";
  EXPECT_EQ(Ask("window " + MainTitle), expected.str());
  EXPECT_EQ(observer_->IconSize(frame_.id), (std::pair{32, 32})) << "the application's 32x32 icon";
}

TEST_F(ProgramUnderWineTest, TheExeCarriesItsIconVersionAndManifest) {
  const std::string exe = WineSession::WindowsPath(TINTSCOPE_WINDOWS_PROGRAM);
  EXPECT_EQ(Ask("icons " + exe), "1");
  EXPECT_EQ(Ask("version " + exe), "1.0 1.0 Tintscope");
  // In screen pixels on every monitor from the start, as the pointer's position is compared
  // with pixels read off the screen (Qt would say so only once it opens a window).
  EXPECT_EQ(Ask("dpi " + exe), "PerMonitorV2, PerMonitor");
}

// Painted colours under the real pointer, read back from the swatch's pixels and from the
// fields as copied to the clipboard.
struct ColourCase {
  const char* name;
  int x, y;
  Rgb colour;
  const char* hex;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class ColourTest : public ProgramUnderWineTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, ShowsExactlyInTheSwatchAndTheFields) {
  const ColourCase& c = GetParam();
  screen_->Fill(c.x - 2, c.y - 2, 5, 5, c.colour.red, c.colour.green, c.colour.blue);
  screen_->MovePointer(c.x, c.y);
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(c.colour); }, Patience)) << "the swatch shows " << Show(Swatch());

  const Fields fields = ReadFields();
  EXPECT_EQ(fields.red, std::to_string(c.colour.red));
  EXPECT_EQ(fields.green, std::to_string(c.colour.green));
  EXPECT_EQ(fields.blue, std::to_string(c.colour.blue));
  EXPECT_EQ(fields.x, std::to_string(c.x));
  EXPECT_EQ(fields.y, std::to_string(c.y));
  EXPECT_EQ(fields.hex, c.hex);
}

INSTANTIATE_TEST_SUITE_P(
    UnderThePointer, ColourTest,
    testing::Values(ColourCase{"StandardName", 700, 300, {255, 0, 0}, "clRed"},
                    ColourCase{"Hex", 100, 500, {200, 50, 40}, "$002832C8"},
                    ColourCase{"Corner", ScreenWidth - 1, ScreenHeight - 1, {0x12, 0x34, 0x56}, "$00563412"}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

// The ways of ending the program, and keys that must not end it.
struct CloseCase {
  const char* name;
  Keys keys;
  bool ends;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseKeysTest : public ProgramUnderWineTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseKeysTest, EndTheProgramWithStatusZeroOrLeaveItRunning) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Press(GetParam().keys));
  if (GetParam().ends) {
    const std::optional<int> status = program_->WaitForExit(Patience);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 0);
  } else {
    ASSERT_TRUE(PressChangingCaption({"Return"})) << "Enter no longer pauses";
    EXPECT_TRUE(Running());
  }
}

INSTANTIATE_TEST_SUITE_P(
    AtOpening, CloseKeysTest,
    testing::Values(CloseCase{"Esc", {"Escape"}, true}, CloseCase{"AltC", {"alt+c"}, true},
                    CloseCase{"CAlone", {"c"}, true}, CloseCase{"AltF4", {"alt+F4"}, true},
                    CloseCase{"ShiftEsc", {"shift+Escape"}, false},
                    // R moves the focus into the red field, which takes the C and ignores it.
                    CloseCase{"CInAField", {"r", "c"}, false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramUnderWineTest, CloseButtonAndTitleBarCloseEndItWithStatusZero) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Click(client_.x + Button1Face.x + Button1Face.width / 2, client_.y + Button1Face.y + Button1Face.height / 2));
  std::optional<int> status = program_->WaitForExit(Patience);
  ASSERT_TRUE(status) << "Close did not end it";
  EXPECT_EQ(*status, 0);

  ASSERT_TRUE(StartFocused());
  // The close button at the right of the caption Wine draws, 12 pixels in from the frame's
  // top-right corner.
  ASSERT_TRUE(Click(frame_.x + frame_.width - 12, frame_.y + 12));
  status = program_->WaitForExit(Patience);
  ASSERT_TRUE(status) << "the title bar's close button did not end it";
  EXPECT_EQ(*status, 0);
}

struct PauseCase {
  const char* name;
  Keys pause, resume;
};

void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class PauseKeysTest : public ProgramUnderWineTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseKeysTest, StopAndRestartTheReadout) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }, Patience));

  ASSERT_TRUE(PressChangingCaption(GetParam().pause)) << "the caption did not change to Start";
  PointAt(PatchB);
  EXPECT_TRUE(Holds([&] { return SwatchShows(Colour(PatchA)); }, Steady)) << "the swatch went on following the pointer";

  ASSERT_TRUE(PressChangingCaption(GetParam().resume)) << "the caption did not change back to Pause";
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); }, Patience)) << "the swatch shows " << Show(Swatch());
  EXPECT_TRUE(Dialogs().empty()) << "a dialog opened";
}

INSTANTIATE_TEST_SUITE_P(
    Running, PauseKeysTest,
    testing::Values(PauseCase{"EnterEnter", {"Return"}, {"Return"}}, PauseCase{"PThenS", {"p"}, {"s"}},
                    PauseCase{"AltPThenAltS", {"alt+p"}, {"alt+s"}}),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// Set refresh by keyboard: S opens the box, centred, with the current interval selected; what
// is typed over it counts only on Enter.
struct RefreshCase {
  const char* name;
  Keys typed;
  const char* closeKey;
  bool ticksAfter;
};

void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

class SetRefreshTest : public ProgramUnderWineTest, public testing::WithParamInterface<RefreshCase> {};

TEST_P(SetRefreshTest, AppliesTheTypedIntervalOnlyOnEnter) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }, Patience));

  ASSERT_TRUE(Press({"s"}));
  const std::optional<TopWindow> box = WaitForDialog();
  ASSERT_TRUE(box) << "no input box";
  EXPECT_EQ(box->title, MainTitle);
  EXPECT_TRUE(Centred(*box)) << "at " << box->x << "," << box->y << ", " << box->width << "x" << box->height;
  ASSERT_TRUE(Focus(box->id));
  EXPECT_EQ(FieldText({}), "10") << "the current interval, as the box's text";
  Keys keys = GetParam().typed;
  keys.push_back(GetParam().closeKey);
  ASSERT_TRUE(Press(keys));
  ASSERT_TRUE(WaitForNoDialog()) << "the input box stayed open";
  EXPECT_TRUE(Running());

  PointAt(PatchB);
  if (GetParam().ticksAfter) {
    EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); }, Patience)) << "the swatch shows " << Show(Swatch());
  } else {
    EXPECT_TRUE(Holds([&] { return SwatchShows(Colour(PatchA)); }, Steady)) << "ticks went on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Running, SetRefreshTest,
    testing::Values(RefreshCase{"ZeroStopsTicks", {"ctrl+a", "0"}, "Return", false},
                    RefreshCase{"EscDiscardsTheText", {"ctrl+a", "0"}, "Escape", true}),
    [](const testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramUnderWineTest, SetRefreshAppliesANewInterval) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }, Patience));
  ASSERT_TRUE(Press({"s"}));
  const std::optional<TopWindow> box = WaitForDialog();
  ASSERT_TRUE(box) << "no input box";
  ASSERT_TRUE(Focus(box->id));
  ASSERT_TRUE(Press({"ctrl+a", "2", "0", "0", "0", "Return"}));
  ASSERT_TRUE(WaitForNoDialog()) << "the input box stayed open";

  // Ticks now come every 2 s: a move is seen after a while, not at once.
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }, Patience));
  PointAt(PatchB);
  const auto moved = std::chrono::steady_clock::now();
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); }, 5s)) << "the swatch shows " << Show(Swatch());
  // From where a 2 s period happened to be, the next tick comes within it; only a restart
  // at the old interval would come in the first few ticks.
  const auto seenAfter = std::chrono::steady_clock::now() - moved;
  std::cout << "  the move was seen after " << std::chrono::duration_cast<std::chrono::milliseconds>(seenAfter).count()
            << " ms\n";
  PointAt(PatchC);
  EXPECT_TRUE(Holds([&] { return SwatchShows(Colour(PatchB)); }, 1000ms))
      << "a tick came within a second of the last one";
}

TEST_F(ProgramUnderWineTest, AboutShowsInformationWhileTheReadoutGoesOn) {
  ASSERT_TRUE(StartFocused());
  ASSERT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchA)); }, Patience));

  ASSERT_TRUE(Press({"a"}));
  const std::optional<TopWindow> about = WaitForDialog();
  ASSERT_TRUE(about) << "no About dialog";
  EXPECT_EQ(about->title, "Information");
  EXPECT_TRUE(Centred(*about)) << "at " << about->x << "," << about->y << ", " << about->width << "x" << about->height;
  PointAt(PatchB);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchB)); }, Patience)) << "no ticks behind the dialog";

  // Qt's message box copies its text with Ctrl+C, in Windows' own form of a message box.
  ASSERT_TRUE(Focus(about->id));
  const std::string copied = FieldText({});
  EXPECT_NE(copied.find("Programmer: " TINTSCOPE_ABOUT_PROGRAMMER), std::string::npos) << copied;
  EXPECT_NE(copied.find("E-mail: "), std::string::npos) << copied;

  ASSERT_TRUE(Press({"Escape"}));
  ASSERT_TRUE(WaitForNoDialog()) << "Esc did not close About";
  EXPECT_TRUE(Running());
  ASSERT_TRUE(Focus(frame_.id));
  PointAt(PatchC);
  EXPECT_TRUE(Eventually([&] { return SwatchShows(Colour(PatchC)); }, Patience)) << "the swatch shows " << Show(Swatch());
}

// A point off the screen: Wine's virtual desktop is a screen of 800x600 inside the X screen,
// so the pointer can go where Windows has no screen.
TEST_F(ProgramUnderWineTest, APointOffTheScreenReadsAsNoColour) {
  // Where the client area lies from the laid-out place, from the program on the X screen first.
  ASSERT_TRUE(Start()) << "no main window";
  program_->Close(0s);

  screen_->MovePointer(900, 650);
  Launch({"explorer", "/desktop=offscreen,800x600", TINTSCOPE_WINDOWS_PROGRAM});
  // Wine's desktop is a window of explorer's, another process: found by its title.
  std::optional<std::uint32_t> desktop;
  ASSERT_TRUE(Eventually([&] {
    const std::optional<std::string> found = Output("xdotool search --name 'Wine desktop' getwindowgeometry --shell");
    if (!found) return false;
    std::istringstream lines(*found);
    int x = -1, y = -1;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("WINDOW=", 0) == 0) desktop = std::stoul(line.substr(7));
      if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    client_ = {x + LaidOutX + fromLaidOut_.x, y + LaidOutY + fromLaidOut_.y};
    return desktop && x >= 0 && Swatch().has_value() && *Swatch() != Background;
  },
                         30s))
      << "no program on Wine's desktop; its swatch's place shows " << Show(Swatch());
  // Keys go to the program once its window is the active one on that desktop: a click on its
  // caption, then the pointer back where no screen is.
  const Rgb offScreen = *Swatch();
  ASSERT_TRUE(Focus(*desktop));
  ASSERT_TRUE(Click(client_.x + MainWidth / 2, client_.y - frameTop_ / 2));
  screen_->MovePointer(900, 650);
  ASSERT_TRUE(Eventually([&] { return SwatchShows(offScreen); }, Patience)) << "the swatch shows " << Show(Swatch());
  // Wine's own desktop hands its clipboard to X only from its second copy on: one copy first,
  // whose text is not judged.
  FieldText({"alt+y"});
  const Fields fields = ReadFields();
  EXPECT_EQ(fields.x, "900");
  EXPECT_EQ(fields.y, "650");
  EXPECT_EQ(fields.hex, "$FFFFFFFF");
  EXPECT_EQ(fields.red, "0");
  ASSERT_TRUE(Press({"Escape"}));
}

}  // namespace tintscope::test
