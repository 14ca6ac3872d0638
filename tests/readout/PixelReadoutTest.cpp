#include "PixelReadout.h"

#include <gtest/gtest.h>

#include "StandardColorNames.h"

namespace tintscope {
namespace {

struct ReadoutCase {
  TColor color;
  TPoint position;
  TPixelReadout expected;
};

void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << "color " << c.color << " at " << c.position.X << "," << c.position.Y; }

class BuildReadoutTest : public testing::TestWithParam<ReadoutCase> {};

TEST_P(BuildReadoutTest, ShowsComponentsPositionAndColorText) {
  const ReadoutCase& c = GetParam();
  EXPECT_EQ(BuildReadout(ScreenSample{c.position, c.color}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildReadoutTest,
    testing::Values(
        ReadoutCase{0x000000FF, {0, 0}, {0x000000FF, "255", "0", "0", "0", "0", "clRed"}},
        // Maroon holds red 128 (red is the lowest byte), navy blue 128.
        ReadoutCase{0x00000080, {1, 2}, {0x00000080, "128", "0", "0", "1", "2", "clMaroon"}},
        ReadoutCase{0x00800000, {1, 2}, {0x00800000, "0", "0", "128", "1", "2", "clNavy"}},
        ReadoutCase{0x00C0C0C0, {3, 4}, {0x00C0C0C0, "192", "192", "192", "3", "4", "clSilver"}},
        ReadoutCase{0x00FFFFFF, {5, 6}, {0x00FFFFFF, "255", "255", "255", "5", "6", "clWhite"}},
        ReadoutCase{0x00000000, {7, 8}, {0x00000000, "0", "0", "0", "7", "8", "clBlack"}},
        ReadoutCase{0x000080FF, {9, 10}, {0x000080FF, "255", "128", "0", "9", "10", "$000080FF"}},
        ReadoutCase{0x00030201, {11, 12}, {0x00030201, "1", "2", "3", "11", "12", "$00030201"}},
        // One step off grey is no name.
        ReadoutCase{0x007F7F7F, {13, 14}, {0x007F7F7F, "127", "127", "127", "13", "14", "$007F7F7F"}},
        ReadoutCase{0x00808081, {0, 0}, {0x00808081, "129", "128", "128", "0", "0", "$00808081"}},
        // A failed read: system colour 255, which is none, so black; the text is of the value as read.
        ReadoutCase{-1, {-1280, -5}, {-1, "0", "0", "0", "-1280", "-5", "$FFFFFFFF"}},
        ReadoutCase{0x00ABCDEF, {2147483647, -2147483647 - 1},
                    {0x00ABCDEF, "239", "205", "171", "2147483647", "-2147483648", "$00ABCDEF"}}));

TEST(ColorTextTest, NamesEveryStandardColorAndNothingNearIt) {
  for (const auto& row : StandardColorNames) {
    EXPECT_EQ(ColorText(row.Value), row.Name);
    // The same value with a top byte set is not a pixel and gets no name.
    EXPECT_EQ(ColorText(row.Value | 0x01000000).front(), '$') << row.Name;
  }
}

TEST(ColorTextTest, WritesNegativeValuesAsTwosComplement) {
  EXPECT_EQ(ColorText(-2147483647 - 1), "$80000000");
  EXPECT_EQ(ColorText(-16777201), "$FF00000F");  // a system colour, 15, is not resolved for the text
}

TEST(ResolveColorTest, LooksUpSystemColorsByLowByte) {
  EXPECT_EQ(ResolveColor(0x00123456), 0x00123456u);
  EXPECT_EQ(ResolveColor(-1), 0u);  // index 255 is no system colour
  // 0x8000000F and 0xFF00000F both name index 15, whatever the platform answers for it.
  EXPECT_EQ(ResolveColor(static_cast<TColor>(0x8000000Fu)), ResolveColor(static_cast<TColor>(0xFF00000Fu)));
}

// The copy formats: the web forms from the components shown (so a failed read, shown as 0, 0, 0,
// copies black), the "$" form from the value read, also where the readout shows a name.
TEST(FormatColorTest, WritesTheWebFormsAndTheDollarForm) {
  struct Case {
    TColor color;
    TColorFormats formats;
  };
  const Case cases[] = {
      {0x00996633, {"#336699", "rgb(51, 102, 153)", "$00996633"}},
      {0x000000FF, {"#FF0000", "rgb(255, 0, 0)", "$000000FF"}},  // clRed
      {0x00FFFFFF, {"#FFFFFF", "rgb(255, 255, 255)", "$00FFFFFF"}},
      {0x00000000, {"#000000", "rgb(0, 0, 0)", "$00000000"}},
      {0x000A0B0C, {"#0C0B0A", "rgb(12, 11, 10)", "$000A0B0C"}},
      {-1, {"#000000", "rgb(0, 0, 0)", "$FFFFFFFF"}},
  };
  for (const Case& c : cases) {
    const TColorFormats formats = FormatColor(c.color);
    EXPECT_EQ(formats.Hash, c.formats.Hash) << c.formats.Dollar;
    EXPECT_EQ(formats.RgbFunction, c.formats.RgbFunction) << c.formats.Dollar;
    EXPECT_EQ(formats.Dollar, c.formats.Dollar);
  }
}

}  // namespace
}  // namespace tintscope
