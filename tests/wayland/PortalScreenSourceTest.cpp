// The portal source on a real headless GNOME session (mutter, PipeWire, the desktop portals),
// started by gnome-headless-session: a full-screen window of ours paints known colours, mutter's
// remote-desktop API moves the real pointer and answers the screen-sharing dialog (found on
// mutter's own recording of the screen), and every check goes through ReadScreenPixel as the
// window's timer does.
// The cases share one session and run in order: the first one meets the dialog, the later ones
// reuse the token it left.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EventPump.h"
#include "FakeScreenCastPortal.h"
#include "FallbackScreenSource.h"
#include "MutterMonitorCast.h"
#include "MutterRemoteDesktop.h"
#include "PaintWindow.h"
#include "PipeWireCapture.h"
#include "WaylandDesktop.h"
#include "PlatformScreenSource.h"
#include "PortalScreenSource.h"
#include "ReadScreenPixel.h"
#include "RestoreTokenFile.h"
#include "ScreenRecording.h"
#include "SharingDialog.h"
#include "SilentVideoStream.h"
#include "X11ScreenSource.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope {
namespace {

using Clock = std::chrono::steady_clock;
using test::FakeScreenCastPortal;
using test::MutterMonitorCast;
using test::MutterRemoteDesktop;
using test::Pump;
using test::ScreenRecording;
using test::SharingDialog;
using test::WaitFor;
using test::WaylandDesktop;

std::string paintWindowPath;  // from the command line

constexpr int Width = 1280, Height = 720;

// Ticks every 10 ms, as the window does, until want() holds for a sample or the time is up.
// Returns the last sample read (none when every tick found no context).
std::optional<ScreenSample> ReadUntil(ScreenSource& source, const std::function<bool(const ScreenSample&)>& want,
                                      int seconds = 15) {
  std::optional<ScreenSample> last;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    try {
      last = ReadScreenPixel(source);
      if (want(*last)) break;
    } catch (const ScreenReadError&) {
    }
    Pump(10);
  }
  return last;
}

TColor Bgr(std::uint32_t rgb) {
  return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

std::string Describe(const std::optional<ScreenSample>& sample) {
  if (!sample) return "no readout at all";
  char text[64];
  std::snprintf(text, sizeof text, "(%d,%d) 0x%08X", sample->Position.X, sample->Position.Y,
                static_cast<unsigned>(sample->Color));
  return text;
}

// What was said, line by line.
std::vector<std::string> Lines(const std::string& said) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < said.size();) {
    const std::size_t end = said.find('\n', at);
    lines.push_back(said.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? said.size() : end + 1;
  }
  return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PortalScreenSourceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    desktop_ = new WaylandDesktop(paintWindowPath, QStringLiteral("404040"), environment);
  }

  static void TearDownTestSuite() {
    delete desktop_;
    desktop_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(desktop_->Painter.Ready()) << "the painting window did not show";
  }

  static void Paint(const std::string& scene) { desktop_->Painter.Paint(scene); }

  // Paints a scene and waits until the screen shows it at (x, y): a dialog that the test before
  // closed may still be fading out over it.
  static bool PaintAndSee(const std::string& scene, int x, int y, std::uint32_t rgb) {
    Paint(scene);
    const bool shown = WaitFor([&] { return desktop_->Screen.Pixel(x, y) == Bgr(rgb); }, 10000);
    EXPECT_TRUE(shown) << "at (" << x << "," << y << ") the screen shows 0x" << std::hex
                       << desktop_->Screen.Pixel(x, y) << ", not the painted 0x" << Bgr(rgb);
    return shown;
  }

  static std::unique_ptr<PortalScreenSource> StartSource() {
    PortalScreenSource::Options options;
    options.CheckCursorModes = true;
    return std::make_unique<PortalScreenSource>(std::move(options));
  }

  // Answers the sharing dialog (Share with that many monitors, or Cancel with none); true
  // once the source has the answer.
  static bool AnswerDialog(PortalScreenSource& source, int monitorsToShare) {
    const std::string trouble = monitorsToShare > 0 ? desktop_->Dialog.Share(monitorsToShare) : desktop_->Dialog.Cancel();
    EXPECT_EQ(trouble, "");
    const auto wanted =
        monitorsToShare > 0 ? PortalScreenSource::State::Streaming : PortalScreenSource::State::Failed;
    return WaitFor([&] { return source.CurrentState() == wanted; }, 10000);
  }

  ScreenSample ExpectReadout(ScreenSource& source, int x, int y, TColor color) {
    desktop_->Remote.MovePointer(x, y);
    const auto sample = ReadUntil(source, [&](const ScreenSample& s) {
      return s.Position == TPoint{x, y} && s.Color == color;
    });
    EXPECT_TRUE(sample && sample->Position == (TPoint{x, y}) && sample->Color == color)
        << "at (" << x << "," << y << ") wanted 0x" << std::hex << color << ", last read " << Describe(sample)
        << "; the screen shows 0x" << desktop_->Screen.Pixel(x, y);
    return sample.value_or(ScreenSample{});
  }

  static WaylandDesktop* desktop_;
  static std::unique_ptr<PortalScreenSource> source_;
};

WaylandDesktop* PortalScreenSourceTest::desktop_ = nullptr;
std::unique_ptr<PortalScreenSource> PortalScreenSourceTest::source_;

TEST_F(PortalScreenSourceTest, WaitsForConsentThenReadsColoursUnderThePointer) {
  unlink(RestoreTokenPath().c_str());
  // Distinct channel values catch a swapped byte order; the corners are single pixels.
  Paint("203040 0,0,1,1=ff0000 1279,0,1,1=00ff00 0,719,1,1=0000ff 1279,719,1,1=ffffff "
        "100,100,200,100=123456 600,300,80,80=fedcba 1,0,1,1=808000");
  source_ = StartSource();

  // Until the user has answered there is no context: the readout waits.
  EXPECT_THROW(ReadScreenPixel(*source_), ScreenReadError);
  ASSERT_TRUE(AnswerDialog(*source_, 1)) << "the source did not start streaming after Share";

  struct Spot {
    int x, y;
    std::uint32_t rgb;
  };
  const Spot spots[] = {{150, 150, 0x123456}, {640, 340, 0xfedcba}, {0, 0, 0xff0000},        {1279, 0, 0x00ff00},
                        {0, 719, 0x0000ff},   {1279, 719, 0xffffff}, {1, 0, 0x808000},         {299, 199, 0x123456},
                        {300, 200, 0x203040}, {900, 500, 0x203040}};
  for (const Spot& s : spots) ExpectReadout(*source_, s.x, s.y, Bgr(s.rgb));

  // Points off the monitor read as unreadable, and the context is still given back.
  const DesktopContext context = source_->GetDesktopContext();
  ASSERT_NE(context, 0u);
  for (const TPoint p : {TPoint{-1, 0}, TPoint{0, -1}, TPoint{Width, 0}, TPoint{0, Height}, TPoint{-100000, 5}})
    EXPECT_EQ(source_->GetPixel(context, p.X, p.Y), -1) << p.X << "," << p.Y;
  source_->ReleaseDesktopContext(context);
}

TEST_F(PortalScreenSourceTest, FollowsAColourChangeUnderAStillPointer) {
  ASSERT_TRUE(source_ && source_->CurrentState() == PortalScreenSource::State::Streaming);
  Paint("202020 400,250,100,100=11aa33");
  ExpectReadout(*source_, 450, 300, Bgr(0x11aa33));
  for (const std::uint32_t rgb : {0xc04080u, 0x000000u, 0x0a0b0cu}) {
    char scene[64];
    std::snprintf(scene, sizeof scene, "202020 400,250,100,100=%06x", rgb);
    Paint(scene);
    const auto sample = ReadUntil(*source_, [&](const ScreenSample& s) { return s.Color == Bgr(rgb); });
    ASSERT_TRUE(sample && sample->Color == Bgr(rgb)) << std::hex << rgb << ": last read " << Describe(sample);
    EXPECT_EQ(sample->Position, (TPoint{450, 300}));
  }
}

// The square around the pointer from the same held frame as the pixel: across the monitor's
// bottom-right corner, what lies on it reads as painted and as the pixel read gives it, the
// rest unreadable.
TEST_F(PortalScreenSourceTest, ReadsTheSquareAroundThePointerFromTheHeldFrame) {
  ASSERT_TRUE(source_ && source_->CurrentState() == PortalScreenSource::State::Streaming);
  Paint("303030 1270,710,10,10=112233 1279,719,1,1=ffffff 1278,719,1,1=a0b0c0 1279,718,1,1=0a0b0c");
  const TPoint centre{1277, 717};
  ExpectReadout(*source_, centre.X, centre.Y, Bgr(0x112233));
  ScreenRegion region;
  ASSERT_NO_THROW(ReadScreenPixel(*source_, &region));
  EXPECT_EQ(region.Centre, centre);
  const auto painted = [](int x, int y) -> TColor {
    if (x >= Width || y >= Height) return -1;
    if (x == 1279 && y == 719) return Bgr(0xffffff);
    if (x == 1278 && y == 719) return Bgr(0xa0b0c0);
    if (x == 1279 && y == 718) return Bgr(0x0a0b0c);
    return x >= 1270 && y >= 710 ? Bgr(0x112233) : Bgr(0x303030);
  };
  for (int row = 0; row < ScreenRegion::Side; ++row)
    for (int column = 0; column < ScreenRegion::Side; ++column) {
      const int x = centre.X - ScreenRegion::Radius + column, y = centre.Y - ScreenRegion::Radius + row;
      EXPECT_EQ(region.Pixels.at(static_cast<std::size_t>(row * ScreenRegion::Side + column)), painted(x, y))
          << "at " << x << "," << y;
    }

  // Within one context the square and the pixel read the same frame and so agree exactly.
  const DesktopContext context = source_->GetDesktopContext();
  ASSERT_NE(context, 0u);
  std::vector<TColor> square(static_cast<std::size_t>(ScreenRegion::Side) * ScreenRegion::Side);
  source_->GetPixels(context, centre.X - ScreenRegion::Radius, centre.Y - ScreenRegion::Radius, ScreenRegion::Side,
                     ScreenRegion::Side, square);
  for (int row = 0; row < ScreenRegion::Side; ++row)
    for (int column = 0; column < ScreenRegion::Side; ++column) {
      const int x = centre.X - ScreenRegion::Radius + column, y = centre.Y - ScreenRegion::Radius + row;
      EXPECT_EQ(square[static_cast<std::size_t>(row * ScreenRegion::Side + column)], source_->GetPixel(context, x, y))
          << "at " << x << "," << y;
    }
  source_->ReleaseDesktopContext(context);
}

TEST_F(PortalScreenSourceTest, KeepsItsRestoreTokenPrivate) {
  const std::string path = RestoreTokenPath();
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(LoadRestoreToken(path).empty());
}

TEST_F(PortalScreenSourceTest, RestartsWithTheTokenAndNoDialog) {
  source_.reset();  // closes the first session, as quitting the program does
  Pump(500);

  Paint("303030 700,100,10,10=5a6b7c");
  source_ = StartSource();
  desktop_->Remote.MovePointer(705, 105);
  // No click: with the token the portal shares at once.
  const auto sample = ReadUntil(*source_, [](const ScreenSample& s) { return s.Color == Bgr(0x5a6b7c); }, 20);
  ASSERT_TRUE(sample && sample->Color == Bgr(0x5a6b7c)) << "last read " << Describe(sample);
  EXPECT_EQ(sample->Position, (TPoint{705, 105}));
  EXPECT_FALSE(desktop_->Dialog.Shown());
  EXPECT_FALSE(LoadRestoreToken(RestoreTokenPath()).empty()) << "the token the portal gave back is kept";
}

TEST_F(PortalScreenSourceTest, ThePlatformChoiceOnThisSessionIsThePortal) {
  source_.reset();
  Pump(500);
  unsetenv("TINTSCOPE_SCREEN_SOURCE");
  Paint("303030 10,600,20,20=c0ffee");
  std::unique_ptr<ScreenSource> chosen = CreatePlatformScreenSource();
  const auto* withFallback = dynamic_cast<FallbackScreenSource*>(chosen.get());
  ASSERT_NE(withFallback, nullptr);
  ASSERT_NE(dynamic_cast<PortalScreenSource*>(&withFallback->First()), nullptr);
  desktop_->Remote.MovePointer(15, 610);
  const auto sample = ReadUntil(*chosen, [](const ScreenSample& s) { return s.Color == Bgr(0xc0ffee); }, 20);
  EXPECT_TRUE(sample && sample->Color == Bgr(0xc0ffee) && sample->Position == (TPoint{15, 610}))
      << "last read " << Describe(sample);
  chosen.reset();

  setenv("TINTSCOPE_SCREEN_SOURCE", "x11", 1);
  chosen = CreatePlatformScreenSource();
  EXPECT_NE(dynamic_cast<X11ScreenSource*>(chosen.get()), nullptr);
  unsetenv("TINTSCOPE_SCREEN_SOURCE");
}

TEST_F(PortalScreenSourceTest, RefusalSaysWhyAndTheReadoutWaits) {
  Pump(500);
  unlink(RestoreTokenPath().c_str());
  testing::internal::CaptureStderr();
  auto source = StartSource();
  const bool refused = AnswerDialog(*source, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(refused) << "Cancel did not end the request";
  EXPECT_NE(said.find("refused"), std::string::npos) << said;
  EXPECT_NE(said.find("choose Share"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_THROW(ReadScreenPixel(*source), ScreenReadError);
    Pump(10);
  }
}

TEST_F(PortalScreenSourceTest, RefusalFallsBackToX11WhenAllowed) {
  // What the program does on its own: X11 takes over, here a private X server standing in
  // for XWayland.
  test::XvfbServer xserver(320, 200, 24);
  test::XScreen xscreen(xserver.DisplayName());
  xscreen.Fill(0, 0, 320, 200, 0x12, 0x34, 0x56);
  xscreen.MovePointer(30, 40);

  Pump(500);
  unlink(RestoreTokenPath().c_str());
  const std::string& display = xserver.DisplayName();
  testing::internal::CaptureStderr();
  FallbackScreenSource source(
      [](FallbackScreenSource::FailureCall failed) {
        PortalScreenSource::Options options;
        options.OnFailure = std::move(failed);
        return std::make_unique<PortalScreenSource>(std::move(options));
      },
      [display] { return std::make_unique<X11ScreenSource>(display.c_str()); });
  EXPECT_EQ(desktop_->Dialog.Cancel(), "");
  const bool answered = WaitFor([&] { return source.FellBack(); }, 10000);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(answered) << "Cancel did not lead to the fallback";
  EXPECT_NE(said.find("refused"), std::string::npos) << said;
  EXPECT_NE(said.find("X11"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

  const ScreenSample sample = ReadScreenPixel(source);
  EXPECT_EQ(sample.Position, (TPoint{30, 40}));
  EXPECT_EQ(sample.Color, Bgr(0x123456));
}

// Runs on a session with two monitors, 1280x720 and 640x480 to its right (see tests/CMakeLists.txt).
class PortalTwoMonitorsTest : public PortalScreenSourceTest {};

TEST_F(PortalTwoMonitorsTest, PlacesEachMonitorsStreamWhereTheMonitorIs) {
  unlink(RestoreTokenPath().c_str());
  Paint("203040 1279,719,1,1=00ff00");  // the window fills the first monitor
  desktop_->Remote.MovePointer(640, 360);  // the dialog opens where the user is: here
  auto source = StartSource();
  ASSERT_TRUE(AnswerDialog(*source, 2)) << "the source did not start streaming after Share";
  ASSERT_EQ(source->CurrentState(), PortalScreenSource::State::Streaming);

  ExpectReadout(*source, 100, 100, Bgr(0x203040));
  ExpectReadout(*source, 1279, 719, Bgr(0x00ff00));
  // On the second monitor only the compositor's background shows: the position must follow and
  // the colour must be read there, not from the first monitor nor as unreadable.
  for (const TPoint p : {TPoint{1280, 0}, TPoint{1380, 100}, TPoint{1919, 479}}) {
    desktop_->Remote.MovePointer(p.X, p.Y);
    // (Its first frame may come a little after the first cursor position it reports.)
    const auto sample = ReadUntil(*source, [&](const ScreenSample& s) { return s.Position == p && s.Color != -1; });
    ASSERT_TRUE(sample && sample->Position == p) << p.X << "," << p.Y << ": last read " << Describe(sample);
    EXPECT_NE(sample->Color, -1) << p.X << "," << p.Y;
    EXPECT_NE(sample->Color, Bgr(0x203040)) << p.X << "," << p.Y;
  }
  // Below the smaller monitor lies no stream at all.
  const DesktopContext context = source->GetDesktopContext();
  ASSERT_NE(context, 0u);
  for (const TPoint p : {TPoint{1280, 480}, TPoint{1500, 600}, TPoint{1920, 0}})
    EXPECT_EQ(source->GetPixel(context, p.X, p.Y), -1) << p.X << "," << p.Y;
  source->ReleaseDesktopContext(context);
}


// A stand-in portal on a private bus, for what the desktop will not do on demand; the stream it
// hands out is a real one of mutter's, with the cursor as metadata.
class FakePortalTest : public PortalScreenSourceTest {
 protected:
  std::unique_ptr<PortalScreenSource> StartOn(FakeScreenCastPortal& fake,
                                              std::chrono::milliseconds pictureWait = std::chrono::seconds(10),
                                              FallbackScreenSource::FailureCall onFailure = {}) {
    tokenPath_ = QDir::home().filePath(QStringLiteral("fake-portal-token")).toStdString();
    unlink(tokenPath_.c_str());
    PortalScreenSource::Options options;
    options.BusAddress = fake.Address();
    options.TokenPath = tokenPath_;
    options.PictureWait = pictureWait;
    options.OnFailure = std::move(onFailure);
    return std::make_unique<PortalScreenSource>(std::move(options));
  }

  // As the program reads on Wayland: through the portal, and X11 (a private server) once that fails.
  std::unique_ptr<FallbackScreenSource> StartWithFallbackOn(FakeScreenCastPortal& fake) {
    xserver_ = std::make_unique<test::XvfbServer>(320, 200, 24);
    const std::string display = xserver_->DisplayName();
    return std::make_unique<FallbackScreenSource>(
        [&](FallbackScreenSource::FailureCall failed) { return StartOn(fake, std::chrono::seconds(10), std::move(failed)); },
        [display] { return std::make_unique<X11ScreenSource>(display.c_str()); });
  }

  std::string tokenPath_;
  std::unique_ptr<test::XvfbServer> xserver_;
};

// Runs on one 2560x1440 monitor scaled by 2 (see tests/CMakeLists.txt): the desktop counts
// 1280x720 pixels there, each two by two of the screen's own. mutter's recording of that
// monitor is handed out as GNOME's portal hands it out, with the monitor's size on the desktop.
class PortalScaledMonitorTest : public FakePortalTest {};

TEST_F(PortalScaledMonitorTest, ReadsTheScreenPixelThePointerIsOn) {
  // The four screen pixels of the desktop's pixel (400,200), each in a colour of its own; the
  // screen recording reads the first of them there. The cast starts once the screen shows them:
  // a cast that mutter 43 starts while the window is still fading in (it has just been mapped)
  // can be left with a picture of it half faded, as nothing on the screen changes after that.
  ASSERT_TRUE(PaintAndSee("203040 800,400,1,1=ff0000 801,400,1,1=00ff00 800,401,1,1=0000ff 801,401,1,1=ffffff", 400,
                          200, 0xff0000));
  MutterMonitorCast cast(QDBusConnection::sessionBus());
  FakeScreenCastPortal fake({cast.Node(), 1280, 720});
  auto source = StartOn(fake);
  ASSERT_TRUE(WaitFor([&] { return source->CurrentState() == PortalScreenSource::State::Streaming; }, 10000));

  // The pointer goes onto each of those screen pixels in turn, and round them (mutter's remote
  // desktop places it in its recording's pixels, which are the screen's). The position stays
  // the desktop's, as every program there counts it.
  struct Spot {
    int x, y;
    std::uint32_t rgb;
  };
  const Spot spots[] = {{800, 400, 0xff0000}, {801, 400, 0x00ff00}, {800, 401, 0x0000ff},
                        {801, 401, 0xffffff}, {802, 402, 0x203040}, {799, 399, 0x203040}};
  for (const Spot& s : spots) {
    desktop_->Remote.MovePointer(s.x, s.y);
    const TPoint at{s.x / 2, s.y / 2};
    const auto sample = ReadUntil(*source, [&](const ScreenSample& r) { return r.Position == at && r.Color == Bgr(s.rgb); });
    EXPECT_TRUE(sample && sample->Position == at && sample->Color == Bgr(s.rgb))
        << "pointer on the screen's (" << s.x << "," << s.y << "): wanted 0x" << std::hex << Bgr(s.rgb)
        << ", last read " << Describe(sample);
  }
}

TEST_F(FakePortalTest, AStreamWithoutItsSizeIsReadAtTheFramesOwnSize) {
  MutterMonitorCast cast(QDBusConnection::sessionBus());
  FakeScreenCastPortal fake({cast.Node(), 0, 0});
  ASSERT_TRUE(PaintAndSee("203040 0,0,1,1=ff0000 1279,719,1,1=ffffff 600,300,80,80=fedcba", 640, 340, 0xfedcba));
  auto source = StartOn(fake);
  ASSERT_TRUE(WaitFor([&] { return source->CurrentState() == PortalScreenSource::State::Streaming; }, 10000));
  ExpectReadout(*source, 640, 340, Bgr(0xfedcba));
  ExpectReadout(*source, 0, 0, Bgr(0xff0000));
  ExpectReadout(*source, 1279, 719, Bgr(0xffffff));
  ExpectReadout(*source, 100, 600, Bgr(0x203040));
}

TEST_F(FakePortalTest, ARefusalAfterTheTokenSaysSoAndFallsBack) {
  MutterMonitorCast cast(QDBusConnection::sessionBus());
  FakeScreenCastPortal::Script script{cast.Node(), Width, Height};
  script.RefuseFromSession = 2;
  FakeScreenCastPortal fake(script);
  auto source = StartWithFallbackOn(fake);
  const auto& portal = dynamic_cast<const PortalScreenSource&>(source->First());
  ASSERT_TRUE(WaitFor([&] { return portal.CurrentState() == PortalScreenSource::State::Streaming; }, 10000));

  testing::internal::CaptureStderr();
  fake.CloseNewestSession();
  const bool fellBack = WaitFor([&] { return source->FellBack(); }, 10000);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(fellBack) << said;
  const auto lines = Lines(said);
  ASSERT_EQ(lines.size(), 2u) << said;
  EXPECT_TRUE(Has(lines[0], "stopped sharing") && Has(lines[0], "again")) << lines[0];
  EXPECT_TRUE(Has(lines[1], "refused") && Has(lines[1], "X11")) << lines[1];
  // The new session offered the token the first one left.
  EXPECT_EQ(fake.TokensOffered(), (QStringList{QString(), QStringLiteral("fake-token-1")}));
  EXPECT_EQ(fake.Sessions(), 2);
  EXPECT_EQ(ReadScreenPixel(*source).Color, 0);  // the fallback's black screen
}

TEST_F(FakePortalTest, ASessionClosedAtOnceIsTriedOnceMoreThenGivenUp) {
  FakeScreenCastPortal::Script script;
  script.CloseAtOnce = true;
  FakeScreenCastPortal fake(script);
  testing::internal::CaptureStderr();
  auto source = StartOn(fake);
  const bool failed = WaitFor([&] { return source->CurrentState() == PortalScreenSource::State::Failed; }, 10000);
  Pump(500);  // and no further try comes
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(failed) << said;
  EXPECT_EQ(fake.Sessions(), 2);
  const auto lines = Lines(said);
  ASSERT_EQ(lines.size(), 2u) << said;
  EXPECT_TRUE(Has(lines[0], "again")) << lines[0];
  EXPECT_TRUE(Has(lines[1], "stopped")) << lines[1];
  EXPECT_THROW(ReadScreenPixel(*source), ScreenReadError);
}

// The desktop agrees and links a stream that never carries a picture: the wait is said once,
// and the readout goes on waiting for the picture rather than showing anything.
TEST_F(FakePortalTest, AStreamThatSendsNoPictureIsSaidOnceWhileTheReadoutWaits) {
  test::SilentVideoStream silent(Width, Height);
  FakeScreenCastPortal fake({silent.Node(), Width, Height});
  testing::internal::CaptureStderr();
  auto source = StartOn(fake, std::chrono::seconds(1));
  const bool streaming = WaitFor([&] { return source->CurrentState() == PortalScreenSource::State::Streaming; }, 10000);
  const bool linked = WaitFor([&] { return silent.Streaming(); }, 10000);
  Pump(2500);  // past the wait, and past a second one
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(streaming && linked) << said;
  const auto lines = Lines(said);
  ASSERT_EQ(lines.size(), 1u) << said;
  EXPECT_TRUE(Has(lines[0], "no picture") && Has(lines[0], "waits")) << lines[0];
  EXPECT_EQ(source->Readiness(), SourceReadiness::Starting);
  EXPECT_THROW(ReadScreenPixel(*source), ScreenReadError);
  EXPECT_EQ(fake.Sessions(), 1);
}

// A stream whose first picture never came: the capture asks for one again, and reads it. (The
// stand-in stream sends its picture only when it starts again; the desktop's own first picture
// of a monitor is lost now and then under load, and a still monitor sends no other.)
TEST(PipeWireCaptureTest, AsksAgainForAFirstPictureThatNeverCame) {
  constexpr std::uint32_t rgb = 0x336699;
  test::SilentVideoStream stream(64, 48, rgb);
  PipeWireCapture capture(-1, {{stream.Node(), TPoint{100, 50}, 64, 48}});
  TColor seen = -1;
  const bool read = WaitFor(
      [&] {
        if (!capture.Lock()) return false;
        seen = capture.PixelAt(163, 97);  // the stream's last pixel, placed at (100, 50)
        capture.Unlock();
        return seen != -1;
      },
      15000);
  ASSERT_TRUE(read) << "no picture after " << stream.Starts() << " start(s)";
  EXPECT_EQ(seen, Bgr(rgb));
  EXPECT_GE(stream.Starts(), 2);
}

// The probe that tells when PipeWire is back: a daemon that is starting already listens but
// does not answer yet, and that is no answer.
TEST(PipeWireProbeTest, AnswersOnlyWhereADaemonAnswersARoundTrip) {
  const std::string folder = QDir::tempPath().toStdString() + "/tintscope-probe-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string listening = folder + "/listening";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", listening.c_str());
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(server, 4), 0);

  const struct {
    const char* what;
    std::string remote;  // PIPEWIRE_REMOTE; empty: the session's daemon
    bool answers;
  } cases[] = {
      {"nothing at the socket", folder + "/none", false},
      {"a socket that listens but never answers", listening, false},
      {"the session's daemon", "", true},
  };
  const char* sessionRemote = std::getenv("PIPEWIRE_REMOTE");
  const std::string session = sessionRemote ? sessionRemote : "";
  for (const auto& c : cases) {
    const std::string& remote = c.remote.empty() ? session : c.remote;
    if (remote.empty())
      unsetenv("PIPEWIRE_REMOTE");
    else
      setenv("PIPEWIRE_REMOTE", remote.c_str(), 1);
    PipeWireProbe probe;
    const bool answered = WaitFor([&] { return probe.Answered(); }, c.answers ? 5000 : 1000);
    EXPECT_EQ(answered, c.answers) << c.what;
  }
  if (session.empty())
    unsetenv("PIPEWIRE_REMOTE");
  else
    setenv("PIPEWIRE_REMOTE", session.c_str(), 1);
  close(server);
  unlink(listening.c_str());
  rmdir(folder.c_str());
}

// How sharing ends on the real desktop: the desktop closes the session; PipeWire goes away and
// comes back. Runs on a session of its own (see tests/CMakeLists.txt): PipeWire does not come
// back as the session started it. (A new session asked for while PipeWire is away gets the
// desktop's dialog, as the token restores nothing then: the source waits for PipeWire.)
class PortalEndingTest : public PortalScreenSourceTest {
 protected:
  static void TearDownTestSuite() {
    source_.reset();
    for (auto* process : {&wireplumber_, &pipewire_}) {
      if (!*process) continue;
      (*process)->terminate();
      (*process)->waitForFinished(5000);
      process->reset();
    }
    PortalScreenSourceTest::TearDownTestSuite();
  }

  // Waits until the process is gone (a zombie counts as gone).
  static bool Gone(pid_t pid) {
    return WaitFor([pid] {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string pidText, name, state;
      return !(stat >> pidText >> name >> state) || state == "Z";
    }, 10000);
  }

  static bool PipeWireAnswers() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/pipewire-0", std::getenv("XDG_RUNTIME_DIR"));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
  }

  // Kills PipeWire and WirePlumber, without running the event loop: the source learns of it
  // once the test next waits.
  static void KillPipeWire() {
    const auto pidOf = [](std::unique_ptr<QProcess>& restarted, const char* variable) -> pid_t {
      if (restarted) return static_cast<pid_t>(restarted->processId());
      const char* text = std::getenv(variable);
      return text ? static_cast<pid_t>(std::atoi(text)) : 0;
    };
    const pid_t pipewire = pidOf(pipewire_, "GNOME_SESSION_PIPEWIRE_PID");
    const pid_t wireplumber = pidOf(wireplumber_, "GNOME_SESSION_WIREPLUMBER_PID");
    ASSERT_GT(pipewire, 0);
    ASSERT_GT(wireplumber, 0);
    kill(pipewire, SIGKILL);
    kill(wireplumber, SIGTERM);
    ASSERT_TRUE(Gone(pipewire) && Gone(wireplumber));
  }

  static void StartPipeWire() {
    for (auto* process : {&pipewire_, &wireplumber_}) {
      *process = std::make_unique<QProcess>();
      (*process)->setStandardOutputFile(QProcess::nullDevice());
      (*process)->setStandardErrorFile(QProcess::nullDevice());
      (*process)->start(process == &pipewire_ ? QStringLiteral("pipewire") : QStringLiteral("wireplumber"), {});
      ASSERT_TRUE((*process)->waitForStarted(5000));
      if (process == &pipewire_) {
        ASSERT_TRUE(test::WaitFor([] { return PipeWireAnswers(); }, 10000)) << "PipeWire did not come back";
      }
    }
  }

  // What the desktop does when sharing is stopped there: the portal backend closes every
  // session this process holds.
  static void CloseSessionsFromTheDesktop() {
    const QString backend = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString folder = QStringLiteral("/org/freedesktop/portal/desktop/session/") + sender;
    const QDBusMessage listing = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        backend, folder, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    const QString xml = listing.arguments().value(0).toString();
    static const QRegularExpression node(QStringLiteral("<node name=\"([^\"]+)\""));
    int closed = 0;
    for (auto match = node.globalMatch(xml); match.hasNext();) {
      const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
          backend, folder + QLatin1Char('/') + match.next().captured(1), QStringLiteral("org.freedesktop.impl.portal.Session"),
          QStringLiteral("Close")));
      closed += reply.type() == QDBusMessage::ReplyMessage;
    }
    ASSERT_GT(closed, 0) << "no session to close under " << folder.toStdString() << ": " << xml.toStdString();
  }

  static std::unique_ptr<QProcess> pipewire_, wireplumber_;
};

std::unique_ptr<QProcess> PortalEndingTest::pipewire_, PortalEndingTest::wireplumber_;

TEST_F(PortalEndingTest, TheDesktopClosingTheSessionIsSaidAndSharingResumesWithNoDialog) {
  unlink(RestoreTokenPath().c_str());
  Paint("203040");
  source_ = StartSource();
  ASSERT_TRUE(AnswerDialog(*source_, 1));
  ExpectReadout(*source_, 100, 100, Bgr(0x203040));

  testing::internal::CaptureStderr();
  const std::uint64_t session = source_->CurrentSession();
  CloseSessionsFromTheDesktop();
  // By the session's number: the new session may stream again within one pump of the events.
  const bool ended = WaitFor([session] { return source_->CurrentSession() != session; }, 10000);
  bool dialogShown = false;
  const bool resumed = WaitFor([&] {
    dialogShown = dialogShown || desktop_->Dialog.Shown();
    return source_->CurrentState() == PortalScreenSource::State::Streaming;
  }, 10000);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended) << "the session stayed open";
  ASSERT_TRUE(resumed) << said;
  EXPECT_FALSE(dialogShown);
  const auto lines = Lines(said);
  ASSERT_EQ(lines.size(), 1u) << said;
  EXPECT_TRUE(Has(lines[0], "again")) << lines[0];
  Paint("5a6b7c");
  ExpectReadout(*source_, 300, 200, Bgr(0x5a6b7c));
}

TEST_F(PortalEndingTest, PipeWireGoingAwayIsSaidAndSharingResumesOnceItIsBack) {
  ASSERT_TRUE(source_ && source_->CurrentState() == PortalScreenSource::State::Streaming);
  testing::internal::CaptureStderr();
  KillPipeWire();
  // Away for a moment, as when restarted by hand: the source learns of it meanwhile.
  Pump(1500);
  StartPipeWire();
  Paint("c0ffee");
  // (mutter's remote control went with PipeWire: the pointer stays where it was.)
  const auto sample = ReadUntil(*source_, [](const ScreenSample& s) { return s.Color == Bgr(0xc0ffee); }, 20);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(sample && sample->Color == Bgr(0xc0ffee)) << "last read " << Describe(sample) << "; said " << said;
  const auto lines = Lines(said);
  ASSERT_EQ(lines.size(), 1u) << said;
  EXPECT_TRUE(Has(lines[0], "PipeWire") && Has(lines[0], "again")) << lines[0];
}

}  // namespace
}  // namespace tintscope

// The portal talks through Qt's event loop, so the cases run inside an application object.
// argv[1] (after GoogleTest's own flags): the painting window program.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PAINT_WINDOW_PROGRAM\n", argv[0]);
    return 2;
  }
  tintscope::paintWindowPath = argv[1];
  return RUN_ALL_TESTS();
}
