// The program as a user meets it, the same on every platform: judged by what it shows on the
// screen (the swatch's pixels, its dialogs, the fields' texts read as a user reads them: focus,
// select, copy) and by how it ends.

#include "ProgramSuite.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"

namespace tintscope::test {

using namespace std::chrono_literals;

namespace {

std::string Where(const TopWindow& w) {
  return "at " + std::to_string(w.x) + "," + std::to_string(w.y) + ", " + std::to_string(w.width) + "x" +
         std::to_string(w.height);
}

// Each case against each program this test program lists, named after it.
const auto Programs = [] { return testing::ValuesIn(ProgramsUnderTest()); };
std::string ProgramName(const testing::TestParamInfo<ProgramKind>& info) { return info.param.name; }

}  // namespace

void ProgramSuite::SetUp() {
  program_ = Kind().make();
  for (const Patch& p : Patches)
    program_->Screen().Fill(p.x, p.y, PatchSize, PatchSize, p.colour.red, p.colour.green, p.colour.blue);
  PointAt(PatchA);
}

void ProgramSuite::PointAt(PatchName patch) {
  program_->Screen().MovePointer(Patches[patch].x + PatchSize / 2, Patches[patch].y + PatchSize / 2);
}

std::optional<TopWindow> ProgramSuite::OpenDialog(const std::string& key, const std::string& title) {
  if (!program_->Press({key})) return std::nullopt;
  std::optional<TopWindow> dialog = program_->WaitForDialog();
  if (dialog) {
    EXPECT_EQ(dialog->title, title);
    EXPECT_TRUE(program_->Centred(*dialog)) << Where(*dialog);
  }
  return dialog;
}

class StartUpTest : public ProgramCase {};

TEST_P(StartUpTest, FirstFrameAlreadyShowsTheColourUnderThePointer) {
  PointAt(PatchB);
  program_->Launch();
  // Watch the swatch's place from the moment the program starts, at full speed: a frame drawn
  // before the first sample (a white swatch) lasts only until the first tick, 10 ms later.
  std::vector<Rgb> seen;  // each colour the swatch's place showed, in order
  EXPECT_TRUE(Eventually(
      [&] {
        if (!program_->LocateClientArea()) return false;
        const std::optional<Rgb> shown = program_->Swatch();
        if (shown && (seen.empty() || seen.back() != *shown)) seen.push_back(*shown);
        return shown == Colour(PatchB);
      },
      program_->StartTime(), 0ms))
      << "the swatch shows " << Show(program_->Swatch());
  for (const Rgb& colour : seen) EXPECT_NE(colour, White) << "a frame showed the swatch white, as before any sample";

  const std::vector<Rgb> box = program_->PixelsOf(SwatchBox);
  for (int y = 0; y < SwatchBox.height; ++y)
    for (int x = 0; x < SwatchBox.width; ++x)
      if (x == 0 || y == 0 || x == SwatchBox.width - 1 || y == SwatchBox.height - 1) {
        ASSERT_EQ(box[static_cast<std::size_t>(y * SwatchBox.width + x)], Black) << "outline at " << x << "," << y;
      }
}

INSTANTIATE_TEST_SUITE_P(Program, StartUpTest, Programs(), ProgramName);

// Painted colours under the real pointer, read back from the swatch's pixels and from the
// fields as copied to the clipboard.
struct ColourCase {
  const char* name;
  int x, y;
  Rgb colour;
  const char* hex;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

class ColourTest : public ProgramTable<ColourCase> {};

TEST_P(ColourTest, ShowsExactlyInTheSwatchAndTheFields) {
  const ColourCase& c = Case();
  program_->Screen().Fill(c.x - 2, c.y - 2, 5, 5, c.colour.red, c.colour.green, c.colour.blue);
  program_->Screen().MovePointer(c.x, c.y);
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(c.colour); }, program_->Patience()))
      << "the swatch shows " << Show(program_->Swatch());

  const Fields fields = program_->ReadFields();
  EXPECT_EQ(fields.red, std::to_string(c.colour.red));
  EXPECT_EQ(fields.green, std::to_string(c.colour.green));
  EXPECT_EQ(fields.blue, std::to_string(c.colour.blue));
  EXPECT_EQ(fields.x, std::to_string(c.x));
  EXPECT_EQ(fields.y, std::to_string(c.y));
  EXPECT_EQ(fields.hex, c.hex);
}

const ColourCase ColourCases[] = {
    {"StandardName", 700, 300, {255, 0, 0}, "clRed"},
    {"Hex", 100, 500, {200, 50, 40}, "$002832C8"},
    {"Corner", 1023, 767, {0x12, 0x34, 0x56}, "$00563412"},
};
INSTANTIATE_TEST_SUITE_P(UnderThePointer, ColourTest, testing::Combine(Programs(), testing::ValuesIn(ColourCases)),
                         RowName());

TEST_P(CloseKeysTest, EndTheProgramWithStatusZeroOrLeaveItRunning) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(program_->Press(Case().keys));
  if (Case().ends) {
    const std::optional<Ending> ending = program_->WaitForExit(program_->Patience());
    ASSERT_TRUE(ending) << "still running";
    ASSERT_EQ(ending->signal, 0) << "ended by a signal";
    EXPECT_EQ(ending->code, 0);
  } else {
    // Keys are handled in order: once Enter's pause is drawn, the keys before it were handled.
    ASSERT_TRUE(program_->PressChangingCaption({"Return"})) << "Enter no longer pauses";
    EXPECT_TRUE(program_->Running());
  }
}

const CloseCase CloseCases[] = {
    {"Esc", {"Escape"}, true},
    {"AltC", {"alt+c"}, true},
    {"CAlone", {"c"}, true},
    // Esc with a modifier is not Close.
    {"ShiftEsc", {"shift+Escape"}, false},
    // R moves the focus into the red field, which takes the C and ignores it.
    {"CInAField", {"r", "c"}, false},
};
INSTANTIATE_TEST_SUITE_P(AtOpening, CloseKeysTest, testing::Combine(Programs(), testing::ValuesIn(CloseCases)),
                         RowName());

class CloseButtonTest : public ProgramCase {};

TEST_P(CloseButtonTest, AClickEndsTheProgramWithStatusZero) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(program_->ClickInTheMiddleOf(Button1Face));
  const std::optional<Ending> ending = program_->WaitForExit(program_->Patience());
  ASSERT_TRUE(ending) << "Close did not end it";
  ASSERT_EQ(ending->signal, 0) << "ended by a signal";
  EXPECT_EQ(ending->code, 0);
}

INSTANTIATE_TEST_SUITE_P(Program, CloseButtonTest, Programs(), ProgramName);

// Pausing and resuming by keyboard: the swatch stops following the pointer and starts again.
struct PauseCase {
  const char* name;
  Keys pause, resume;
};

void PrintTo(const PauseCase& c, std::ostream* out) { *out << c.name; }

class PauseKeysTest : public ProgramTable<PauseCase> {};

TEST_P(PauseKeysTest, StopAndRestartTheReadout) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));

  ASSERT_TRUE(program_->PressChangingCaption(Case().pause)) << "the caption did not change to Start";
  PointAt(PatchB);
  EXPECT_TRUE(Holds([&] { return program_->SwatchShows(Colour(PatchA)); }, Steady))
      << "the swatch went on following the pointer";

  ASSERT_TRUE(program_->PressChangingCaption(Case().resume)) << "the caption did not change back to Pause";
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, program_->Patience()))
      << "the swatch shows " << Show(program_->Swatch());
  EXPECT_TRUE(program_->Dialogs().empty()) << "a dialog opened";
}

const PauseCase PauseCases[] = {
    // Enter clicks the default button, Pause, and then again the same button, now Start.
    {"EnterEnter", {"Return"}, {"Return"}},
    // While paused S is Start, which comes before Set refresh.
    {"PThenS", {"p"}, {"s"}},
    {"AltPThenAltS", {"alt+p"}, {"alt+s"}},
};
INSTANTIATE_TEST_SUITE_P(Running, PauseKeysTest, testing::Combine(Programs(), testing::ValuesIn(PauseCases)),
                         RowName());

// Set refresh by keyboard while running: S opens the input box, centred, titled as the main
// window, with the current interval, 10, selected; what is typed replaces it, and the key that
// closes the box decides whether it counts.
struct RefreshCase {
  const char* name;
  Keys typed;
  const char* closeKey;
  bool ticksAfter;
};

void PrintTo(const RefreshCase& c, std::ostream* out) { *out << c.name; }

class SetRefreshTest : public ProgramTable<RefreshCase> {};

TEST_P(SetRefreshTest, AppliesTheTypedIntervalOnlyOnEnter) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));

  const std::optional<TopWindow> box = OpenDialog("s", MainTitle);
  ASSERT_TRUE(box) << "no input box";
  ASSERT_TRUE(ProgramDriver::Focus(*box));
  // Ctrl+C alone copies only what is selected.
  EXPECT_EQ(program_->CopiedText({"ctrl+c"}), "10") << "the current interval, selected, as the box's text";
  Keys keys = Case().typed;
  keys.push_back(Case().closeKey);
  ASSERT_TRUE(program_->Press(keys));
  // The handler applies the text as the box closes, before any further tick can run.
  ASSERT_TRUE(program_->WaitForNoDialog()) << "the input box stayed open";
  EXPECT_TRUE(program_->Running());

  PointAt(PatchB);
  if (Case().ticksAfter) {
    EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, program_->Patience()))
        << "the swatch shows " << Show(program_->Swatch());
  } else {
    EXPECT_TRUE(Holds([&] { return program_->SwatchShows(Colour(PatchA)); }, Steady)) << "ticks went on";
  }
}

const RefreshCase RefreshCases[] = {
    {"ZeroStopsTicks", {"0"}, "Return", false},
    // -1 is 4294967295 ms: no tick for weeks.
    {"MinusOneWaitsForever", {"minus", "1"}, "Return", false},
    {"EscDiscardsTheText", {"0"}, "Escape", true},
    {"TextThatIsNoNumberChangesNothing", {"a", "b", "c"}, "Return", true},
};
INSTANTIATE_TEST_SUITE_P(Running, SetRefreshTest, testing::Combine(Programs(), testing::ValuesIn(RefreshCases)),
                         RowName());

class CommandsTest : public ProgramCase {
 protected:
  // Set refresh from the main window: the text typed over the current one, then Enter.
  void SetRefresh(const Keys& typed) {
    const std::optional<TopWindow> box = OpenDialog("s", MainTitle);
    ASSERT_TRUE(box) << "no input box";
    ASSERT_TRUE(ProgramDriver::Focus(*box));
    // The box has the keyboard once Ctrl+C copies its text (the current interval, selected):
    // under Wine the focus given on the X server may reach the box a moment later, and a key
    // typed before would be lost.
    ASSERT_NE(program_->CopiedText({"ctrl+c"}).find_first_of("-0123456789"), std::string::npos)
        << "the input box did not take the keyboard";
    // The box holds what was typed before Enter: on a loaded machine a key may be lost, or
    // repeated by the server when its release comes late, and the interval would then be
    // another. Typed once more if not.
    std::string text;
    for (const std::string& key : typed) text += key == "minus" ? "-" : key.size() == 1 ? key : "";
    ASSERT_TRUE(program_->Press(typed));
    if (program_->CopiedText({"ctrl+a", "ctrl+c"}) != text) {
      Keys again{"ctrl+a"};
      again.insert(again.end(), typed.begin(), typed.end());
      ASSERT_TRUE(program_->Press(again));
      ASSERT_EQ(program_->CopiedText({"ctrl+a", "ctrl+c"}), text) << "the input box does not hold what was typed";
    }
    ASSERT_TRUE(program_->Press({"Return"}));
    ASSERT_TRUE(program_->WaitForNoDialog()) << "the input box stayed open";
    ASSERT_TRUE(program_->FocusMain());
  }
};

TEST_P(CommandsTest, SetRefreshStillOpensWhenIntervalZeroStoppedTheTicks) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));

  ASSERT_NO_FATAL_FAILURE(SetRefresh({"0"}));
  PointAt(PatchB);
  ASSERT_TRUE(Holds([&] { return program_->SwatchShows(Colour(PatchA)); }, Steady)) << "ticks went on at interval 0";

  // Stopped by interval: the caption still reads Pause, so S is Set refresh, not Start.
  ASSERT_NO_FATAL_FAILURE(SetRefresh({"1", "0"}));
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, program_->Patience()))
      << "the swatch shows " << Show(program_->Swatch());
}

TEST_P(CommandsTest, SetRefreshAppliesANewInterval) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));
  ASSERT_NO_FATAL_FAILURE(SetRefresh({"ctrl+a", "2", "0", "0", "0"}));

  // Ticks now come every 2 s: a move is seen after a while, not at once.
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));
  PointAt(PatchB);
  const auto moved = std::chrono::steady_clock::now();
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, 5s))
      << "the swatch shows " << Show(program_->Swatch());
  // From where a 2 s period happened to be, the next tick comes within it; only a restart at
  // the old interval would come in the first few ticks.
  const auto seenAfter = std::chrono::steady_clock::now() - moved;
  std::cout << "  the move was seen after " << std::chrono::duration_cast<std::chrono::milliseconds>(seenAfter).count()
            << " ms\n";
  PointAt(PatchC);
  EXPECT_TRUE(Holds([&] { return program_->SwatchShows(Colour(PatchB)); }, 1000ms))
      << "a tick came within a second of the last one";
}

TEST_P(CommandsTest, AboutShowsInformationWhileTheReadoutGoesOn) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));

  const std::optional<TopWindow> about = OpenDialog("a", "Information");
  ASSERT_TRUE(about) << "no About dialog";
  PointAt(PatchB);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, program_->Patience()))
      << "no ticks behind the dialog";

  ASSERT_TRUE(ProgramDriver::Focus(*about));
  if (const std::optional<std::string> text = program_->MessageText()) {
    EXPECT_NE(text->find("Programmer: " TINTSCOPE_ABOUT_PROGRAMMER), std::string::npos) << *text;
    EXPECT_NE(text->find("E-mail: "), std::string::npos) << *text;
  }
  ASSERT_TRUE(program_->Press({"Escape"}));
  ASSERT_TRUE(program_->WaitForNoDialog()) << "Esc did not close About";
  EXPECT_TRUE(program_->Running());

  // Back in the main window, still sampling.
  ASSERT_TRUE(program_->FocusMain());
  PointAt(PatchC);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchC)); }, program_->Patience()))
      << "the swatch shows " << Show(program_->Swatch());
}

INSTANTIATE_TEST_SUITE_P(Program, CommandsTest, Programs(), ProgramName);

// The ticks rest while the pointer and the colour under it stay still: the window's thread
// sleeps (the checks run off it) and nothing on the window repaints, the default button's face
// included; a move wakes it at once.
class RestTest : public ProgramCase {
 protected:
  // How many times the program's main thread (the one whose id is the process's) has slept and
  // been woken so far.
  long MainThreadWakeups() const {
    const std::string pid = std::to_string(program_->Pid());
    std::ifstream status("/proc/" + pid + "/task/" + pid + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
  }
};

TEST_P(RestTest, AStillPointerLetsTheWindowSleepUntilItMoves) {
  ASSERT_TRUE(program_->Start());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));
  // Ten ticks alike and it rests; the window's last frame lands meanwhile.
  std::this_thread::sleep_for(Steady);

  const Rect window{0, 0, MainWidth, MainHeight};
  const std::vector<Rgb> still = program_->PixelsOf(window);
  const long before = MainThreadWakeups();
  ASSERT_GE(before, 0) << "no count of the main thread's wake-ups";
  const auto began = std::chrono::steady_clock::now();
  EXPECT_TRUE(Holds([&] { return program_->PixelsOf(window) == still; }, 3s)) << "the window repainted with nothing changed";
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Ticking, the thread wakes at every one of 100 ticks a second; resting, it may wake now and
  // then for the system's own messages.
  const long wakeups = MainThreadWakeups() - before;
  std::cout << "  the main thread woke " << wakeups << " times in " << seconds << " s\n";
  EXPECT_LT(wakeups, 10 * seconds) << "the window's thread did not rest";

  PointAt(PatchB);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, program_->Patience()))
      << "the move did not wake it; the swatch shows " << Show(program_->Swatch());
}

INSTANTIATE_TEST_SUITE_P(Program, RestTest, Programs(), ProgramName);

}  // namespace tintscope::test

namespace tintscope::test {

namespace {

const std::string InspectorTitle = "Tintscope inspector";

bool Overlap(const TopWindow& a, const TopWindow& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

class InspectorCase : public ProgramCase {};

// I in the main window opens the inspector beside it, clear of it, with the keyboard: its Hex
// form, eight Tabs from the zoom, is copied by Enter; Esc closes it alone, and the readout goes on.
TEST_P(InspectorCase, OpensBesideByItsKeyCopiesAFormAndClosesAlone) {
  ASSERT_TRUE(program_->StartFocused());
  ASSERT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchA)); }, program_->Patience()));
  ASSERT_TRUE(program_->Press({"i"}));
  std::optional<TopWindow> inspector;
  ASSERT_TRUE(Eventually(
      [&] {
        for (const TopWindow& w : program_->Dialogs())
          if (w.title == InspectorTitle) inspector = w;
        return inspector.has_value();
      },
      program_->Patience()))
      << "I opened no inspector";
  EXPECT_FALSE(Overlap(*inspector, program_->MainWindow())) << "the inspector " << Where(*inspector) << " covers the main window";

  ASSERT_TRUE(ProgramDriver::Focus(*inspector));
  EXPECT_EQ(program_->CopiedText({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"}), "#C83228");
  ASSERT_TRUE(program_->Press({"Escape"}));
  EXPECT_TRUE(Eventually([&] { return program_->Dialogs().empty(); }, program_->Patience())) << "Esc left it open";
  EXPECT_TRUE(program_->Running());
  ASSERT_TRUE(program_->FocusMain());
  PointAt(PatchB);
  EXPECT_TRUE(Eventually([&] { return program_->SwatchShows(Colour(PatchB)); }, program_->Patience()));
}

INSTANTIATE_TEST_SUITE_P(Program, InspectorCase, Programs(), ProgramName);

}  // namespace tintscope::test
