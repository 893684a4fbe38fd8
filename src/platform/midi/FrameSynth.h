// The built-in synthesizer rendered one emulated frame at a time into samples the owner hands on
// (a frontend's audio callback), in step with emulated time rather than the clock. Messages sent
// while a frame is emulated take effect at that frame's start, as in the WAV renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sound/MidiOut.h"

namespace zarvex {

class TFluidSynthEngine;

class TFrameSynth final : public IMidiOut {
 public:
  static constexpr int Channels = 2;

  // Without the SoundFont (or with an empty path) the synthesizer is not ready and every frame
  // renders as silence of the same length.
  TFrameSynth(const std::string& soundFontPath, int sampleRate);
  ~TFrameSynth() override;

  bool Ready() const;
  int SampleRate() const { return sampleRate_; }

  // The synthesizer lives as long as this object, across cartridge starts and frees.
  void Open() override {}
  void ShortMessage(std::uint32_t message) override;
  void Close() override {}

  // The next emulated frame's sound: interleaved 16-bit stereo samples, valid until the next call.
  std::span<const std::int16_t> RenderFrame();
  // The same length of silence, for a frame whose sound goes elsewhere; the synthesizer's time
  // moves on all the same.
  std::span<const std::int16_t> SilentFrame();

 private:
  std::size_t NextFrameLength();

  std::unique_ptr<TFluidSynthEngine> engine_;
  int sampleRate_;
  std::int64_t frames_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace zarvex
