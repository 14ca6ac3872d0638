// WCAG 2.x contrast with WCAG's worked values and its levels' edges, APCA against the values
// its authors publish (the same as apca-w3 gives), and how both are shown.

#include "Contrast.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

constexpr Rgb8 Grey(std::uint8_t v) { return {v, v, v}; }
constexpr Rgb8 White = Grey(255), Black = Grey(0);

TEST(ContrastRatioTest, GivesWcagsWorkedValues) {
  struct Case {
    Rgb8 first, second;
    double ratio;
    const char* text;
  };
  const Case cases[] = {
      {Black, White, 21, "21.00:1"},
      {White, Black, 21, "21.00:1"},
      {White, White, 1, "1.00:1"},
      {Grey(0x77), White, 4.478089, "4.48:1"},  // the grey WCAG's understanding of 1.4.3 names: just fails AA
      {Grey(0x76), White, 4.542225, "4.54:1"},  // the lightest grey that passes AA on white
      {Grey(0x59), White, 7.004729, "7.00:1"},  // the lightest that passes AAA
      {Grey(0x95), White, 2.995346, "2.99:1"},  // rounds to 3.00, which it does not reach
      {Grey(0x94), White, 3.033470, "3.03:1"},
  };
  for (const Case& c : cases) {
    const double ratio = ContrastRatio(c.first, c.second);
    EXPECT_NEAR(ratio, c.ratio, 1e-6) << c.text;
    EXPECT_EQ(ContrastRatioText(ratio), c.text);
  }
}

TEST(ContrastRatioTest, NeverShowsAFailingRatioAtItsLevel) {
  struct Case {
    double ratio;
    const char* text;
  };
  const Case cases[] = {
      {2.9951, "2.99:1"}, {3.0, "3.00:1"},    {4.4949, "4.49:1"}, {4.4996, "4.49:1"}, {4.5, "4.50:1"},
      {4.5049, "4.50:1"}, {6.9999, "6.99:1"}, {7.0, "7.00:1"},    {4.4751, "4.48:1"}, {1.004, "1.00:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ContrastRatioText(c.ratio), c.text) << c.ratio;
}

TEST(WcagLevelsTest, MeetsEachLevelFromItsRatioOn) {
  struct Case {
    double ratio;
    WcagLevels levels;  // AA normal, AA large, AAA normal, AAA large, non-text
  };
  const Case cases[] = {
      {1, {false, false, false, false, false}},    {2.999, {false, false, false, false, false}},
      {3, {false, true, false, false, true}},      {4.499, {false, true, false, false, true}},
      {4.5, {true, true, false, true, true}},      {6.999, {true, true, false, true, true}},
      {7, {true, true, true, true, true}},         {21, {true, true, true, true, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(WcagLevelsOf(c.ratio), c.levels) << c.ratio;
}

TEST(ApcaContrastTest, GivesThePublishedValuesEachWayRound) {
  struct Case {
    Rgb8 text, background;
    double lc;
    const char* shown;
  };
  const Case cases[] = {
      {Grey(0x88), White, 63.056469930209424, "Lc 63.1"},
      {White, Grey(0x88), -68.54146436644962, "Lc -68.5"},
      {Black, Grey(0xAA), 58.146262578561334, "Lc 58.1"},
      {Grey(0xAA), Black, -56.24113336839742, "Lc -56.2"},
      {{0x11, 0x22, 0x33}, {0xDD, 0xEE, 0xFF}, 91.66830811481631, "Lc 91.7"},
      {{0xDD, 0xEE, 0xFF}, {0x11, 0x22, 0x33}, -93.06770049484275, "Lc -93.1"},
      {{0x11, 0x22, 0x33}, {0x22, 0x33, 0x44}, 0, "Lc 0.0"},  // below the clip
      {Grey(0x80), Grey(0x80), 0, "Lc 0.0"},
  };
  for (const Case& c : cases) {
    const double lc = ApcaContrast(c.text, c.background);
    EXPECT_NEAR(lc, c.lc, 1e-9) << c.shown;
    EXPECT_EQ(ApcaText(lc), c.shown);
  }
}

TEST(ContrastAgainstTest, MeasuresTheSampleBothWaysRound) {
  const ContrastReport report = ContrastAgainst(Grey(0x88), White);
  EXPECT_NEAR(report.Ratio, 3.544886, 1e-6);
  EXPECT_EQ(report.Levels, (WcagLevels{false, true, false, false, true}));
  EXPECT_NEAR(report.SampleOnReference, 63.056469930209424, 1e-9);
  EXPECT_NEAR(report.ReferenceOnSample, -68.54146436644962, 1e-9);
}

}  // namespace
}  // namespace tintscope
