#include "KeptColors.h"

#include <gtest/gtest.h>

namespace tintscope {
namespace {

using std::chrono::seconds;

const KeptTime Start{seconds(1'700'000'000)};

ScreenSample At(std::int32_t x, std::int32_t y, TColor color) { return {{x, y}, color}; }

TEST(KeptColorsTest, KeepsNewestFirstWithPositionPixelAndTime) {
  KeptColors kept;
  const auto first = kept.Keep(At(10, 20, 0x00996633), Start);
  const auto second = kept.Keep(At(-5, 7, 0x00000000), Start + seconds(1));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->Id, second->Id);
  EXPECT_FALSE(first->OldestDropped || second->OldestDropped);
  ASSERT_EQ(kept.Colors().size(), 2U);
  EXPECT_EQ(kept.Colors()[0], (KeptColor{second->Id, At(-5, 7, 0), Rgb8{0, 0, 0}, Start + seconds(1)}));
  EXPECT_EQ(kept.Colors()[1], (KeptColor{first->Id, At(10, 20, 0x00996633), Rgb8{0x33, 0x66, 0x99}, Start}));
  EXPECT_EQ(kept.Find(first->Id), &kept.Colors()[1]);
}

// A failed read gives -1, which the readout shows as black: keeping it would keep a colour
// that was never on the screen.
TEST(KeptColorsTest, KeepsNothingForAValueThatIsNoPixel) {
  KeptColors kept;
  ASSERT_TRUE(kept.Keep(At(1, 1, 0x00FFFFFF), Start));
  for (const TColor value : {-1, static_cast<TColor>(0x80000005), static_cast<TColor>(0xFF000000)})
    EXPECT_FALSE(kept.Keep(At(2, 2, value), Start)) << value;
  EXPECT_EQ(kept.Colors().size(), 1U);
}

TEST(KeptColorsTest, PastCapacityTheOldestGoes) {
  KeptColors kept;
  for (std::size_t i = 0; i < KeptColors::Capacity; ++i) {
    const auto result = kept.Keep(At(static_cast<std::int32_t>(i), 0, static_cast<TColor>(i)), Start);
    ASSERT_TRUE(result && !result->OldestDropped) << i;
  }
  const auto full = kept.Keep(At(-1, -1, 0x123456), Start);
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->OldestDropped);
  ASSERT_EQ(kept.Colors().size(), KeptColors::Capacity);
  EXPECT_EQ(kept.Colors().front().Sample, At(-1, -1, 0x123456));
  EXPECT_EQ(kept.Colors().back().Sample, At(1, 0, 1));  // the first one kept, at 0, went
  EXPECT_GE(KeptColors::Capacity, 100U);
}

TEST(KeptColorsTest, RemovesOneByItsIdAndClearsAllWithoutReusingIds) {
  KeptColors kept;
  const std::uint64_t a = kept.Keep(At(0, 0, 0x0000FF), Start)->Id;
  const std::uint64_t b = kept.Keep(At(1, 0, 0x00FF00), Start)->Id;
  const std::uint64_t c = kept.Keep(At(2, 0, 0xFF0000), Start)->Id;
  EXPECT_TRUE(kept.Remove(b));
  EXPECT_FALSE(kept.Remove(b));
  ASSERT_EQ(kept.Colors().size(), 2U);
  EXPECT_EQ(kept.Colors()[0].Id, c);
  EXPECT_EQ(kept.Colors()[1].Id, a);
  EXPECT_EQ(kept.Find(b), nullptr);

  kept.Clear();
  EXPECT_TRUE(kept.Colors().empty());
  EXPECT_FALSE(kept.Remove(a));
  // An id the inspector still holds from before the clear must not remove a new colour.
  const std::uint64_t d = kept.Keep(At(3, 0, 0x111111), Start)->Id;
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  EXPECT_NE(d, c);
  EXPECT_FALSE(kept.Remove(c));
  EXPECT_EQ(kept.Colors().size(), 1U);
}

}  // namespace
}  // namespace tintscope
