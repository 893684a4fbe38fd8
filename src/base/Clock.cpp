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
  // A sleep can end a little early where the system sleeps in whole milliseconds (Windows), so
  // sleep again for what is left until the deadline has passed.
  for (TimePoint now = Now(); now < deadline; now = Now()) {
    std::this_thread::sleep_for(deadline - now);
  }
}

}  // namespace zarvex
