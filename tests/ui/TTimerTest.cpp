// The timer component's rules, on its own.

#include <QTest>

#include <gtest/gtest.h>

#include "TTimer.h"

namespace tintscope {
namespace {

class TTimerTest : public testing::Test {
 protected:
  TTimerTest() : timer(nullptr) { timer.SetOnTimer([this](QObject*) { ++ticks; }); }
  TTimer timer;
  int ticks = 0;
};

TEST_F(TTimerTest, TicksOnlyWhenEnabledWithAnIntervalAndAHandler) {
  timer.SetInterval(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));

  timer.SetInterval(0);  // stops the ticks, stays enabled
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(timer.Ticking());
  timer.SetInterval(5);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Ticking());
  const int before = ticks;
  QTest::qWait(50);
  EXPECT_EQ(ticks, before);

  TTimer bare(nullptr);  // no handler
  bare.SetInterval(5);
  EXPECT_FALSE(bare.Ticking());
}

TEST_F(TTimerTest, AssigningTheCurrentValueDoesNothingEvenWhenStartsAreRefused) {
  timer.SetInterval(300);
  timer.RefuseStartsForTesting(true);
  EXPECT_NO_THROW(timer.SetInterval(300));
  EXPECT_NO_THROW(timer.SetEnabled(true));
  EXPECT_TRUE(timer.Ticking());
}

TEST_F(TTimerTest, ARefusedStartRaisesAfterTheValueIsRecorded) {
  timer.RefuseStartsForTesting(true);
  try {
    timer.SetInterval(20);
    FAIL() << "no error";
  } catch (const ETimerError& error) {
    EXPECT_STREQ(error.what(), "Not enough timers available");
  }
  EXPECT_EQ(timer.Interval(), 20u);
  EXPECT_FALSE(timer.Ticking());
  timer.RefuseStartsForTesting(false);
  timer.SetInterval(30);
  EXPECT_TRUE(timer.Ticking());
}

TEST_F(TTimerTest, IntervalsBeyondThePlatformsLongestRunAtTheLongest) {
  for (const std::uint32_t interval : {0x80000000u, 0xFFFFFFFFu}) {
    timer.SetInterval(interval);
    EXPECT_EQ(timer.Interval(), interval);
    EXPECT_TRUE(timer.Ticking());
    EXPECT_GT(timer.RemainingTime(), 2'000'000'000);
  }
}

}  // namespace
}  // namespace tintscope
