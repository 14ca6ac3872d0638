// The Windows screen source, cross-built with mingw-w64, under Wine on a private Xvfb: the
// Linux side paints the root window and moves the real pointer, the Windows side reads them
// back with the Win32 calls (see Win32ScreenProbe.cpp). Wine reads (0, 0) and FFFFFFFF and
// still exits 0 when it has no display, so every check is on the values read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestProfiles.h"
#include "WineSession.h"
#include "XScreen.h"
#include "XvfbServer.h"

namespace tintscope::test {
namespace {

std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

class Win32UnderWineTest : public testing::Test {
 protected:
  static constexpr int Width = 320;
  static constexpr int Height = 200;

  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>(Width, Height, 24);
    screen_ = std::make_unique<XScreen>(server_->DisplayName());
    wine_ = std::make_unique<WineSession>(server_->DisplayName());
    probe_ = wine_->Start({TINTSCOPE_WIN32_SCREEN_PROBE});
    // The first start sets up the prefix and shows a window while it does: wait for it to go
    // before painting anything, or the screen under it is lost.
    probe_->Ask("resolve 0");
  }

  static void TearDownTestSuite() {
    if (probe_) {
      EXPECT_EQ(probe_->Close(), 0) << "the probe's exit code";
    }
    probe_.reset();
    wine_.reset();  // before the display goes away
    screen_.reset();
    server_.reset();
  }

  void SetUp() override { ASSERT_NE(probe_, nullptr) << "the suite did not set up"; }

  static std::string Ask(const std::string& command) {
    std::string answer = probe_->Ask(command);
    std::cout << "  " << command << " -> " << answer << "\n";
    return answer;
  }

  static inline std::unique_ptr<XvfbServer> server_;
  static inline std::unique_ptr<XScreen> screen_;
  static inline std::unique_ptr<WineSession> wine_;
  static inline std::unique_ptr<WineProgram> probe_;
};

TEST_F(Win32UnderWineTest, ReadsPaintedColoursUnderThePointerExactly) {
  struct Spot {
    int x, y;
    std::uint8_t r, g, b;
  };
  const Spot spots[] = {{0, 0, 255, 0, 0},          {Width - 1, Height - 1, 0, 0, 255}, {Width - 1, 0, 0, 255, 0},
                        {0, Height - 1, 1, 2, 3},   {100, 50, 255, 255, 255},           {101, 50, 0, 0, 0},
                        {160, 100, 0x80, 0x40, 0x20}, {161, 100, 0x12, 0x34, 0x56}};
  for (const Spot& s : spots) screen_->Fill(s.x, s.y, 1, 1, s.r, s.g, s.b);
  for (const Spot& s : spots) {
    screen_->MovePointer(s.x, s.y);
    const std::uint32_t bgr = s.r | (s.g << 8) | (s.b << 16);
    EXPECT_EQ(Ask("read"), std::to_string(s.x) + " " + std::to_string(s.y) + " " + Hex(bgr));
  }
}

TEST_F(Win32UnderWineTest, ReadsOffTheScreenAsFFFFFFFF) {
  screen_->Fill(5, 5, 1, 1, 0, 128, 0);
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {Width, 0}, {0, Height}, {Width, Height}, {-1280, 5},
                             {40000, 5}, {5, -2147483647 - 1}})
    EXPECT_EQ(Ask("pixel " + std::to_string(x) + " " + std::to_string(y)), "FFFFFFFF") << x << "," << y;
  EXPECT_EQ(Ask("pixel 5 5"), "00008000");
}

// One rectangle over the bottom-right corner: what lies on the screen reads as painted, exactly
// as the pixel read gives it; what lies off it reads FFFFFFFF, not the black BitBlt copies there.
TEST_F(Win32UnderWineTest, ReadsARectangleAcrossTheScreensEdgeInOneCopy) {
  const auto colourAt = [](int x, int y) {
    return std::uint32_t{static_cast<std::uint8_t>(x * 37)} | std::uint32_t{static_cast<std::uint8_t>(y * 53)} << 8 |
           std::uint32_t{static_cast<std::uint8_t>((x + y) * 11)} << 16;
  };
  for (int y = Height - 4; y < Height; ++y)
    for (int x = Width - 5; x < Width; ++x) {
      const std::uint32_t c = colourAt(x, y);
      screen_->Fill(x, y, 1, 1, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
  const int left = Width - 5, top = Height - 4, side = 8;
  std::string expected;
  for (int y = top; y < top + side; ++y)
    for (int x = left; x < left + side; ++x)
      expected += (expected.empty() ? "" : " ") + (x < Width && y < Height ? Hex(colourAt(x, y)) : "FFFFFFFF");
  EXPECT_EQ(Ask("region " + std::to_string(left) + " " + std::to_string(top) + " 8 8"), expected);
  EXPECT_EQ(Ask("pixel " + std::to_string(Width - 1) + " " + std::to_string(Height - 1)), Hex(colourAt(Width - 1, Height - 1)));

  // Wholly off the screen, and at the far ends of the coordinates.
  EXPECT_EQ(Ask("region -20 -20 2 2"), "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF");
  EXPECT_EQ(Ask("region 2147483647 5 1 1"), "FFFFFFFF");
}

// Every read makes a memory context and a bitmap. Wine's table holds 65536 GDI handles: reads
// that left both behind would use it up before 33,000 reads, and the later ones read nothing.
TEST_F(Win32UnderWineTest, DeletesWhatEachRectangleReadMakes) {
  screen_->Fill(3, 4, 1, 1, 0x44, 0x55, 0x66);
  EXPECT_EQ(probe_->Ask("region 3 4 1 1 34000", std::chrono::seconds(200)), "00665544");
}

TEST_F(Win32UnderWineTest, ResolvesMinusOneToBlackThroughTheSystemColours) {
  EXPECT_EQ(Ask("resolve -1"), "00000000");  // GetSysColor(255): no such system colour
}

// A context that is not given back stays taken, and after some twenty thousand reads Wine
// hands out no more: every read would then find none.
TEST_F(Win32UnderWineTest, GivesEveryContextBack) {
  screen_->Fill(7, 9, 1, 1, 0x11, 0x22, 0x33);
  EXPECT_EQ(probe_->Ask("pixel 7 9 25000", std::chrono::seconds(200)), "00332211");
}

// The profile Windows associates with the monitor: Wine's sRGB one by default, then one
// installed and associated as Windows' colour management does it, through which the painted
// numbers read as transicc's sRGB values. (Wine keeps one list of monitor profiles for all
// monitors, and gives its first whatever the monitor.)
TEST_F(Win32UnderWineTest, ReadsThroughTheProfileAssociatedWithTheMonitor) {
  const auto field = [](const std::string& answer, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) start = answer.find('|', start) + 1;
    return answer.substr(start, answer.find('|', start) - start);
  };
  std::string answer = Ask("profile 10 10");
  EXPECT_EQ(field(answer, 0), "\\\\.\\DISPLAY1");
  EXPECT_TRUE(std::regex_search(field(answer, 1), std::regex(R"(^Windows: .*\\srgb color space profile\.icm$)", std::regex::icase)))
      << answer;
  EXPECT_EQ(field(answer, 3), "srgb");
  EXPECT_EQ(field(answer, 4), "");

  struct Spot {
    int x;
    std::uint8_t r, g, b;
  };
  const Spot spots[] = {{20, 255, 0, 0}, {21, 0, 255, 0}, {22, 40, 90, 250}, {23, 128, 128, 128}, {24, 200, 150, 30}};
  for (const Spot& s : spots) screen_->Fill(s.x, 10, 1, 1, s.r, s.g, s.b);
  std::vector<std::vector<int>> display;
  for (const Spot& s : spots) display.push_back({s.r, s.g, s.b});
  const Bytes icc = ProPhotoProfile();
  const std::string file = WriteProfileFile(icc, "tintscope-prophoto.icc");
  const auto oracle = TransiccToSrgb(file, display);
  ASSERT_TRUE(oracle);

  ASSERT_EQ(Ask("associate " + WineSession::WindowsPath(file)), "ok");
  answer = Ask("profile 10 10");
  EXPECT_TRUE(std::regex_search(field(answer, 1), std::regex(R"(^Windows: .*\\tintscope-prophoto\.icc$)"))) << answer;
  EXPECT_EQ(field(answer, 2), "ProPhoto gamma 1.8 (test)");
  EXPECT_EQ(field(answer, 3), "converts");
  for (std::size_t i = 0; i < std::size(spots); ++i) {
    const std::uint32_t bgr = std::stoul(Ask("srgb " + std::to_string(spots[i].x) + " 10"), nullptr, 16);
    const int read[] = {int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)};
    for (std::size_t c = 0; c < 3; ++c)
      EXPECT_NEAR(read[c], std::fmin(255, std::fmax(0, (*oracle)[i][c])), 1.0) << "spot " << i << ", component " << c;
  }

  ASSERT_EQ(Ask("disassociate " + WineSession::WindowsPath(file)), "ok");
  EXPECT_EQ(field(Ask("profile 10 10"), 3), "srgb");
  EXPECT_EQ(Ask("srgb 22 10"), Hex(40 | 90 << 8 | 250 << 16));
}

// The window's timer on Windows (TickTimer.h) ticks at every interval to the millisecond, those
// under the 10 ms a system timer rounds up to included; a tick already posted when the timer
// stops never runs; the longest intervals start too.
TEST_F(Win32UnderWineTest, TheTickTimerTicksAtEveryIntervalAndNotOnceStopped) {
  for (const int interval : {1, 2, 5, 10, 25}) {
    std::istringstream answer(Ask("ticks " + std::to_string(interval) + " " + std::to_string(std::max(400, 40 * interval))));
    long ticks = 0, medianMicroseconds = 0;
    answer >> ticks >> medianMicroseconds;
    EXPECT_GE(ticks, 20) << interval << " ms";
    EXPECT_NEAR(medianMicroseconds, interval * 1000, 600) << interval << " ms";
  }
  EXPECT_EQ(Ask("stop 2 5"), "5");
  EXPECT_EQ(Ask("stop 10 1"), "1");
  EXPECT_EQ(Ask("start 100000"), "started");
  EXPECT_EQ(Ask("start 2147483647"), "started");
}

TEST_F(Win32UnderWineTest, ReadoutTestsPassUnderWine) {
  const WineSession::Result result = wine_->Run({TINTSCOPE_WINDOWS_READOUT_TESTS});
  std::smatch passed;
  const bool summary = std::regex_search(result.output, passed, std::regex(R"(\[  PASSED  \] (\d+) tests?\.)"));
  ASSERT_TRUE(summary) << result.output;
  std::cout << "  readout tests under Wine: " << passed[1] << " passed\n";
  EXPECT_GT(std::stoi(passed[1]), 0);
  EXPECT_EQ(result.output.find("[  FAILED  ]"), std::string::npos) << result.output;
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace
}  // namespace tintscope::test
