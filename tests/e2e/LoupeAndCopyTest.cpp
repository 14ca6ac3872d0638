// The copy menu and the loupe, as a user meets them: the built program on a private X server
// with no window manager, the menu opened by the Menu key or a right click and its items chosen
// by key, what they copied read back with xclip, and the loupe judged by its window's pixels, at
// one device pixel to the window's pixel and at more.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "ProgramProcess.h"
#include "ScreenSuite.h"
#include "XObserver.h"
#include "XScreen.h"
#include "XvfbServer.h"
#include "Xdotool.h"

namespace tintscope::test {

namespace {

using namespace std::chrono_literals;

const std::string MainTitle = "Tintscope v1.0";
const std::string LoupeTitle = "Loupe";
constexpr int MainWidth = 305, MainHeight = 135;
constexpr int LoupeSide = 120, Zoom = 8, Cells = 15;
constexpr auto Steady = 300ms;  // 30 ticks at the default interval

// A 15 x 15 pattern whose pixels all differ: pixel (i, j) is PatternPixel(i, j).
constexpr int PatternX = 500, PatternY = 500;
Rgb PatternPixel(int i, int j) {
  return {static_cast<std::uint8_t>(20 + 15 * i), static_cast<std::uint8_t>(20 + 15 * j),
          static_cast<std::uint8_t>(200 - 10 * i)};
}
constexpr Rgb CornerColour{10, 200, 30};  // the screen's top-left 8 x 8 pixels

// Patches for the copy menu, below where the windows open.
struct Patch {
  int x, y;
  Rgb colour;
};
constexpr int PatchSize = 40;
constexpr Patch Web{40, 600, {0x33, 0x66, 0x99}};
constexpr Patch Red{120, 600, {255, 0, 0}};
constexpr Patch Elsewhere{200, 600, {30, 144, 80}};

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// The text a paste would give, from the clipboard or the X primary selection.
std::string Selection(const char* name) {
  return Output(std::string("timeout 5 xclip -o -selection ") + name + " 2>/dev/null");
}

}  // namespace

class LoupeAndCopyTest : public ScreenSuite {
 protected:
  void SetUp() override {
    ScreenSuite::SetUp();
    PaintPattern(PatternX, PatternY);
    screen_->Fill(0, 0, Zoom, Zoom, CornerColour.red, CornerColour.green, CornerColour.blue);
    for (const Patch& p : {Web, Red, Elsewhere})
      screen_->Fill(p.x, p.y, PatchSize, PatchSize, p.colour.red, p.colour.green, p.colour.blue);
    PointAtPattern();
  }

  void TearDown() override { program_.reset(); }

  void PaintPattern(int left, int top) {
    for (int j = 0; j < Cells; ++j)
      for (int i = 0; i < Cells; ++i) {
        const Rgb p = PatternPixel(i, j);
        screen_->Fill(left + i, top + j, 1, 1, p.red, p.green, p.blue);
      }
  }
  void PointAtPattern() { screen_->MovePointer(PatternX + Cells / 2, PatternY + Cells / 2); }
  void PointAt(const Patch& p) { screen_->MovePointer(p.x + PatchSize / 2, p.y + PatchSize / 2); }

  // Starts the program and gives its main window the input focus.
  bool StartFocused(const std::vector<std::string>& args = {}) {
    program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, std::string(), args);
    const bool shown = Eventually(
        [&] {
          const std::optional<TopWindow> w = Window(MainTitle);
          if (w && w->width == MainWidth && w->height == MainHeight) main_ = *w;
          return w.has_value();
        },
        10s);
    return shown && Focus(main_);
  }

  static bool Focus(const TopWindow& window) { return Xdotool({"windowfocus", "--sync", std::to_string(window.id)}); }
  static bool Press(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "key");
    return Xdotool(keys);
  }

  std::optional<TopWindow> Window(const std::string& title) { return observer_->WindowOf(program_->Pid(), title); }

  // The program's popup menu, once one is on the screen.
  std::optional<TopWindow> WaitForMenu() {
    std::optional<TopWindow> menu;
    Eventually([&] {
      for (const TopWindow& w : observer_->WindowsOf(program_->Pid()))
        if (w.title != MainTitle && w.title != LoupeTitle) menu = w;
      return menu.has_value();
    });
    return menu;
  }
  bool WaitForNoMenu() {
    return Eventually([&] {
      for (const TopWindow& w : observer_->WindowsOf(program_->Pid()))
        if (w.title != MainTitle && w.title != LoupeTitle) return false;
      return true;
    });
  }

  // Opens the loupe from the menu (its last item) and waits for its window.
  std::optional<TopWindow> OpenLoupe() {
    if (!Press({"Menu"}) || !WaitForMenu() || !Press({"Up", "Return"})) return std::nullopt;
    std::optional<TopWindow> loupe;
    Eventually([&] { return (loupe = Window(LoupeTitle)).has_value(); });
    return loupe;
  }

  // The swatch's fill, read from the screen.
  Rgb Swatch() { return observer_->Pixels(main_.x + 250, main_.y + 30, 1, 1).front(); }

  std::vector<Rgb> LoupePixels(const TopWindow& loupe) {
    return observer_->Pixels(loupe.x, loupe.y, LoupeSide, LoupeSide);
  }
  // The 6 x 6 inside of cell (column, row), when it shows one colour.
  static std::optional<Rgb> CellColour(const std::vector<Rgb>& pixels, int column, int row) {
    const Rgb first = pixels[static_cast<size_t>((row * Zoom + 1) * LoupeSide + column * Zoom + 1)];
    for (int y = 1; y < Zoom - 1; ++y)
      for (int x = 1; x < Zoom - 1; ++x)
        if (pixels[static_cast<size_t>((row * Zoom + y) * LoupeSide + column * Zoom + x)] != first) return std::nullopt;
    return first;
  }
  // Whether cell (column, row) shows the grey checker of an unreadable pixel: 4 x 4 squares,
  // light at the top left.
  static bool CellIsChecker(const std::vector<Rgb>& pixels, int column, int row) {
    for (int y = 0; y < Zoom; ++y)
      for (int x = 0; x < Zoom; ++x) {
        const std::uint8_t grey = (x / 4 + y / 4) % 2 == 0 ? 204 : 153;
        if (pixels[static_cast<size_t>((row * Zoom + y) * LoupeSide + column * Zoom + x)] != Rgb{grey, grey, grey})
          return false;
      }
    return true;
  }
  bool LoupeShowsThePattern(const TopWindow& loupe) {
    const std::vector<Rgb> pixels = LoupePixels(loupe);
    return CellColour(pixels, 0, 0) == PatternPixel(0, 0) && CellColour(pixels, 7, 7) == PatternPixel(7, 7);
  }

  std::unique_ptr<ProgramProcess> program_;
  TopWindow main_;
};

// Each item chosen from the menu opened by the Menu key or Shift+F10 with the pointer on a patch, after the
// pointer has moved on and the readout has followed it.
struct CopyCase {
  const char* name;
  const char* opener;  // the key that opens the menu
  Patch patch;
  int item;  // 1 for the first
  std::string pasted;
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class CopyMenuTest : public LoupeAndCopyTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(CopyMenuTest, PastesTheValueShownWhenTheMenuOpened) {
  ASSERT_TRUE(StartFocused());
  PointAt(GetParam().patch);
  ASSERT_TRUE(Eventually([&] { return Swatch() == GetParam().patch.colour; }));

  ASSERT_TRUE(Press({GetParam().opener}));
  ASSERT_TRUE(WaitForMenu()) << "no menu";
  PointAt(Elsewhere);
  ASSERT_TRUE(Eventually([&] { return Swatch() == Elsewhere.colour; })) << "no ticks while the menu is open";

  std::vector<std::string> keys(static_cast<size_t>(GetParam().item), "Down");
  keys.push_back("Return");
  ASSERT_TRUE(Press(keys));
  ASSERT_TRUE(WaitForNoMenu());
  EXPECT_TRUE(Eventually([&] { return Selection("clipboard") == GetParam().pasted; }))
      << "the clipboard holds \"" << Selection("clipboard") << "\"";
  EXPECT_EQ(Selection("primary"), GetParam().pasted);
}

const std::string WebPosition = std::to_string(Web.x + PatchSize / 2) + " " + std::to_string(Web.y + PatchSize / 2);
const std::string RedPosition = std::to_string(Red.x + PatchSize / 2) + " " + std::to_string(Red.y + PatchSize / 2);

INSTANTIATE_TEST_SUITE_P(
    Items, CopyMenuTest,
    testing::Values(CopyCase{"Hash", "Menu", Web, 1, "#336699"},
                    CopyCase{"RgbFunction", "shift+F10", Web, 2, "rgb(51, 102, 153)"},
                    CopyCase{"Dollar", "Menu", Web, 3, "$00996633"},
                    CopyCase{"All", "shift+F10", Web, 4, "51 102 153 " + WebPosition + " $00996633"},
                    // A standard colour: the "$" item still gives the digits; Copy all the name shown.
                    CopyCase{"DollarOfAStandardColour", "Menu", Red, 3, "$000000FF"},
                    CopyCase{"AllOfAStandardColour", "Menu", Red, 4, "255 0 0 " + RedPosition + " clRed"}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(LoupeAndCopyTest, RightClickOutsideTheFieldsOpensTheCopyMenuAndAFieldKeepsItsEditMenu) {
  ASSERT_TRUE(StartFocused());
  // Places in the client area: the group box's frame, the swatch, the label R, the background.
  struct Place {
    const char* name;
    int x, y;
  };
  std::pair<int, int> copyMenuSize;
  for (const Place& place : {Place{"group box", 150, 53}, Place{"swatch", 250, 30}, Place{"label", 32, 33},
                             Place{"background", 150, 132}}) {
    const int x = main_.x + place.x, y = main_.y + place.y;
    screen_->MovePointer(x, y);
    // The pixel there, which the readout shows once it has ticked over it. Read until it and
    // the swatch agree for a while: a window still drawing itself changes the pixel under them.
    Rgb under;
    const auto shown = [&] {
      under = observer_->Pixels(x, y, 1, 1).front();
      return Swatch() == under;
    };
    ASSERT_TRUE(Eventually([&] { return Holds(shown, 200ms); })) << place.name;
    char hash[8];
    std::snprintf(hash, sizeof hash, "#%02X%02X%02X", under.red, under.green, under.blue);
    ASSERT_TRUE(Xdotool({"click", "3"})) << place.name;
    const std::optional<TopWindow> menu = WaitForMenu();
    ASSERT_TRUE(menu) << "no menu on the " << place.name;
    copyMenuSize = std::pair(menu->width, menu->height);
    ASSERT_TRUE(Press({"Down", "Return"}));
    ASSERT_TRUE(WaitForNoMenu());
    EXPECT_TRUE(Eventually([&] { return Selection("clipboard") == hash; }))
        << place.name << ": the clipboard holds \"" << Selection("clipboard") << "\", not " << hash;
  }

  // In the red field: its own edit menu, smaller than the copy menu; the field keeps the focus
  // a right click gave it, and the Menu key there opens that same menu.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(main_.x + 55), std::to_string(main_.y + 35), "click", "3"}));
  const auto expectEditMenu = [&](const char* how) {
    const std::optional<TopWindow> editMenu = WaitForMenu();
    ASSERT_TRUE(editMenu) << "no menu on the field by " << how;
    EXPECT_LT(editMenu->height, copyMenuSize.second) << "the field showed the copy menu by " << how;
    ASSERT_TRUE(Press({"Escape"}));
    ASSERT_TRUE(WaitForNoMenu());
  };
  expectEditMenu("right click");
  ASSERT_TRUE(Press({"Menu"}));
  expectEditMenu("Menu key");
}

TEST_F(LoupeAndCopyTest, LoupeMagnifiesTheSquareAroundThePointerBesideTheWindow) {
  ASSERT_TRUE(StartFocused());
  const std::optional<TopWindow> loupe = OpenLoupe();
  ASSERT_TRUE(loupe) << "no loupe window";
  EXPECT_EQ(std::pair(loupe->width, loupe->height), std::pair(LoupeSide, LoupeSide));
  // Beside the main window, not over it, and on the screen.
  EXPECT_TRUE(loupe->x >= main_.x + main_.width || loupe->y >= main_.y + main_.height ||
              loupe->x + loupe->width <= main_.x || loupe->y + loupe->height <= main_.y)
      << "the loupe at " << loupe->x << "," << loupe->y << " covers the window";
  EXPECT_GE(loupe->x, main_.x + main_.width) << "not to the right of the window, where there is room";
  EXPECT_LE(loupe->x + loupe->width, screen_->Width());
  const SizeHints hints = observer_->NormalHints(loupe->id);
  EXPECT_EQ(hints.minimum, std::pair(LoupeSide, LoupeSide));
  EXPECT_EQ(hints.maximum, std::pair(LoupeSide, LoupeSide));

  // Every cell shows its pixel; the centre one, outlined, is the pixel under the pointer.
  ASSERT_TRUE(Eventually([&] { return LoupeShowsThePattern(*loupe); })) << "the loupe does not show the pattern";
  std::vector<Rgb> pixels = LoupePixels(*loupe);
  for (int row = 0; row < Cells; ++row)
    for (int column = 0; column < Cells; ++column)
      ASSERT_EQ(CellColour(pixels, column, row), PatternPixel(column, row)) << "cell " << column << "," << row;
  const Rgb centre = PatternPixel(7, 7);
  const Rgb outline = 299 * centre.red + 587 * centre.green + 114 * centre.blue >= 128000 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  for (int i = 0; i < Zoom; ++i)
    for (const auto& [x, y] : {std::pair{i, 0}, {i, Zoom - 1}, {0, i}, {Zoom - 1, i}})
      ASSERT_EQ(pixels[static_cast<size_t>((7 * Zoom + y) * LoupeSide + 7 * Zoom + x)], outline) << x << "," << y;
  // The centre's neighbours keep their whole blocks.
  EXPECT_EQ(pixels[static_cast<size_t>((7 * Zoom) * LoupeSide + 6 * Zoom + Zoom - 1)], PatternPixel(6, 7));

  // At the screen's top-left corner: the corner's pixels from the centre on, the checker beyond.
  screen_->MovePointer(0, 0);
  ASSERT_TRUE(Eventually([&] { return CellIsChecker(LoupePixels(*loupe), 0, 0); })) << "no checker off the screen";
  pixels = LoupePixels(*loupe);
  for (int row = 0; row < Cells; ++row)
    for (int column = 0; column < Cells; ++column) {
      if (row < 7 || column < 7) {
        ASSERT_TRUE(CellIsChecker(pixels, column, row)) << "cell " << column << "," << row;
      } else if (!(row == 7 && column == 7)) {
        ASSERT_EQ(CellColour(pixels, column, row), CornerColour) << "cell " << column << "," << row;
      }
    }
}

// Opened while the readout rests, the pointer and the pixel under it still for a while: the loupe
// shows more than that pixel, and follows a change beside it.
TEST_F(LoupeAndCopyTest, ALoupeOpenedWhileThePointerRestsFollowsAChangeBesideIt) {
  ASSERT_TRUE(StartFocused());
  std::this_thread::sleep_for(Steady);
  const std::optional<TopWindow> loupe = OpenLoupe();
  ASSERT_TRUE(loupe) << "no loupe window";
  ASSERT_TRUE(Eventually([&] { return LoupeShowsThePattern(*loupe); })) << "the loupe does not show the pattern";

  const Rgb changed{250, 250, 0};
  screen_->Fill(PatternX + 6, PatternY + 7, 1, 1, changed.red, changed.green, changed.blue);
  EXPECT_TRUE(Eventually([&] { return CellColour(LoupePixels(*loupe), 6, 7) == changed; }))
      << "the loupe did not follow a change beside the pointer";
}

// Opened by --loupe at start, rather than through the menu.
TEST_F(LoupeAndCopyTest, LoupePausesWithTheReadoutAndFollowsAfterStart) {
  ASSERT_TRUE(StartFocused({"--loupe"}));
  std::optional<TopWindow> loupe;
  ASSERT_TRUE(Eventually([&] { return (loupe = Window(LoupeTitle)).has_value(); })) << "--loupe opened no loupe";
  ASSERT_TRUE(Eventually([&] { return LoupeShowsThePattern(*loupe); }));

  // The loupe opened without taking the keyboard: P still reaches the main window.
  // Pause's caption turning into Start says the key has been handled.
  const auto button2 = [&] { return observer_->Pixels(main_.x + 10, main_.y + 105, 76, 25); };
  const std::vector<Rgb> captionPause = button2();
  ASSERT_TRUE(Press({"p"}));
  ASSERT_TRUE(Eventually([&] { return button2() != captionPause; })) << "P did not pause";
  const std::vector<Rgb> paused = LoupePixels(*loupe);
  screen_->MovePointer(0, 0);
  EXPECT_TRUE(Holds([&] { return LoupePixels(*loupe) == paused; }, Steady)) << "the loupe went on while paused";

  ASSERT_TRUE(Press({"s"}));
  EXPECT_TRUE(Eventually([&] { return CellIsChecker(LoupePixels(*loupe), 0, 0); })) << "the loupe did not follow after Start";
}

TEST_F(LoupeAndCopyTest, EscInTheLoupeClosesOnlyTheLoupeAndItsKeysStayItsOwn) {
  ASSERT_TRUE(StartFocused());
  std::optional<TopWindow> loupe = OpenLoupe();
  ASSERT_TRUE(loupe);
  ASSERT_TRUE(Focus(*loupe));
  // P, Enter and S are the main window's: pressed in the loupe, they neither pause nor open a box.
  ASSERT_TRUE(Press({"p", "Return", "s"}));
  PointAt(Elsewhere);
  EXPECT_TRUE(Eventually([&] { return Swatch() == Elsewhere.colour; })) << "a key in the loupe paused the readout";

  ASSERT_TRUE(Press({"Escape"}));
  EXPECT_TRUE(Eventually([&] { return !Window(LoupeTitle); })) << "Esc left the loupe open";
  EXPECT_FALSE(program_->WaitForExit(Steady)) << "Esc in the loupe ended the program";
  ASSERT_TRUE(Window(MainTitle));

  // Opened again, it goes with the main window, and the program ends as it always did.
  ASSERT_TRUE(Focus(main_));
  ASSERT_TRUE(OpenLoupe());
  ASSERT_TRUE(Focus(main_));
  ASSERT_TRUE(Press({"Escape"}));
  const std::optional<int> status = program_->WaitForExit(5s);
  ASSERT_TRUE(status) << "closing the main window left the program running";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// At a device pixel ratio above 1 (QT_SCALE_FACTOR), Qt's pixels fall on several device pixels
// each, and at 1.5 their edges fall between device pixels. Each cell must still be a block of
// whole device pixels, from the device pixel where its edge falls to the next cell's, and the
// outline a ring of whole device pixels (one of Qt's pixels wide, rounded) exactly on the centre
// cell's border: neither in the cells above and left of it nor leaving its last row and column
// bare. Read back from the X server, every device pixel of the loupe.
class LoupeAtScaleTest : public LoupeAndCopyTest, public testing::WithParamInterface<const char*> {};

TEST_P(LoupeAtScaleTest, CellsAndOutlineLieOnWholeDevicePixels) {
  const double ratio = std::stod(GetParam());
  // Clear of where the windows open at these ratios, unlike the others' pattern.
  constexpr int left = 100, top = 650;
  PaintPattern(left, top);
  screen_->MovePointer(left + Cells / 2, top + Cells / 2);
  setenv("QT_SCALE_FACTOR", GetParam(), 1);
  program_ = std::make_unique<ProgramProcess>(TINTSCOPE_PROGRAM, std::string(), std::vector<std::string>{"--loupe"});
  unsetenv("QT_SCALE_FACTOR");

  const auto edge = [&](int windowPixels) { return static_cast<int>(std::lround(windowPixels * ratio)); };
  const int side = edge(LoupeSide), ring = std::max(1, static_cast<int>(std::lround(ratio)));
  std::optional<TopWindow> loupe;
  ASSERT_TRUE(Eventually([&] { return (loupe = Window(LoupeTitle)) && loupe->width == side; }, 10s))
      << "no loupe " << side << " device pixels wide";
  ASSERT_EQ(loupe->height, side);

  // The cell a device pixel lies in, along one axis.
  const auto cellAt = [&](int device) {
    int cell = 0;
    while (cell + 1 < Cells && edge((cell + 1) * Zoom) <= device) ++cell;
    return cell;
  };
  const Rgb centre = PatternPixel(7, 7);
  const Rgb outline = 299 * centre.red + 587 * centre.green + 114 * centre.blue >= 128000 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  const int first = edge(7 * Zoom), last = edge(8 * Zoom) - 1;
  const auto expected = [&](int x, int y) {
    const bool inCentre = x >= first && x <= last && y >= first && y <= last;
    const bool onRing = x < first + ring || x > last - ring || y < first + ring || y > last - ring;
    return inCentre && onRing ? outline : PatternPixel(cellAt(x), cellAt(y));
  };
  std::vector<Rgb> pixels;
  int wrong = 0;
  std::string firstWrong;
  const auto compare = [&] {
    pixels = observer_->Pixels(loupe->x, loupe->y, side, side);
    wrong = 0;
    firstWrong.clear();
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const Rgb want = expected(x, y), got = pixels[static_cast<size_t>(y * side + x)];
        if (got == want) continue;
        if (wrong++ == 0)
          firstWrong = "device pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       testing::PrintToString(std::array{got.red, got.green, got.blue}) + " instead of " +
                       testing::PrintToString(std::array{want.red, want.green, want.blue});
      }
    return wrong == 0;
  };
  EXPECT_TRUE(Eventually(compare, 5s)) << wrong << " device pixels wrong; the first: " << firstWrong;
}

INSTANTIATE_TEST_SUITE_P(Ratios, LoupeAtScaleTest, testing::Values("2", "1.5"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return "Ratio" + name;
                         });

}  // namespace tintscope::test
