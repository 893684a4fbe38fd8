// A clock that moves only when told to, or when something sleeps on it.
#pragma once

#include "base/Clock.h"

namespace zarvex::test {

class TFakeClock final : public IClock {
 public:
  TimePoint Now() const override { return now_; }
  std::uint32_t Milliseconds() const override { return MillisecondTicks(now_); }
  // Sleeping takes no real time: the clock jumps to the deadline, never backwards.
  void SleepUntil(TimePoint deadline) override {
    ++sleeps_;
    if (deadline > now_) now_ = deadline;
  }

  void Set(TimePoint time) { now_ = time; }
  void Advance(std::chrono::nanoseconds duration) { now_ += duration; }
  int Sleeps() const { return sleeps_; }

 private:
  TimePoint now_{std::chrono::hours(1)};
  int sleeps_ = 0;
};

}  // namespace zarvex::test
