// The conversion from a display's profile to sRGB, against transicc (Little CMS's own
// calculator, unbounded, without the optimised tables), and what becomes of profiles that are
// sRGB already or that cannot be used.

#include "IccProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "TestProfiles.h"

namespace tintscope {
namespace {

using test::Bytes;

struct Display {
  const char* Name;
  Bytes (*Make)();
  const char* Description;
};

class WideGamutTest : public testing::TestWithParam<Display> {};

// Every 8-bit value within one step of transicc's, out of gamut exactly where transicc leaves
// 0..255 by more than half a step, and the unclamped values within a hundredth of a step
// inside 0..255 and on the same side outside (below 0 transicc extends the curve's straight
// toe; the conversion mirrors the curve, as CSS does).
TEST_P(WideGamutTest, ConvertsAsTransiccDoes) {
  const Bytes icc = GetParam().Make();
  const ProfileReading reading = ReadIccProfile(icc);
  ASSERT_EQ(reading.Problem, "");
  EXPECT_EQ(reading.Description, GetParam().Description);
  ASSERT_FALSE(reading.Conversion->IsIdentity());

  std::vector<std::vector<int>> display;
  for (int r = 0; r < 256; r += 51)
    for (int g = 0; g < 256; g += 51)
      for (int b = 0; b < 256; b += 51) display.push_back({r, g, b});
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) display.push_back({int(random() % 256), int(random() % 256), int(random() % 256)});
  const auto oracle = test::TransiccToSrgb(test::WriteProfileFile(icc, std::string(GetParam().Name) + ".icc"), display);
  ASSERT_TRUE(oracle) << "transicc failed";

  int outOfGamut = 0;
  for (std::size_t i = 0; i < display.size(); ++i) {
    const Rgb8 in{std::uint8_t(display[i][0]), std::uint8_t(display[i][1]), std::uint8_t(display[i][2])};
    const SrgbValue ours = reading.Conversion->ToSrgb(in);
    const double unclamped[] = {ours.R * 255, ours.G * 255, ours.B * 255};
    const int clamped[] = {ours.Color.R, ours.Color.G, ours.Color.B};
    bool outside = false;
    for (int c = 0; c < 3; ++c) {
      const double theirs = (*oracle)[i][static_cast<std::size_t>(c)];
      SCOPED_TRACE(testing::Message() << "display " << display[i][0] << " " << display[i][1] << " " << display[i][2]
                                      << ", component " << c);
      if (theirs < -0.01) {
        EXPECT_LT(unclamped[c], 0);
      } else {
        EXPECT_NEAR(unclamped[c], theirs, 0.01);
      }
      EXPECT_NEAR(clamped[c], std::fmin(255, std::fmax(0, theirs)), 1.0);
      outside = outside || theirs < -0.5 || theirs > 255.5;
    }
    EXPECT_EQ(ours.OutOfGamut, outside) << display[i][0] << " " << display[i][1] << " " << display[i][2];
    outOfGamut += ours.OutOfGamut ? 1 : 0;
  }
  // A wide-gamut display holds colours sRGB cannot show: the table must meet some.
  EXPECT_GT(outOfGamut, 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, WideGamutTest,
                         testing::Values(Display{"DisplayP3", test::DisplayP3Profile, "Display P3 (test)"},
                                         Display{"ProPhoto", test::ProPhotoProfile, "ProPhoto gamma 1.8 (test)"},
                                         Display{"Tabulated", test::TabulatedProfile, "Adobe RGB tabulated (test)"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(IccProfileTest, ManyValuesAtOnceAreEachAsOne) {
  const ProfileReading reading = ReadIccProfile(test::DisplayP3Profile());
  std::vector<Rgb8> display;
  display.reserve(700);
  for (int i = 0; i < 700; ++i) display.push_back({std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(255 - i)});
  std::vector<SrgbValue> out(display.size());
  reading.Conversion->ToSrgb(display, out);
  for (std::size_t i = 0; i < display.size(); ++i) EXPECT_EQ(out[i], reading.Conversion->ToSrgb(display[i])) << i;
}

// sRGB however encoded is no conversion at all: the values pass unchanged.
TEST(IccProfileTest, SrgbProfilesAreTheIdentity) {
  struct Case {
    const char* Name;
    Bytes Icc;
  };
  const Case cases[] = {{"none", {}}, {"Little CMS's sRGB", test::SrgbProfile()}, {"tabulated sRGB", test::TabulatedSrgbProfile()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ProfileReading reading = ReadIccProfile(c.Icc);
    EXPECT_EQ(reading.Problem, "");
    ASSERT_TRUE(reading.Conversion->IsIdentity());
    EXPECT_EQ(reading.Conversion->ToSrgb({12, 200, 255}), (SrgbValue{{12, 200, 255}, false, 12 / 255.0, 200 / 255.0, 1.0}));
    EXPECT_EQ(ToSrgbPixel(*reading.Conversion, 0x00FFC80C), 0x00FFC80C);
  }
}

// What cannot be used is said, as a clause, and taken as sRGB.
TEST(IccProfileTest, ProfilesThatCannotBeUsedAreSaidAndTakenAsSrgb) {
  const Bytes p3 = test::DisplayP3Profile();
  Bytes scrambled = p3;
  for (std::size_t i = 128; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5A;
  struct Case {
    const char* Name;
    Bytes Icc;
    const char* Said;
  };
  const Case cases[] = {
      {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'}, "not an ICC profile"},
      {"the header alone", Bytes(p3.begin(), p3.begin() + 128), "not an ICC profile"},
      {"cut short", Bytes(p3.begin(), p3.begin() + static_cast<long>(p3.size() / 2)), ""},
      {"scrambled tags", scrambled, ""},
      {"Lab", test::LabProfile(), "a profile of Lab values, not a display's RGB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const ProfileReading reading = ReadIccProfile(c.Icc);
    EXPECT_NE(reading.Problem, "");
    EXPECT_EQ(reading.Problem.rfind(c.Said, 0), 0u) << reading.Problem;
    EXPECT_EQ(reading.Problem.find('\n'), std::string::npos);
    ASSERT_TRUE(reading.Conversion);
    EXPECT_TRUE(reading.Conversion->IsIdentity());
  }
}

TEST(IccProfileTest, APixelThatCannotBeReadStaysSo) {
  const ProfileReading reading = ReadIccProfile(test::DisplayP3Profile());
  EXPECT_EQ(ToSrgbPixel(*reading.Conversion, -1), -1);
  // Pure P3 red is beyond sRGB's red: clamped there.
  const SrgbValue red = reading.Conversion->ToSrgb({255, 0, 0});
  EXPECT_TRUE(red.OutOfGamut);
  EXPECT_EQ(red.Color, (Rgb8{255, 0, 0}));
  EXPECT_GT(red.R, 1.0);
  EXPECT_LT(red.G, 0.0);
  EXPECT_EQ(ToSrgbPixel(*reading.Conversion, 0x000000FF), 0x000000FF);
}

}  // namespace
}  // namespace tintscope
