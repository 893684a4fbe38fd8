/*
 * Turns a frame count into due times on the clock and sleeps until them; at unlimited speed it
 * thins out the pictures instead. start_ and frame_ make up one schedule and are reset together,
 * while PresentDue keeps its own in nextPicture_, which Restart leaves alone.
 */
#include "shell/FramePacer.h"

#include <cmath>

namespace zarvex {

namespace {

constexpr auto kUnlimitedPictureInterval = std::chrono::duration_cast<IClock::TimePoint::duration>(
    std::chrono::duration<double>(1.0 / TFramePacer::MaxUnlimitedPictures));

}  // namespace

TFramePacer::TFramePacer(IClock& clock, double framesPerSecond, int maxLagFrames)
    : clock_(clock),
      framesPerSecond_(framesPerSecond),
      maxLagFrames_(maxLagFrames),
      start_(clock.Now()),
      nextPicture_(start_) {
  // Not SetSpeed: speed_ already holds NormalSpeed, so it would see no change and leave the period
  // zero.
  ApplySpeed(NormalSpeed);
}

void TFramePacer::SetSpeed(std::int32_t percent) {
  if (!IsSpeed(percent)) percent = NormalSpeed;
  // An unchanged speed keeps the schedule, so the rewind loop can call this before each wait.
  if (percent != speed_) ApplySpeed(percent);
}

void TFramePacer::ApplySpeed(std::int32_t percent) {
  speed_ = percent;
  // At 200 percent of 60.0988 frames a second this gives about 8.32 ms, and four frames of lag
  // about 33.3 ms.
  periodNs_ = percent == UnlimitedSpeed ? 0 : 1e9 * 100 / (framesPerSecond_ * percent);
  maxLagNs_ = periodNs_ * maxLagFrames_;
  Restart();
  nextPicture_ = clock_.Now();
}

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
  if (speed_ == UnlimitedSpeed) return;
  const IClock::TimePoint due = DueTime(frame_);
  const IClock::TimePoint now = clock_.Now();
  // Negative when the frame is early.
  const double lateNs = static_cast<double>(std::chrono::nanoseconds(now - due).count());
  if (lateNs > maxLagNs_) {
    ++resyncs_;
    Restart();
    return;
  }
  clock_.SleepUntil(due);
}

// After a gap longer than the interval the schedule starts again from now, so the frame after a
// stall does not show a second picture at once.
bool TFramePacer::PresentDue() {
  if (speed_ != UnlimitedSpeed) return true;
  const IClock::TimePoint now = clock_.Now();
  if (now < nextPicture_) return false;
  nextPicture_ += kUnlimitedPictureInterval;
  if (nextPicture_ <= now) nextPicture_ = now + kUnlimitedPictureInterval;
  return true;
}

}  // namespace zarvex
