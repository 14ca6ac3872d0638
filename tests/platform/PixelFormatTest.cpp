/*
 * Feeds raw pixel bytes through PixelValue and then PixelToColor, and compares the result with a
 * colour that holds red in its lowest byte, green above it and blue above that. Each table row is
 * a case of its own, and its name becomes part of the test's name.
 */
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tintscope {
namespace {

// In order: bits a pixel takes in memory, whether its most significant byte comes first, and the
// red, green and blue masks.
constexpr PixelFormat Depth24{32, false, 0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr PixelFormat Depth16{16, false, 0xF800, 0x07E0, 0x001F};
constexpr PixelFormat Depth30{32, false, 0x3FF00000, 0x000FFC00, 0x000003FF};
constexpr PixelFormat Depth24Msb{32, true, 0x00FF0000, 0x0000FF00, 0x000000FF};
constexpr PixelFormat Packed24{24, false, 0x00FF0000, 0x0000FF00, 0x000000FF};

struct ConversionCase {
  const char* name;
  PixelFormat format;
  // As they lie in memory; a 16-bit pixel takes the first two and Packed24 three, and the rest
  // must not reach the result.
  std::array<std::uint8_t, 4> bytes;
  TColor expected;
};

class PixelConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(PixelConversionTest, GivesBgrOrder) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(PixelToColor(c.format, PixelValue(c.format, c.bytes.data())), c.expected);
}

// halfRed16 reads as 0x8000, so red is 16 of 31 and widens to 16 << 3 | 16 >> 2 = 0x84. mid30
// reads as 0x201FFC04: red 0x201, green 0x3FF and blue 0x004 drop their low two bits to give 0x80,
// 0xFF and 0x01.
INSTANTIATE_TEST_SUITE_P(
    Depths, PixelConversionTest,
    testing::Values(ConversionCase{"red24", Depth24, {0x00, 0x00, 0xFF, 0x00}, 0x000000FF},
                    ConversionCase{"rgb24", Depth24, {0x03, 0x02, 0x01, 0x00}, 0x00030201},
                    ConversionCase{"paddingIgnored24", Depth24, {0x03, 0x02, 0x01, 0xEE}, 0x00030201},
                    ConversionCase{"msbFirst24", Depth24Msb, {0x00, 0x01, 0x02, 0x03}, 0x00030201},
                    ConversionCase{"packed24", Packed24, {0x03, 0x02, 0x01, 0x99}, 0x00030201},
                    // 5-6-5: full scale must stay 255, not 248 or 252.
                    ConversionCase{"white16", Depth16, {0xFF, 0xFF, 0, 0}, 0x00FFFFFF},
                    ConversionCase{"red16", Depth16, {0x00, 0xF8, 0, 0}, 0x000000FF},
                    ConversionCase{"green16", Depth16, {0xE0, 0x07, 0, 0}, 0x0000FF00},
                    ConversionCase{"blue16", Depth16, {0x1F, 0x00, 0, 0}, 0x00FF0000},
                    ConversionCase{"halfRed16", Depth16, {0x00, 0x80, 0, 0}, 0x00000084},
                    // 10 bits a channel: the top 8 are kept.
                    ConversionCase{"white30", Depth30, {0xFF, 0xFF, 0xFF, 0x3F}, 0x00FFFFFF},
                    ConversionCase{"red30", Depth30, {0x00, 0x00, 0xF0, 0x3F}, 0x000000FF},
                    ConversionCase{"mid30", Depth30, {0x04, 0xFC, 0x1F, 0x20}, 0x0001FF80}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tintscope
