// The steady clock's contract, and the test clock the pacing tests rely on.
#include "base/Clock.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"

namespace zarvex {
namespace {

using namespace std::chrono_literals;

// Lets the real clock sleep for a few milliseconds and checks it by lower bounds, since a sleep
// may overrun, then steps the fake clock by hand and compares its times exactly. Both are driven
// through the same calls, and the fake's sleep merely moves its stored time forward.
TEST(SteadyClock, SleepsAtLeastUntilTheDeadlineAndItsTicksFollow) {
  TSteadyClock clock;
  const IClock::TimePoint start = clock.Now();
  const std::uint32_t startTicks = clock.Milliseconds();
  clock.SleepUntil(start + 3ms);
  EXPECT_GE(clock.Now(), start + 3ms);
  // Two, not three: the ticks are read a little after the start time. With a start at 10.9 ms, a
  // first tick read as 11 and a wake at 13.9 ms read as 13, the difference is 2.
  EXPECT_GE(static_cast<std::uint32_t>(clock.Milliseconds() - startTicks), 2u);
  const IClock::TimePoint before = clock.Now();
  clock.SleepUntil(before - 1s);  // long past: no sleep, and time does not go back
  EXPECT_GE(clock.Now(), before);
}

TEST(FakeClock, SleepJumpsToTheDeadlineButNeverBack) {
  test::TFakeClock clock;
  const IClock::TimePoint start = clock.Now();
  clock.SleepUntil(start + 5ms);
  EXPECT_EQ(clock.Now(), start + 5ms);
  clock.SleepUntil(start + 1ms);
  EXPECT_EQ(clock.Now(), start + 5ms);
  clock.Advance(2500us);
  EXPECT_EQ(clock.Now(), start + 7500us);
  // The sleep that moved nothing counts too, while Advance does not.
  EXPECT_EQ(clock.Sleeps(), 2);
}

TEST(FakeClock, MillisecondTicksWrapAround) {
  test::TFakeClock clock;
  clock.Set(IClock::TimePoint(std::chrono::milliseconds(0xFFFFFFFFll)));
  EXPECT_EQ(clock.Milliseconds(), 0xFFFFFFFFu);
  clock.Advance(3ms);
  // 0xFFFFFFFF + 3 is 0x100000002, whose low 32 bits are 2; the unsigned subtraction below still
  // gives the 3 ms that passed.
  EXPECT_EQ(clock.Milliseconds(), 2u);
  EXPECT_EQ(static_cast<std::uint32_t>(clock.Milliseconds() - 0xFFFFFFFFu), 3u);
}

}  // namespace
}  // namespace zarvex
