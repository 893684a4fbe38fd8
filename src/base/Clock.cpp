#include "base/Clock.h"

#include <thread>

namespace zarvex {

IClock::TimePoint TSteadyClock::Now() const {
  return std::chrono::steady_clock::now();
}

std::uint32_t TSteadyClock::Milliseconds() const {
  return MillisecondTicks(Now());
}

void TSteadyClock::SleepUntil(TimePoint deadline) {
  std::this_thread::sleep_until(deadline);
}

}  // namespace zarvex
