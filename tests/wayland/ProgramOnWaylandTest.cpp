// The built program as a user meets it on a Wayland desktop: started as its own process on a real
// headless GNOME session (started by gnome-headless-session), sharing the screen through the
// portal's dialog, and judged by what its window shows on mutter's recording of the screen, while
// mutter's remote-desktop API moves the real pointer over a full-screen window of known colours.
// The cases share one session and one program and run in order.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EventPump.h"
#include "MutterRemoteDesktop.h"
#include "PaintWindow.h"
#include "RestoreTokenFile.h"
#include "WaylandDesktop.h"
#include "ScreenRecording.h"
#include "SharingDialog.h"
#include "WholeMatch.h"

namespace tintscope::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string paintWindowPath, programPath;  // from the command line

constexpr int ScreenWidth = ScreenRecording::Width, ScreenHeight = ScreenRecording::Height;

// The swatch is found by its shape: a 1-pixel black outline of 26x21 around a solid fill. The
// other places are told from its top-left corner (the window's layout, in logical pixels at scale 1).
constexpr int SwatchWidth = 26, SwatchHeight = 21;
struct Area {
  int dx, dy, width, height;  // from the swatch's corner
};
constexpr Area ColourFields{-200, 0, 187, 21};  // R, G, B (Edit1..Edit3)
constexpr Area PlaceFields{-200, 35, 226, 21};  // X, Y, Hex (Edit5..Edit7)
constexpr int CloseDx = 12, CloseDy = 92;       // the middle of the Close button
// The whole window with its title bar, with a margin: no colour patch goes there.
constexpr Area Window{-280, -80, 360, 220};
// The title bar round the window (its frame): 3 pixels on the sides, 30 high with its buttons
// of 22, 8 from the right edge and 4 apart, from the window's own top-left at (-245, -25).
constexpr Area TitleBar{-245 - 3, -25 - 30, 305 + 2 * 3, 30};
constexpr int ButtonSide = 22, ButtonsRight = 8, ButtonGap = 4, ButtonTop = 4;

TColor Bgr(std::uint32_t rgb) {
  return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::string Hex(TColor color) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color));
  return text;
}

// Corners of every swatch-shaped rectangle on the frame.
std::vector<TPoint> FindSwatches(const ScreenFrame& frame) {
  std::vector<TPoint> found;
  for (int y = 0; y + SwatchHeight <= frame.Height; ++y) {
    for (int x = 0; x + SwatchWidth <= frame.Width; ++x) {
      if (frame.At(x, y) != 0) continue;
      bool outline = true;
      for (int i = 0; i < SwatchWidth && outline; ++i)
        outline = frame.At(x + i, y) == 0 && frame.At(x + i, y + SwatchHeight - 1) == 0;
      for (int j = 0; j < SwatchHeight && outline; ++j)
        outline = frame.At(x, y + j) == 0 && frame.At(x + SwatchWidth - 1, y + j) == 0;
      if (!outline) continue;
      const TColor fill = frame.At(x + 1, y + 1);
      bool solid = fill != 0;
      for (int j = 1; j < SwatchHeight - 1 && solid; ++j)
        for (int i = 1; i < SwatchWidth - 1 && solid; ++i) solid = frame.At(x + i, y + j) == fill;
      if (solid) found.push_back({x, y});
    }
  }
  return found;
}

std::vector<TColor> Cut(const ScreenFrame& frame, TPoint swatch, Area area) {
  std::vector<TColor> pixels;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) pixels.push_back(frame.At(swatch.X + area.dx + x, swatch.Y + area.dy + y));
  return pixels;
}

// The environment of the Qt programs the tests start: the Wayland platform plugin. In sanitizer
// builds LeakSanitizer is told to pass over what that plugin and libwayland-client leave
// allocated at exit (their own, not ours), so that the program's exit and stderr stay its own.
QProcessEnvironment WaylandEnvironment() {
  static const QString suppressions = [] {
    QString path = QDir::home().filePath(QStringLiteral("lsan-wayland.supp"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write("leak:libwayland-client.so\nleak:libQt6WaylandClient.so\nleak:libqwayland\nleak:QtWaylandClient::\n");
    return path;
  }();
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("print_suppressions=0:suppressions=") + suppressions);
  return environment;
}

// What the window says on GNOME 43, once, and nothing else: the desktop offers no global
// shortcuts, for either key.
const std::string NoGlobalKeys =
    "tintscope: the keep and pause keys are off: this desktop offers no global shortcuts (no GlobalShortcuts portal: "
    "GNOME 43 has none); in tintscope's own window K keeps a colour and Pause / Start pause and resume\n";

// The program, started as a user starts it; what it writes on stderr is kept.
class Program {
 public:
  explicit Program(const QStringList& arguments = {}) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    auto environment = WaylandEnvironment();
    environment.remove(QStringLiteral("TINTSCOPE_SCREEN_SOURCE"));
    process_.setProcessEnvironment(environment);
    process_.start(QString::fromStdString(programPath), arguments);
    started_ = process_.waitForStarted(10000);
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return started_; }
  bool Running() const { return process_.state() == QProcess::Running; }
  // Waits for its end; its exit code, or nothing when it did not end or crashed.
  std::optional<int> WaitForExit(int milliseconds) {
    if (!WaitFor([&] { return !Running(); }, milliseconds)) return std::nullopt;
    if (process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_.exitCode();
  }
  std::string Said() {
    said_ += process_.readAllStandardError().toStdString();
    return said_;
  }
  std::string Output() { return process_.readAllStandardOutput().toStdString(); }
  // The files it has mapped, one line each (its /proc maps).
  std::string MappedFiles() const {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process_.processId()));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll().toStdString() : std::string();
  }

 private:
  QProcess process_;
  bool started_ = false;
  std::string said_;
};

class ProgramOnWaylandTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktop_ = new WaylandDesktop(paintWindowPath, QString::number(Background, 16), WaylandEnvironment());
  }

  static void TearDownTestSuite() {
    program_.reset();
    delete desktop_;
    desktop_ = nullptr;
  }

  void SetUp() override { ASSERT_TRUE(desktop_->Painter.Ready()) << "the painting window did not show"; }

  static void Paint(const std::string& scene) { desktop_->Painter.Paint(scene); }

  // Grabs the screen until want() holds for a frame; that frame, or nothing when the time is up.
  static std::optional<ScreenFrame> WaitForScreen(const std::function<bool(const ScreenFrame&)>& want,
                                                  int milliseconds = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
      ScreenFrame frame = desktop_->Screen.Grab();
      if (!frame.Empty() && want(frame)) return frame;
      Pump(20);
    } while (Clock::now() < end);
    return std::nullopt;
  }

  // Finds the program's swatch on screen showing rgb, wherever the compositor put the window.
  static std::optional<TPoint> FindSwatchShowing(std::uint32_t rgb, int milliseconds) {
    std::optional<TPoint> swatch;
    WaitForScreen(
        [&](const ScreenFrame& frame) {
          for (const TPoint p : FindSwatches(frame))
            if (frame.At(p.X + 1, p.Y + 1) == Bgr(rgb)) swatch = p;
          return swatch.has_value();
        },
        milliseconds);
    return swatch;
  }

  // Starts the program again, after the last one ended: with the restore token, no dialog. The
  // whole screen is painted rgb, which the last program's swatch must not have shown (so that a
  // frame of its window is not taken for the new one's): the new window may open anywhere.
  static void StartAgain(std::uint32_t rgb) {
    program_.reset();
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(rgb));
    Paint(colour);
    desktop_->Remote.MovePointer(20, ScreenHeight - 20);
    program_ = std::make_unique<Program>();
    ASSERT_TRUE(program_->Started());
    bool dialogShown = false;
    std::optional<TPoint> swatch;
    WaitForScreen([&](const ScreenFrame& frame) {
      dialogShown = dialogShown || desktop_->Dialog.Shown();
      for (const TPoint p : FindSwatches(frame))
        if (frame.At(p.X + 1, p.Y + 1) == Bgr(rgb)) swatch = p;
      return swatch.has_value();
    }, 20000);
    ASSERT_TRUE(swatch) << "the swatch never showed the colour under the pointer";
    swatch_ = *swatch;
    EXPECT_FALSE(dialogShown) << "the sharing dialog showed again";
    EXPECT_TRUE(WaitFor([&] { return program_->Said() == NoGlobalKeys; }, 5000)) << program_->Said();
  }

  static TColor SwatchFill(const ScreenFrame& frame) { return frame.At(swatch_.X + 1, swatch_.Y + 1); }

  // Moves the pointer to (x, y) and waits until the swatch shows rgb; the frame that shows it.
  static ScreenFrame ExpectSwatchAt(int x, int y, std::uint32_t rgb) {
    desktop_->Remote.MovePointer(x, y);
    TColor last = -1;
    const auto frame = WaitForScreen([&](const ScreenFrame& f) { return (last = SwatchFill(f)) == Bgr(rgb); });
    EXPECT_TRUE(frame) << "pointer at (" << x << "," << y << ") over " << std::hex << rgb
                       << ": the swatch still shows " << Hex(last);
    return frame.value_or(ScreenFrame{});
  }

  // Colour patches of 100x100 on a grid, in the first places clear of the program's window.
  struct Patch {
    int x, y;
    std::uint32_t rgb;
  };
  static std::vector<Patch> PatchesAwayFromTheWindow(const std::vector<std::uint32_t>& colours) {
    const int left = swatch_.X + Window.dx, top = swatch_.Y + Window.dy;
    std::vector<Patch> patches;
    for (int y = 40; y + 100 <= ScreenHeight && patches.size() < colours.size(); y += 140)
      for (int x = 40; x + 100 <= ScreenWidth && patches.size() < colours.size(); x += 140)
        if (x + 100 <= left || x >= left + Window.width || y + 100 <= top || y >= top + Window.height)
          patches.push_back({x, y, colours[patches.size()]});
    return patches;
  }
  static std::string Scene(const std::vector<Patch>& patches) {
    std::string scene = Hex(static_cast<TColor>(Background)).substr(4);
    for (const Patch& p : patches) {
      char item[64];
      std::snprintf(item, sizeof item, " %d,%d,100,100=%06x", p.x, p.y, p.rgb);
      scene += item;
    }
    return scene;
  }

  static constexpr std::uint32_t Background = 0x404040;
  static WaylandDesktop* desktop_;
  static std::unique_ptr<Program> program_;
  static TPoint swatch_;  // the running program's swatch corner on screen
};

WaylandDesktop* ProgramOnWaylandTest::desktop_ = nullptr;
std::unique_ptr<Program> ProgramOnWaylandTest::program_;
TPoint ProgramOnWaylandTest::swatch_;

TEST_F(ProgramOnWaylandTest, AfterSharingShowsTheColourAndPlaceUnderThePointer) {
  desktop_->Remote.MovePointer(20, ScreenHeight - 20);
  program_ = std::make_unique<Program>();
  ASSERT_TRUE(program_->Started()) << programPath;
  ASSERT_EQ(desktop_->Dialog.Share(1), "");

  // Once shared, the swatch shows the background under the pointer.
  const auto swatch = FindSwatchShowing(Background, 20000);
  ASSERT_TRUE(swatch) << "no swatch showing the background found on screen";
  swatch_ = *swatch;

  const auto patches = PatchesAwayFromTheWindow({0x123456, 0xfedcba, 0xc02010, 0x10c020, 0x2010c0, 0xffffff, 0x808000});
  ASSERT_EQ(patches.size(), 7u) << "no room on screen beside the window";
  Paint(Scene(patches));
  // (Each step changes the colour, so that the frame showing it is the one after the move.)
  for (const Patch& p : patches) ExpectSwatchAt(p.x + 50, p.y + 50, p.rgb);
  ExpectSwatchAt(patches[0].x, patches[0].y, patches[0].rgb);            // a patch's first pixel
  ExpectSwatchAt(patches[0].x + 100, patches[0].y + 100, Background);    // just past its last
  ExpectSwatchAt(patches[0].x + 99, patches[0].y + 99, patches[0].rgb);  // and its last

  // The fields, judged by what they show: the same colour and place show the same texts, and a
  // new colour or a new place changes the fields that tell it.
  const Patch a = patches[0], b = patches[1];
  const ScreenFrame atB = ExpectSwatchAt(b.x + 10, b.y + 10, b.rgb);
  const ScreenFrame atA = ExpectSwatchAt(a.x + 10, a.y + 10, a.rgb);
  ExpectSwatchAt(b.x + 10, b.y + 10, b.rgb);
  const ScreenFrame elsewhereInA = ExpectSwatchAt(a.x + 60, a.y + 70, a.rgb);
  ExpectSwatchAt(b.x + 10, b.y + 10, b.rgb);
  const ScreenFrame backAtA = ExpectSwatchAt(a.x + 10, a.y + 10, a.rgb);
  EXPECT_NE(Cut(atA, swatch_, ColourFields), Cut(atB, swatch_, ColourFields)) << "R, G, B did not change";
  EXPECT_NE(Cut(atA, swatch_, PlaceFields), Cut(atB, swatch_, PlaceFields)) << "X, Y, Hex did not change";
  EXPECT_EQ(Cut(atA, swatch_, ColourFields), Cut(elsewhereInA, swatch_, ColourFields)) << "the same colour, other R, G, B";
  EXPECT_NE(Cut(atA, swatch_, PlaceFields), Cut(elsewhereInA, swatch_, PlaceFields)) << "X, Y did not change";
  EXPECT_EQ(Cut(atA, swatch_, ColourFields), Cut(backAtA, swatch_, ColourFields));
  EXPECT_EQ(Cut(atA, swatch_, PlaceFields), Cut(backAtA, swatch_, PlaceFields));

  // Waiting for the portal's answer is no error to report.
  EXPECT_TRUE(WaitFor([&] { return program_->Said() == NoGlobalKeys; }, 5000)) << program_->Said();
}

TEST_F(ProgramOnWaylandTest, FollowsAColourChangeUnderAStillPointer) {
  ASSERT_TRUE(program_ && program_->Running());
  auto patches = PatchesAwayFromTheWindow({0x11aa33});
  ASSERT_EQ(patches.size(), 1u);
  Paint(Scene(patches));
  ExpectSwatchAt(patches[0].x + 50, patches[0].y + 50, patches[0].rgb);
  for (const std::uint32_t rgb : {0xc04080u, 0x0a0b0cu, 0xf0f0f0u}) {
    patches[0].rgb = rgb;
    Paint(Scene(patches));
    TColor last = -1;
    EXPECT_TRUE(WaitForScreen([&](const ScreenFrame& f) { return (last = SwatchFill(f)) == Bgr(rgb); }))
        << std::hex << rgb << ": the swatch still shows " << Hex(last);
  }
}

// Qt's title bar is there, and the window is drawn in shared memory without the graphics
// driver, which would cost the program some 50 MiB for nothing it draws.
TEST_F(ProgramOnWaylandTest, HasItsTitleBarWithoutTheGraphicsDriver) {
  ASSERT_TRUE(program_ && program_->Running());
  const std::string maps = program_->MappedFiles();
  ASSERT_NE(maps, "");
  EXPECT_NE(maps.find("/wayland-decoration-client/"), std::string::npos) << "no title bar loaded";
  for (const char* driver : {"libEGL_mesa", "_dri.so", "libgallium", "libLLVM", "libgbm"})
    EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded";
}

TEST_F(ProgramOnWaylandTest, StartsAgainWithNoDialog) {
  ASSERT_TRUE(program_ && program_->Running());
  desktop_->Remote.Click(swatch_.X + CloseDx, swatch_.Y + CloseDy);
  EXPECT_EQ(program_->WaitForExit(5000), std::optional<int>(0)) << "Close did not end the program";
  EXPECT_EQ(program_->Said(), NoGlobalKeys);
  StartAgain(0x5a6b7c);
}

// The desktop's own close (GNOME's Alt+F4, which the compositor asks the window for) ends the
// program as its Close button does.
TEST_F(ProgramOnWaylandTest, TheDesktopsCloseEndsTheProgram) {
  ASSERT_TRUE(program_ && program_->Running());
  const int swatchX = swatch_.X + SwatchWidth / 2, swatchY = swatch_.Y + SwatchHeight / 2;
  desktop_->Remote.Click(swatchX, swatchY);  // the window has the keyboard
  constexpr std::uint32_t AltL = 0xffe9, F4 = 0xffc1;  // X keysyms
  desktop_->Remote.PressKeys({AltL, F4});
  EXPECT_EQ(program_->WaitForExit(5000), std::optional<int>(0)) << "Alt+F4 did not end the program";
  EXPECT_EQ(program_->Said(), NoGlobalKeys);
  StartAgain(0x7c5a6b);
}

// The title bar around the fixed-size window offers close and minimise, and no maximise; its
// close ends the program as the window's Close button does.
TEST_F(ProgramOnWaylandTest, TheTitleBarOffersCloseAndMinimiseOnlyAndItsCloseEndsTheProgram) {
  ASSERT_TRUE(program_ && program_->Running());
  const int barLeft = swatch_.X + TitleBar.dx, barTop = swatch_.Y + TitleBar.dy, middle = barTop + TitleBar.height / 2;
  const auto buttonLeft = [&](int fromRight) {
    return barLeft + TitleBar.width - ButtonsRight - ButtonSide - fromRight * (ButtonSide + ButtonGap);
  };
  const auto frame = WaitForScreen([](const ScreenFrame&) { return true; });
  ASSERT_TRUE(frame);
  const TColor background = frame->At(buttonLeft(3), middle);
  const auto inked = [&](int fromRight) {
    int pixels = 0;
    for (int y = barTop + ButtonTop; y < barTop + ButtonTop + ButtonSide; ++y)
      for (int x = buttonLeft(fromRight); x < buttonLeft(fromRight) + ButtonSide; ++x)
        pixels += frame->At(x, y) != background;
    return pixels;
  };
  EXPECT_GT(inked(0), 10) << "no close button";
  EXPECT_GT(inked(1), 10) << "no minimise button";
  EXPECT_EQ(inked(2), 0) << "a third button (maximise) is drawn";

  const int closeX = buttonLeft(0) + ButtonSide / 2;
  desktop_->Remote.Click(closeX, middle);
  EXPECT_EQ(program_->WaitForExit(5000), std::optional<int>(0)) << "the title bar's close did not end the program";
  EXPECT_EQ(program_->Said(), NoGlobalKeys);
}

// --print through the portal: the first time after the user's consent in the sharing dialog,
// then with the restore token and no dialog; one line each time, and no window.
TEST_F(ProgramOnWaylandTest, PrintReadsThroughThePortalAfterConsentAndThenWithNoDialog) {
  program_.reset();
  const auto print = [](const char* what, const std::function<void()>& whileRunning) {
    SCOPED_TRACE(what);
    Program program({QStringLiteral("--print")});
    EXPECT_TRUE(program.Started());
    whileRunning();
    EXPECT_TRUE(WaitFor([&] { return !program.Running(); }, 20000)) << "--print did not end";
    EXPECT_EQ(program.WaitForExit(0), std::optional<int>(0)) << program.Said();
    EXPECT_EQ(program.Said(), "");
    return program.Output();
  };

  // Consent moves the pointer to the dialog's Share button: the whole screen shows one colour.
  Paint("336699");
  ASSERT_TRUE(WaitForScreen([](const ScreenFrame& f) { return f.At(ScreenWidth / 2, ScreenHeight / 2) == Bgr(0x336699); }));
  std::remove(RestoreTokenPath().c_str());
  const std::string consented = print("after consent", [] { EXPECT_EQ(desktop_->Dialog.Share(1), ""); });
  EXPECT_TRUE(WholeMatch(consented, R"(51 102 153 [0-9]+ [0-9]+ \$00996633\n)")) << consented;

  Paint("404040 600,300,100,100=c02010");
  ASSERT_TRUE(WaitForScreen([](const ScreenFrame& f) { return f.At(640, 320) == Bgr(0xc02010); }));
  desktop_->Remote.MovePointer(640, 320);
  bool dialogShown = false;
  EXPECT_EQ(print("with the token", [&] { WaitFor([&] { return dialogShown = desktop_->Dialog.Shown(); }, 1000); }),
            "192 32 16 640 320 $001020C0\n");
  EXPECT_FALSE(dialogShown) << "the sharing dialog showed again";
}

}  // namespace
}  // namespace tintscope::test

// The portal and the processes talk through Qt's event loop, so the cases run inside an
// application object. The arguments (after GoogleTest's own flags): the painting window program
// and the program under test.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PAINT_WINDOW_PROGRAM TINTSCOPE_PROGRAM\n", argv[0]);
    return 2;
  }
  tintscope::test::paintWindowPath = argv[1];
  tintscope::test::programPath = argv[2];
  return RUN_ALL_TESTS();
}
