// The timer component's rules, on its own.

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

#include "TTimer.h"

namespace tintscope {
namespace {

// The handler only counts, so a test sees each tick as a rise in ticks. It is installed in the
// constructor, so setting an interval is all a test needs to start the ticks.
class TTimerTest : public testing::Test {
 protected:
  TTimerTest() : timer(nullptr) { timer.SetOnTimer([this](QObject*) { ++ticks; }); }
  TTimer timer;
  int ticks = 0;
};

TEST_F(TTimerTest, TicksOnlyWhenEnabledWithAnIntervalAndAHandler) {
  timer.SetInterval(5);
  // Three ticks rather than one show that the timer repeats.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 2000));

  timer.SetInterval(0);  // stops the ticks, stays enabled
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(timer.Ticking());
  // The interval is restored first, so that the pause alone accounts for the timer not ticking.
  timer.SetInterval(5);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Ticking());
  const int before = ticks;
  // Fifty milliseconds is ten intervals of 5 ms, and qWait handles events, so a timer still
  // running would show itself here.
  QTest::qWait(50);
  EXPECT_EQ(ticks, before);

  TTimer bare(nullptr);  // no handler
  bare.SetInterval(5);
  EXPECT_FALSE(bare.Ticking());
}

TEST_F(TTimerTest, AssigningTheCurrentValueDoesNothingEvenWhenStartsAreRefused) {
  timer.SetInterval(300);
  // From here a start would throw, so a setter that restarted the timer for an unchanged value
  // would be caught. The timer started above keeps running.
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
  // This has to differ from 20: that value is already recorded, and assigning it again would do
  // nothing instead of trying another start.
  timer.SetInterval(30);
  EXPECT_TRUE(timer.Ticking());
}

TEST_F(TTimerTest, IntervalsBeyondThePlatformsLongestRunAtTheLongest) {
  // 0x80000000 is 2147483648, one more than a signed 32-bit int holds. A remaining time above two
  // thousand million shows that the wait was capped near 2147483647 and did not wrap to a negative
  // or short one, while Interval still reports the value asked for.
  for (const std::uint32_t interval : {0x80000000u, 0xFFFFFFFFu}) {
    timer.SetInterval(interval);
    EXPECT_EQ(timer.Interval(), interval);
    EXPECT_TRUE(timer.Ticking());
    EXPECT_GT(timer.RemainingTime(), 2'000'000'000);
  }
}

// What a resting timer checks: counts its calls, notes a call made on the test's own thread,
// and finds a change, or fails, once told to.
class RestCheck {
 public:
  enum class Answer { Same, Changed, Fails };
  // These fields are atomic because the check runs on another thread while the test sets the
  // answer and reads the results.
  std::atomic<Answer> Next{Answer::Same};
  std::atomic<int> Calls{0};
  std::atomic<bool> CalledOnOwnersThread{false};
  std::atomic<int> Policy{-1};  // the scheduling policy of the thread that checked last (Linux)

  // The function refers to this object instead of copying it, so a test can change Next during a
  // rest and read the counters afterwards.
  TTimer::ChangeCheck Function() {
    return [this] {
      if (std::this_thread::get_id() == owner_) CalledOnOwnersThread = true;
#ifdef Q_OS_LINUX
      Policy = sched_getscheduler(0);
#endif
      const Answer answer = Next;
      // Counted after the answer is taken and the thread is noted, so a test that sees the count
      // also sees those results. Counting before the throw makes a failing check count too.
      ++Calls;
      if (answer == Answer::Fails) throw std::runtime_error("no screen");
      return answer == Answer::Changed;
    };
  }

  // Waits, without handling any event, until the check has been called `calls` times in all.
  bool WaitForCalls(int calls) const {
    // Up to 2000 sleeps of 1 ms, so at least two seconds before giving up. As no event is handled,
    // a wake posted to this thread stays in its queue.
    for (int i = 0; i < 2000 && Calls < calls; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Calls >= calls;
  }

 private:
  // Taken at construction, so the object has to be created on the thread that owns the timer.
  std::thread::id owner_ = std::this_thread::get_id();
};

// GoogleTest calls this through PrintToString, and the text becomes the suffix of the test's name.
// Only Changed and Fails are used as parameters, so Same needs no name of its own.
void PrintTo(RestCheck::Answer answer, std::ostream* out) {
  *out << (answer == RestCheck::Answer::Changed ? "Changed" : "CheckFailed");
}

// TTimerTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TTimerRestTest : public TTimerTest, public testing::WithParamInterface<RestCheck::Answer> {};

TEST_P(TTimerRestTest, ChecksOffItsThreadWithoutTickingUntilAChangeThenTicksAtOnceAndOn) {
  timer.SetInterval(5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 1; }, 2000));
  RestCheck check;
  timer.Rest(check.Function());
  EXPECT_TRUE(timer.Resting());
  EXPECT_TRUE(timer.Ticking());
  EXPECT_GE(timer.RemainingTime(), 0);
  EXPECT_LE(timer.RemainingTime(), 5);

  const int before = ticks;
  // This wait handles events, so a tick wrongly sent during the five checks would be delivered and
  // counted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return check.Calls >= 5; }, 2000));
  EXPECT_EQ(ticks, before) << "ticked while nothing changed";
  EXPECT_FALSE(check.CalledOnOwnersThread);
#ifdef Q_OS_LINUX
  EXPECT_EQ(check.Policy, SCHED_BATCH) << "the resting thread pushes aside what runs on the core";
#endif

  // A check that throws must wake the timer just as a change does; the exception may not escape
  // from the checking thread.
  check.Next = GetParam();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > before; }, 2000));
  EXPECT_FALSE(timer.Resting());
  // Read once the rest is over. The three further ticks then give a check that had not stopped
  // time to raise the count.
  const int calls = check.Calls;
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= before + 3; }, 2000)) << "the ticks did not go on";
  EXPECT_EQ(check.Calls, calls) << "checked after the rest";
}

INSTANTIATE_TEST_SUITE_P(AChangeOrAFailedCheck, TTimerRestTest,
                         testing::Values(RestCheck::Answer::Changed, RestCheck::Answer::Fails),
                         [](const testing::TestParamInfo<RestCheck::Answer>& info) {
                           return testing::PrintToString(info.param);
                         });

// Each of these ends a rest at once and without a tick: the check is not called again.
struct RestEnd {
  std::string Name;
  // Given the timer and its handler, which counts ticks.
  std::function<void(std::unique_ptr<TTimer>&, const TTimer::Handler&)> End;
  // Whether the timer is to go on ticking once End has run.
  bool TicksOn;
};

class TTimerRestEndTest : public testing::TestWithParam<RestEnd> {};

TEST_P(TTimerRestEndTest, EndsTheRestAndItsChecks) {
  int ticks = 0;
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(5);
  // Kept by name so that the NewHandler case can install the same counter again.
  const TTimer::Handler count = [&](QObject*) { ++ticks; };
  timer->SetOnTimer(count);
  RestCheck check;
  timer->Rest(check.Function());
  ASSERT_TRUE(QTest::qWaitFor([&] { return check.Calls >= 2; }, 2000));

  // The pointer is passed by reference so that TimerGone can destroy the timer; the checks on it
  // below are then skipped.
  GetParam().End(timer, count);
  // Read as soon as End returns, so a check that counts itself any later fails the test.
  const int calls = check.Calls;
  QTest::qWait(50);
  EXPECT_EQ(check.Calls, calls);
  // The rest began before any event was handled and its check reports no change, so any tick
  // counted here came after End.
  EXPECT_EQ(ticks > 0, GetParam().TicksOn);
  if (timer) {
    EXPECT_FALSE(timer->Resting());
    EXPECT_EQ(timer->Ticking(), GetParam().TicksOn);
  }
}

// NewInterval uses 7 because assigning the current 5 would do nothing and leave the rest in place.
INSTANTIATE_TEST_SUITE_P(
    Ends, TTimerRestEndTest,
    testing::Values(RestEnd{"Pause", [](auto& timer, auto&) { timer->SetEnabled(false); }, false},
                    RestEnd{"NewInterval", [](auto& timer, auto&) { timer->SetInterval(7); }, true},
                    RestEnd{"NewHandler", [](auto& timer, auto& count) { timer->SetOnTimer(count); }, true},
                    RestEnd{"EndRest", [](auto& timer, auto&) { timer->EndRest(); }, true},
                    RestEnd{"TimerGone", [](auto& timer, auto&) { timer.reset(); }, false}),
    [](const testing::TestParamInfo<RestEnd>& info) { return info.param.Name; });

// A change found just as the rest ends, its wake already on its way, brings no tick: not after
// a pause, nor into a rest begun since.
TEST_F(TTimerTest, AChangeFoundAsTheRestEndsBringsNoTick) {
  timer.SetInterval(5);
  RestCheck found;
  found.Next = RestCheck::Answer::Changed;
  timer.Rest(found.Function());
  // Waiting without events keeps the wake from being delivered before the pause below; the qWait
  // after it then lets the wake arrive.
  ASSERT_TRUE(found.WaitForCalls(1));
  timer.SetEnabled(false);
  QTest::qWait(30);
  EXPECT_EQ(ticks, 0);

  timer.SetEnabled(true);
  RestCheck foundAgain;
  foundAgain.Next = RestCheck::Answer::Changed;
  timer.Rest(foundAgain.Function());
  ASSERT_TRUE(foundAgain.WaitForCalls(1));
  RestCheck same;
  timer.Rest(same.Function());  // a second rest while the first one's wake waits
  QTest::qWait(30);
  EXPECT_EQ(ticks, 0);
  // The first rest's late wake must neither tick nor end the second rest.
  EXPECT_TRUE(timer.Resting());
}

// Rest on a paused timer is ignored: it neither begins a rest nor starts the ticks.
TEST_F(TTimerTest, OnlyATickingTimerRests) {
  RestCheck check;
  timer.SetEnabled(false);
  timer.Rest(check.Function());
  EXPECT_FALSE(timer.Resting());
  EXPECT_FALSE(timer.Ticking());
}

}  // namespace
}  // namespace tintscope
