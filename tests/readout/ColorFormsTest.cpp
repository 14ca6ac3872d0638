// The texts of the colour forms. Expected texts are colorjs.io's values rounded to each form's
// decimals (the oracle test checks thousands more); these rows pin the serialisation itself:
// the syntax, the dropped zeros, "none" for a grey, the hue at the end of the circle.

#include "ColorForms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CssNumber.h"

namespace tintscope {
namespace {

struct FormsCase {
  TColor color;
  std::vector<std::string> texts;  // in the order of ColorForms()
};

void PrintTo(const FormsCase& c, std::ostream* os) { *os << "color " << c.color; }

class ColorFormTextTest : public testing::TestWithParam<FormsCase> {};

TEST_P(ColorFormTextTest, WritesEveryForm) {
  const FormsCase& c = GetParam();
  ASSERT_EQ(c.texts.size(), ColorForms().size());
  for (std::size_t i = 0; i < c.texts.size(); ++i)
    EXPECT_EQ(ColorFormText(ColorForms()[i].Form, c.color), c.texts[i]) << ColorForms()[i].Token;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorFormTextTest,
    testing::Values(
        FormsCase{0x00996633,
                  {"#336699", "rgb(51, 102, 153)", "hsl(210 50% 40%)", "hwb(210 20% 40%)", "lab(41.52 -4.57 -33.49)",
                   "lch(41.52 33.8 262.23)", "oklab(0.49931 -0.03304 -0.09297)", "oklch(0.49931 0.09866 250.43)",
                   "hsv(210 66.7% 60%)", "device-cmyk(66.7% 33.3% 0% 40%)", "color(xyz-d65 0.11866 0.12506 0.31927)",
                   "3368601", "$00996633"}},
        // clRed: the forms are the components'; the "$" form is the value's, whatever its name.
        FormsCase{0x000000FF,
                  {"#FF0000", "rgb(255, 0, 0)", "hsl(0 100% 50%)", "hwb(0 0% 0%)", "lab(54.29 80.8 69.89)",
                   "lch(54.29 106.84 40.86)", "oklab(0.62796 0.22486 0.12585)", "oklch(0.62796 0.25768 29.23)",
                   "hsv(0 100% 100%)", "device-cmyk(0% 100% 100% 0%)", "color(xyz-d65 0.41239 0.21264 0.01933)", "16711680",
                   "$000000FF"}},
        // Just short of red again: the hue ends below 360.
        FormsCase{0x000100FF,
                  {"#FF0001", "rgb(255, 0, 1)", "hsl(359.8 100% 50%)", "hwb(359.8 0% 0%)", "lab(54.29 80.81 69.63)",
                   "lch(54.29 106.67 40.75)", "oklab(0.62798 0.22495 0.12561)", "oklch(0.62798 0.25765 29.18)",
                   "hsv(359.8 100% 100%)", "device-cmyk(0% 100% 99.6% 0%)", "color(xyz-d65 0.41245 0.21266 0.01962)",
                   "16711681", "$000100FF"}},
        // Greys: no hue, and Lab's a and b exactly 0.
        FormsCase{0x00808080,
                  {"#808080", "rgb(128, 128, 128)", "hsl(none 0% 50.2%)", "hwb(none 50.2% 49.8%)", "lab(53.59 0 0)",
                   "lch(53.59 0 none)", "oklab(0.59987 0 0)", "oklch(0.59987 0 none)", "hsv(none 0% 50.2%)",
                   "device-cmyk(0% 0% 0% 49.8%)", "color(xyz-d65 0.20517 0.21586 0.23508)", "8421504", "$00808080"}},
        FormsCase{0x00FFFFFF,
                  {"#FFFFFF", "rgb(255, 255, 255)", "hsl(none 0% 100%)", "hwb(none 100% 0%)", "lab(100 0 0)",
                   "lch(100 0 none)", "oklab(1 0 0)", "oklch(1 0 none)", "hsv(none 0% 100%)", "device-cmyk(0% 0% 0% 0%)",
                   "color(xyz-d65 0.95046 1 1.08906)", "16777215", "$00FFFFFF"}},
        // The dark end, where the transfer function and Lab are linear.
        FormsCase{0x00030201,
                  {"#010203", "rgb(1, 2, 3)", "hsl(210 50% 0.8%)", "hwb(210 0.4% 98.8%)", "lab(0.5 -0.17 -0.48)",
                   "lch(0.5 0.51 250.65)", "oklab(0.08231 -0.00393 -0.00701)", "oklch(0.08231 0.00804 240.75)",
                   "hsv(210 66.7% 1.2%)", "device-cmyk(66.7% 33.3% 0% 98.8%)", "color(xyz-d65 0.00051 0.00056 0.00094)",
                   "66051", "$00030201"}},
        // A failed read shows black, as the readout does, and its own "$" text.
        FormsCase{-1,
                  {"#000000", "rgb(0, 0, 0)", "hsl(none 0% 0%)", "hwb(none 0% 100%)", "lab(0 0 0)", "lch(0 0 none)",
                   "oklab(0 0 0)", "oklch(0 0 none)", "hsv(none 0% 0%)", "device-cmyk(0% 0% 0% 100%)",
                   "color(xyz-d65 0 0 0)", "0", "$FFFFFFFF"}}));

TEST(ColorFormsTest, ListsEveryFormOnceUnderItsOwnToken) {
  std::set<ColorForm> forms;
  std::set<std::string_view> tokens;
  for (const ColorFormInfo& info : ColorForms()) {
    EXPECT_TRUE(forms.insert(info.Form).second) << info.Token;
    EXPECT_TRUE(tokens.insert(info.Token).second) << info.Token;
    EXPECT_FALSE(info.Label.empty()) << info.Token;
    EXPECT_FALSE(info.Description.empty()) << info.Token;
  }
  EXPECT_EQ(forms.size(), static_cast<std::size_t>(ColorForm::Dollar) + 1);
}

TEST(CssNumberTest, RoundsHalfAwayFromZeroAndDropsTrailingZeros) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.5, 1, "0.5"},     {50.0, 1, "50"},       {100, 2, "100"},       {12.3456, 3, "12.346"},
      {1.25, 1, "1.3"},    {-1.25, 1, "-1.3"},    {0.05, 2, "0.05"},     {0.0004, 5, "0.0004"},
      {-0.0004, 3, "0"},   {-0.04, 1, "0"},       {0.001, 2, "0"},       {-33.494, 2, "-33.49"},
      {0.999996, 5, "1"},  {2.5, 0, "3"},         {-2.5, 0, "-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(CssNumber(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
}

TEST(CssNumberTest, KeepsEveryDecimalWhenFixed) {
  EXPECT_EQ(FixedNumber(4.5, 2), "4.50");
  EXPECT_EQ(FixedNumber(21, 2), "21.00");
  EXPECT_EQ(FixedNumber(0, 1), "0.0");
  EXPECT_EQ(FixedNumber(-68.541, 1), "-68.5");
  EXPECT_EQ(FixedNumber(0.049, 1), "0.0");
}

TEST(CssNumberTest, WritesHuesWithinOneTurn) {
  EXPECT_EQ(CssHue(std::nullopt, 1), "none");
  EXPECT_EQ(CssHue(0, 1), "0");
  EXPECT_EQ(CssHue(359.94, 1), "359.9");
  EXPECT_EQ(CssHue(359.96, 1), "0");  // rounds up to a whole turn
  EXPECT_EQ(CssHue(359.996, 2), "0");
  EXPECT_EQ(CssHue(-0.01, 1), "0");
  EXPECT_EQ(CssHue(-90, 2), "270");
}

}  // namespace
}  // namespace tintscope
