// One FluidSynth synthesizer with its settings and a General MIDI SoundFont, shared by the live
// built-in synthesizer and the offline WAV renderer. Internal to zarvex_platform_midi.
#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <string>

namespace zarvex {

class TFluidSynthEngine {
 public:
  // Makes a synthesizer at the given sample rate with the SoundFont loaded; Ready() tells whether
  // that worked. FluidSynth's own log is silenced for the whole process first.
  TFluidSynthEngine(const std::string& soundFontPath, double sampleRate);
  ~TFluidSynthEngine();
  TFluidSynthEngine(const TFluidSynthEngine&) = delete;
  TFluidSynthEngine& operator=(const TFluidSynthEngine&) = delete;

  bool Ready() const { return synth_ != nullptr; }
  fluid_settings_t* Settings() const { return settings_; }
  fluid_synth_t* Synth() const { return synth_; }

  // Plays one short message; kinds the machine never sends are dropped.
  void Play(std::uint32_t message);
  // Renders frames of interleaved 16-bit stereo samples into out (2 * frames values).
  bool Render(std::int16_t* out, int frames);

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

}  // namespace zarvex
