/*
 * Turns MIDI messages into blocks of samples, one block per emulated frame. RenderFrame and
 * SilentFrame both take their length from NextFrameLength, which advances the frame count, so a
 * frame must call exactly one of them, once. Both return a view of the same buffer.
 */
#include "platform/midi/FrameSynth.h"

#include <algorithm>

#include "platform/midi/FluidSynthEngine.h"
#include "sound/EmulatedTime.h"

namespace zarvex {

TFrameSynth::TFrameSynth(const std::string& soundFontPath, int sampleRate)
    : engine_(std::make_unique<TFluidSynthEngine>(soundFontPath, sampleRate)),
      sampleRate_(sampleRate) {}

TFrameSynth::~TFrameSynth() = default;

bool TFrameSynth::Ready() const {
  return engine_->Ready();
}

void TFrameSynth::ShortMessage(std::uint32_t message) {
  engine_->Play(message);
}

std::size_t TFrameSynth::NextFrameLength() {
  // The difference of two running totals makes the block lengths add up to the total for all
  // frames so far, so rounding cannot drift.
  const std::int64_t count =
      SampleFramesUpTo(frames_ + 1, sampleRate_) - SampleFramesUpTo(frames_, sampleRate_);
  ++frames_;
  return static_cast<std::size_t>(count);
}

std::span<const std::int16_t> TFrameSynth::RenderFrame() {
  const std::size_t count = NextFrameLength();
  samples_.resize(count * Channels);
  // A synthesizer that fails mid-run leaves the frame silent rather than stopping the game.
  if (!engine_->Render(samples_.data(), static_cast<int>(count))) {
    std::fill(samples_.begin(), samples_.end(), std::int16_t{0});
  }
  return samples_;
}

std::span<const std::int16_t> TFrameSynth::SilentFrame() {
  const std::size_t count = NextFrameLength();
  samples_.assign(count * Channels, 0);
  return samples_;
}

}  // namespace zarvex
