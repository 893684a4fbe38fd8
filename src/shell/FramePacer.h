// Paces emulation to the console's frame rate, or a chosen percent of it, against a steady clock.
//
// Frame n after a start is due at start + n * period, computed afresh each frame from the frame
// count, so rounding never adds up into drift. A frame that comes late runs without waiting and
// later frames catch up on the same schedule; one more than maxLagFrames late starts a new
// schedule from now instead, so a stall (a dialog, a slow disk, a debugger) is not followed by a
// burst of frames at full speed.
#pragma once

#include <cstdint>

#include "base/Clock.h"
#include "shell/EmulationSpeed.h"

namespace zarvex {

class TFramePacer {
 public:
  // At most this many pictures a second are shown while the speed is unlimited.
  static constexpr int MaxUnlimitedPictures = 60;

  explicit TFramePacer(IClock& clock, double framesPerSecond = 60.0988, int maxLagFrames = 4);

  // The next frame is due one period from now. Call when a run starts or resumes.
  void Restart();
  // Called once per emulated frame: sleeps until the frame's due time, or resynchronises
  // without sleeping when the frame is more than maxLagFrames late. Unlimited, it never sleeps.
  void WaitForFrame();
  std::int64_t Resyncs() const { return resyncs_; }

  // The pace as a percent of the console's rate, or UnlimitedSpeed. A change restarts the
  // schedule, so the new pace holds from the next frame on, with no burst to catch up.
  void SetSpeed(std::int32_t percent);
  std::int32_t Speed() const { return speed_; }
  // Whether a drawn frame is shown: always at a paced speed; unlimited, on a schedule of at most
  // MaxUnlimitedPictures a second, the frames between running unseen.
  bool PresentDue();

 private:
  void ApplySpeed(std::int32_t percent);
  IClock::TimePoint DueTime(std::int64_t frame) const;

  IClock& clock_;
  double framesPerSecond_;
  int maxLagFrames_;
  std::int32_t speed_ = NormalSpeed;
  double periodNs_ = 0;
  double maxLagNs_ = 0;
  IClock::TimePoint start_;
  std::int64_t frame_ = 0;  // frames since start_
  std::int64_t resyncs_ = 0;
  IClock::TimePoint nextPicture_;  // unlimited: when the next picture may be shown
};

}  // namespace zarvex
