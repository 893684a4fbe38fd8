// The frame pacer on a test clock: the schedule, catching up after a short lag, resynchronising
// after a stall, restarting, and the speeds with the picture limit of an unlimited one.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/EmulationSpeed.h"
#include "shell/FramePacer.h"
#include "support/FakeClock.h"

namespace zarvex {
namespace {

using namespace std::chrono_literals;

constexpr double Rate = 60.0988;
constexpr double PeriodNs = 1e9 / Rate;

class FramePacerTest : public ::testing::Test {
 protected:
  // Nanoseconds of test time since the pacer started.
  double ElapsedNs() const {
    return static_cast<double>(std::chrono::nanoseconds(clock_.Now() - start_).count());
  }
  void Stall(double periods) {
    clock_.Advance(std::chrono::nanoseconds(std::llround(periods * PeriodNs)));
  }
  // Runs one frame and says whether it waited.
  bool Frame() {
    const IClock::TimePoint before = clock_.Now();
    pacer_.WaitForFrame();
    return clock_.Now() != before;
  }

  test::TFakeClock clock_;
  IClock::TimePoint start_ = clock_.Now();
  TFramePacer pacer_{clock_, Rate, 4};
};

TEST_F(FramePacerTest, KeepsToTheScheduleWithoutDrift) {
  for (int frame = 1; frame <= 600; ++frame) pacer_.WaitForFrame();
  EXPECT_NEAR(ElapsedNs(), 600 * PeriodNs, 1e3);
  // Over hours, too, with work of varying length inside each frame: a period rounded once and
  // added up would be off by hundreds of microseconds here.
  for (std::int64_t frame = 601; frame <= 1'000'000; ++frame) {
    clock_.Advance(std::chrono::microseconds(frame % 16'000));
    pacer_.WaitForFrame();
    if (frame % 99'991 == 0) {
      ASSERT_NEAR(ElapsedNs(), static_cast<double>(frame) * PeriodNs, 1.0);
    }
  }
  EXPECT_NEAR(ElapsedNs(), 1e6 * PeriodNs, 1.0);
  EXPECT_EQ(pacer_.Resyncs(), 0);
}

TEST_F(FramePacerTest, CatchesUpAShortLagAndResynchronisesAfterALongOne) {
  struct Case {
    double latePeriods;  // how late the frame after the stall comes
    bool resync;
  };
  const Case cases[] = {{0.5, false}, {2.5, false}, {3.5, false}, {4.5, true}, {Rate, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latePeriods);
    pacer_.Restart();
    start_ = clock_.Now();
    for (int frame = 1; frame <= 10; ++frame) pacer_.WaitForFrame();
    const std::int64_t resyncsBefore = pacer_.Resyncs();
    Stall(1.0 + c.latePeriods);  // the 11th frame was due one period after the 10th

    int unwaited = 0;
    for (int frame = 11; frame <= 30; ++frame) unwaited += Frame() ? 0 : 1;

    EXPECT_EQ(pacer_.Resyncs() - resyncsBefore, c.resync ? 1 : 0);
    if (c.resync) {
      // Only the resynchronising frame runs early; the rest keep to the new schedule.
      EXPECT_EQ(unwaited, 1);
      EXPECT_NEAR(ElapsedNs(), (11 + c.latePeriods) * PeriodNs + 19 * PeriodNs, 2.0);
    } else {
      // The frames that are late run at once, then the old schedule holds.
      EXPECT_EQ(unwaited, static_cast<int>(std::ceil(c.latePeriods)));
      EXPECT_NEAR(ElapsedNs(), 30 * PeriodNs, 1.0);
    }
  }
}

TEST_F(FramePacerTest, RestartAfterAPauseStartsAfresh) {
  for (int frame = 1; frame <= 10; ++frame) pacer_.WaitForFrame();
  clock_.Advance(10s);
  pacer_.Restart();
  const IClock::TimePoint resumed = clock_.Now();
  EXPECT_TRUE(Frame());
  EXPECT_EQ(clock_.Now() - resumed, std::chrono::nanoseconds(std::llround(PeriodNs)));
  for (int frame = 2; frame <= 120; ++frame) EXPECT_TRUE(Frame());
  EXPECT_NEAR(static_cast<double>(std::chrono::nanoseconds(clock_.Now() - resumed).count()),
              120 * PeriodNs, 1.0);
  EXPECT_EQ(pacer_.Resyncs(), 0);
}

// Each speed measured over a minute of its own frames, with work inside each frame: the rate is
// the chosen percent of the console's, and the schedule holds from the change on.
TEST_F(FramePacerTest, RunsAtEachSpeedsShareOfTheConsolesRate) {
  struct Case {
    std::int32_t speed;
    double hertz;
  };
  const Case cases[] = {{25, 15.0247},   {50, 30.0494},   {100, 60.0988},
                        {200, 120.1976}, {400, 240.3952}, {25, 15.0247}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    for (int frame = 0; frame < 10; ++frame) pacer_.WaitForFrame();
    pacer_.SetSpeed(c.speed);
    EXPECT_EQ(pacer_.Speed(), c.speed);
    const IClock::TimePoint changed = clock_.Now();
    const int frames = static_cast<int>(60 * c.hertz);
    for (int frame = 0; frame < frames; ++frame) {
      clock_.Advance(std::chrono::microseconds(frame % 3000));
      pacer_.WaitForFrame();
      EXPECT_TRUE(pacer_.PresentDue());
    }
    const double seconds = std::chrono::duration<double>(clock_.Now() - changed).count();
    EXPECT_NEAR(frames / seconds, c.hertz, c.hertz * 0.001);
  }
  EXPECT_EQ(pacer_.Resyncs(), 0) << "no change of speed is taken for a stall";
}

// Unlimited never sleeps, whatever the frames cost, and shows at most 60 pictures a second of
// the clock; the frames between run unseen. A paced speed shows every drawn frame again.
TEST_F(FramePacerTest, UnlimitedRunsUnpacedAndShowsAtMostSixtyPicturesASecond) {
  struct Case {
    std::chrono::microseconds frameCost;
    int frames;
    int pictures;  // shown over those frames
  };
  const Case cases[] = {{100us, 50'000, 300},  // five seconds of very fast frames
                        {1000us, 3'000, 180},
                        {10'000us, 300, 180},
                        {20'000us, 150, 150},  // frames slower than the limit: all shown
                        {40'000us, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameCost.count());
    pacer_.SetSpeed(NormalSpeed);
    pacer_.SetSpeed(UnlimitedSpeed);
    const int sleepsBefore = clock_.Sleeps();
    int pictures = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
      clock_.Advance(c.frameCost);
      pacer_.WaitForFrame();
      if (pacer_.PresentDue()) ++pictures;
    }
    EXPECT_EQ(clock_.Sleeps(), sleepsBefore);
    EXPECT_NEAR(pictures, c.pictures, 1);
  }
  pacer_.SetSpeed(NormalSpeed);
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(Frame()) << "paced again";
    EXPECT_TRUE(pacer_.PresentDue());
  }
}

}  // namespace
}  // namespace zarvex
