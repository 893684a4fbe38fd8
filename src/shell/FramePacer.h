// Paces emulation to the console's frame rate against a steady clock.
//
// Frame n after a start is due at start + n * period, computed afresh each frame from the frame
// count, so rounding never adds up into drift. A frame that comes late runs without waiting and
// later frames catch up on the same schedule; one more than maxLagFrames late starts a new
// schedule from now instead, so a stall (a dialog, a slow disk, a debugger) is not followed by a
// burst of frames at full speed.
#pragma once

#include <cstdint>

#include "base/Clock.h"

namespace zarvex {

class TFramePacer {
 public:
  explicit TFramePacer(IClock& clock, double framesPerSecond = 60.0988, int maxLagFrames = 4);

  // The next frame is due one period from now. Call when a run starts or resumes.
  void Restart();
  // Called once per emulated frame: sleeps until the frame's due time, or resynchronises
  // without sleeping when the frame is more than maxLagFrames late.
  void WaitForFrame();
  std::int64_t Resyncs() const { return resyncs_; }

 private:
  IClock::TimePoint DueTime(std::int64_t frame) const;

  IClock& clock_;
  double periodNs_;
  double maxLagNs_;
  IClock::TimePoint start_;
  std::int64_t frame_ = 0;  // frames since start_
  std::int64_t resyncs_ = 0;
};

}  // namespace zarvex
