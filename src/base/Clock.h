// Time for pacing and frame-rate counting, behind an interface so that tests can drive it.
#pragma once

#include <chrono>
#include <cstdint>

namespace zarvex {

class IClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~IClock() = default;
  virtual TimePoint Now() const = 0;
  // Millisecond ticks for a frame-rate overlay; they wrap around, so only differences count.
  virtual std::uint32_t Milliseconds() const = 0;
  // Returns at once when the deadline has passed.
  virtual void SleepUntil(TimePoint deadline) = 0;
};

// The system's steady clock.
class TSteadyClock final : public IClock {
 public:
  TimePoint Now() const override;
  std::uint32_t Milliseconds() const override;
  void SleepUntil(TimePoint deadline) override;
};

// Milliseconds since the clock's epoch, cut to 32 bits.
inline std::uint32_t MillisecondTicks(IClock::TimePoint time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

}  // namespace zarvex
