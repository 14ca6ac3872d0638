// The mean and median of the square around the pointer, on a loupe-sized square of pixels
// that is one colour outside the part under test.

#include "SampleSquare.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Srgb.h"

namespace tintscope {
namespace {

constexpr TColor Unread = -1;
constexpr TColor Outside = 0x00FFFFFF;
constexpr std::size_t LoupePixels = std::size_t{ScreenRegion::Side} * ScreenRegion::Side;

// A loupe square of Outside with the given n x n block at its centre, row by row.
ScreenRegion RegionWithCentre(std::int32_t n, const std::vector<TColor>& block) {
  ScreenRegion region;
  region.Pixels.assign(LoupePixels, Outside);
  const std::int32_t first = (ScreenRegion::Side - n) / 2;
  for (std::int32_t i = 0; i < n * n; ++i) {
    const std::int32_t row = first + i / n, column = first + i % n;
    region.Pixels[static_cast<std::size_t>(row) * ScreenRegion::Side + static_cast<std::size_t>(column)] =
        block[static_cast<std::size_t>(i)];
  }
  return region;
}

constexpr TColor Pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return PixelOf({r, g, b}); }

struct SampleCase {
  const char* name;
  std::int32_t n;
  std::vector<TColor> block;
  SquareSample expected;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleSquareTest : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleSquareTest, TakesTheCentreSquaresReadablePixels) {
  const SampleCase& c = GetParam();
  EXPECT_EQ(SampleSquare(RegionWithCentre(c.n, c.block), c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleSquareTest,
    testing::Values(
        SampleCase{"one pixel is itself", 1, {Pixel(1, 2, 3)}, {Pixel(1, 2, 3), Pixel(1, 2, 3), 1}},
        // Red: 10/9 = 1.1 -> 1, median 0; green: 41/9 = 4.6 -> 5 (not cut down to 4); blue: one
        // bright outlier moves the mean, not the median.
        SampleCase{"three: the mean rounded, the median unmoved by an outlier",
                   3,
                   {Pixel(10, 0, 0), Pixel(0, 0, 0), Pixel(0, 0, 0), Pixel(0, 9, 0), Pixel(0, 9, 0), Pixel(0, 9, 0),
                    Pixel(0, 4, 0), Pixel(0, 5, 0), Pixel(0, 5, 255)},
                   {Pixel(1, 5, 28), Pixel(0, 5, 0), 9}},
        // Each channel apart: the median colour (20, 20, 20) is none of the pixels.
        SampleCase{"channels taken apart",
                   3,
                   {Pixel(10, 20, 30), Pixel(20, 30, 10), Pixel(30, 10, 20), Pixel(10, 20, 30), Pixel(20, 30, 10),
                    Pixel(30, 10, 20), Pixel(10, 20, 30), Pixel(20, 30, 10), Pixel(30, 10, 20)},
                   {Pixel(20, 20, 20), Pixel(20, 20, 20), 9}},
        // Two left: the median is the mean of the middle two, rounded half up like the mean.
        SampleCase{"unreadable pixels left out",
                   3,
                   {Unread, Unread, Unread, Unread, Pixel(10, 0, 255), Pixel(11, 1, 0), Unread, Unread, Unread},
                   {Pixel(11, 1, 128), Pixel(11, 1, 128), 2}},
        SampleCase{"none readable", 3, std::vector<TColor>(9, Unread), {-1, -1, 0}},
        SampleCase{"the whole loupe",
                   ScreenRegion::Side,
                   std::vector<TColor>(LoupePixels, Pixel(7, 8, 9)),
                   {Pixel(7, 8, 9), Pixel(7, 8, 9), static_cast<std::int32_t>(LoupePixels)}}));

TEST(SampleSquareSizeTest, TakesOddSizesUpToTheLoupe) {
  EXPECT_TRUE(IsSampleSize(1));
  EXPECT_TRUE(IsSampleSize(MaxSampleSize));
  for (const std::int32_t n : {-1, 0, 2, 4, MaxSampleSize + 1, MaxSampleSize + 2}) {
    EXPECT_FALSE(IsSampleSize(n)) << n;
    EXPECT_THROW(SampleSquare(RegionWithCentre(1, {0}), n), std::invalid_argument) << n;
  }
}

TEST(SampleSquareSizeTest, RefusesASquareThatDoesNotFit) {
  const std::vector<TColor> five(25, 0);
  EXPECT_NO_THROW(SampleSquare(five, 5, 5));
  EXPECT_THROW(SampleSquare(five, 5, 7), std::invalid_argument);
  EXPECT_THROW(SampleSquare(std::vector<TColor>(24, 0), 5, 3), std::invalid_argument);
  EXPECT_THROW(SampleSquare(std::vector<TColor>(16, 0), 4, 1), std::invalid_argument);  // no centre pixel
  EXPECT_THROW(SampleSquare(ScreenRegion{}, 1), std::invalid_argument);  // a square never read
}

}  // namespace
}  // namespace tintscope
