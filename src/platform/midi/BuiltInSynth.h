// The default MIDI output: a General MIDI synthesizer inside the program (FluidSynth with the
// system's SoundFont) playing through the system's audio output.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sound/MidiOut.h"

namespace zarvex {

class TBuiltInSynth final : public IMidiOut {
 public:
  explicit TBuiltInSynth(std::string soundFontPath);
  ~TBuiltInSynth() override;

  // Starts a fresh synthesizer and audio stream. Without the SoundFont or an audio device the
  // output stays silent and nothing is reported.
  void Open() override;
  void ShortMessage(std::uint32_t message) override;
  void Close() override;

  bool Playing() const { return stream_ != nullptr; }

 private:
  class TStream;
  std::string soundFontPath_;
  std::unique_ptr<TStream> stream_;
};

}  // namespace zarvex
