// --srgb on the command line: the built program on a private X server whose screen carries a
// colour profile on its root window, as colord and dispwin set it; the painted numbers are
// the display's, the lines written their sRGB values (against transicc).

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "ErrorFile.h"
#include "ProgramProcess.h"
#include "ScreenSuite.h"
#include "TestProfiles.h"

namespace tintscope::test {
namespace {

using namespace std::chrono_literals;

class SrgbOptionTest : public ScreenSuite {
 protected:
  static void SetUpTestSuite() {
    ScreenSuite::SetUpTestSuite();
    setenv("TINTSCOPE_SCREEN_SOURCE", "x11", 1);
  }
  void TearDown() override { SetRootProfile(server_->DisplayName(), "_ICC_PROFILE", {}); }

  // The one line --print writes with these options, and the exit code; stderr in errors_.
  std::pair<std::string, int> Print(const std::vector<std::string>& options) {
    ProgramProcess program(TINTSCOPE_PROGRAM, errors_.Path(), options, true);
    std::string output;
    while (const auto line = program.ReadLine(5s)) output += *line;
    const std::optional<int> status = program.WaitForExit(5s);
    return {output, status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1};
  }

  ErrorFile errors_;
};

// R G B and the colour text change to the sRGB value, X and Y stay; without --srgb the line is
// the display's numbers, as before.
TEST_F(SrgbOptionTest, PrintWritesTheSrgbValueOfThePixel) {
  const Bytes p3 = DisplayP3Profile();
  ASSERT_TRUE(SetRootProfile(server_->DisplayName(), "_ICC_PROFILE", p3));
  const auto oracle = TransiccToSrgb(WriteProfileFile(p3, "p3.icc"), {{200, 120, 40}});
  ASSERT_TRUE(oracle);
  int expected[3];
  for (int c = 0; c < 3; ++c) expected[c] = static_cast<int>(std::lround(std::fmin(255, std::fmax(0, (*oracle)[0][c]))));

  screen_->Fill(300, 200, 21, 21, 200, 120, 40);
  screen_->MovePointer(310, 210);
  EXPECT_EQ(Print({"--print"}), std::pair(std::string("200 120 40 310 210 $002878C8\n"), 0));

  const auto [line, status] = Print({"--print", "--srgb"});
  EXPECT_EQ(status, 0) << errors_.Text();
  std::istringstream words(line);
  int r = -1, g = -1, b = -1, x = -1, y = -1;
  std::string text;
  words >> r >> g >> b >> x >> y >> text;
  EXPECT_NEAR(r, expected[0], 1) << line;
  EXPECT_NEAR(g, expected[1], 1) << line;
  EXPECT_NEAR(b, expected[2], 1) << line;
  EXPECT_EQ(x, 310);
  EXPECT_EQ(y, 210);
  char hex[16];
  std::snprintf(hex, sizeof hex, "$00%02X%02X%02X", b, g, r);
  EXPECT_EQ(text, hex);
  EXPECT_NE(line, "200 120 40 310 210 $002878C8\n");

  // JSON: the same value, its hex too.
  const auto [json, jsonStatus] = Print({"--print", "--json", "--srgb"});
  EXPECT_EQ(jsonStatus, 0);
  char rgb[8];
  std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", r, g, b);
  EXPECT_NE(json.find(std::string("\"hex\":\"") + rgb + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"x\":310"), std::string::npos) << json;
  EXPECT_EQ(errors_.Text(), "");
}

TEST_F(SrgbOptionTest, WithoutAProfileTheValuesStay) {
  screen_->Fill(300, 200, 21, 21, 200, 120, 40);
  screen_->MovePointer(310, 210);
  EXPECT_EQ(Print({"--print", "--srgb"}), std::pair(std::string("200 120 40 310 210 $002878C8\n"), 0));
  EXPECT_EQ(errors_.Text(), "");
}

// A profile that cannot be used is said in one line, and the values are the display's.
TEST_F(SrgbOptionTest, ABrokenProfileIsSaidAndTakenAsSrgb) {
  ASSERT_TRUE(SetRootProfile(server_->DisplayName(), "_ICC_PROFILE", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'I', 'C', 'C'}));
  screen_->Fill(300, 200, 21, 21, 200, 120, 40);
  screen_->MovePointer(310, 210);
  EXPECT_EQ(Print({"--print", "--srgb"}), std::pair(std::string("200 120 40 310 210 $002878C8\n"), 0));
  const std::string said = errors_.Text();
  EXPECT_EQ(said.rfind("tintscope: the colour profile for screen (from root window _ICC_PROFILE) cannot be used: not an ICC "
                       "profile",
                       0),
            0u)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find("; its values are taken as sRGB.\n"), std::string::npos) << said;
}

TEST_F(SrgbOptionTest, SrgbIsForTheLines) {
  EXPECT_EQ(Print({"--srgb"}), std::pair(std::string(), 2));
  EXPECT_EQ(errors_.Text(), "tintscope: --srgb needs --print or --watch; try --help\n");
}

}  // namespace
}  // namespace tintscope::test
