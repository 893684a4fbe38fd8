// Sound rendered in step with emulated time rather than the clock: how many sample frames belong
// to the emulated frames so far.
#pragma once

#include <cmath>
#include <cstdint>

namespace zarvex {

// The console's frame rate: one frame is 1/60.0988 s.
inline constexpr double ConsoleFramesPerSecond = 60.0988;

// Sample frames from the start to the end of the given emulated frame, rounded, so that the
// frames' counts (733 and 734 at 44.1 kHz) alternate without drift.
inline std::int64_t SampleFramesUpTo(std::int64_t frames, int sampleRate) {
  return std::llround(static_cast<double>(frames) * sampleRate / ConsoleFramesPerSecond);
}

}  // namespace zarvex
