#include "shell/FramePacer.h"

#include <cmath>

namespace zarvex {

TFramePacer::TFramePacer(IClock& clock, double framesPerSecond, int maxLagFrames)
    : clock_(clock),
      periodNs_(1e9 / framesPerSecond),
      maxLagNs_(periodNs_ * maxLagFrames),
      start_(clock.Now()) {}

void TFramePacer::Restart() {
  start_ = clock_.Now();
  frame_ = 0;
}

IClock::TimePoint TFramePacer::DueTime(std::int64_t frame) const {
  const auto offset =
      std::chrono::nanoseconds(std::llround(static_cast<double>(frame) * periodNs_));
  return start_ + std::chrono::duration_cast<IClock::TimePoint::duration>(offset);
}

void TFramePacer::WaitForFrame() {
  ++frame_;
  const IClock::TimePoint due = DueTime(frame_);
  const IClock::TimePoint now = clock_.Now();
  const double lateNs = static_cast<double>(std::chrono::nanoseconds(now - due).count());
  if (lateNs > maxLagNs_) {
    ++resyncs_;
    Restart();
    return;
  }
  clock_.SleepUntil(due);
}

}  // namespace zarvex
