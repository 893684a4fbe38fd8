#include "libretro/LibretroSound.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "sound/EmulatedTime.h"
#include "sound/MidiMessage.h"

namespace zarvex {

TLibretroSound::TLibretroSound(const TLibretroFrontend& frontend, const std::string& soundFontPath)
    : frontend_(frontend), synth_(soundFontPath, SampleRate) {}

void TLibretroSound::SetMidiInterface(const retro_midi_interface* midi) {
  const bool usable = midi != nullptr && midi->output_enabled != nullptr && midi->write != nullptr;
  midi_ = usable ? *midi : retro_midi_interface{};
}

bool TLibretroSound::MidiWanted() const {
  return MidiOffered() && midi_.output_enabled();
}

void TLibretroSound::ShortMessage(std::uint32_t message) {
  if (usingMidi_) {
    WriteMidi(message);
  } else {
    synth_.ShortMessage(message);
  }
}

// The messages of a frame are timed at its start: the first byte carries the time since the last
// one written, the rest none.
void TLibretroSound::WriteMidi(std::uint32_t message) {
  const int length = MidiMessageLength(message);
  for (int index = 0; index < length; ++index) {
    const auto byte = static_cast<std::uint8_t>(message >> (8 * index));
    const auto delta = static_cast<std::uint32_t>(std::lround(std::min(sinceLastWrite_, 4e9)));
    sinceLastWrite_ = 0;
    midi_.write(byte, delta);
  }
}

void TLibretroSound::EndFrame() {
  const std::span<const std::int16_t> samples =
      usingMidi_ ? synth_.SilentFrame() : synth_.RenderFrame();
  if (usingMidi_) {
    if (midi_.flush != nullptr) midi_.flush();
  }
  sinceLastWrite_ += 1e6 / ConsoleFramesPerSecond;
  if (frontend_.AudioBatch == nullptr) return;
  // A frontend may take fewer frames than offered; a frontend that takes none ends the frame.
  std::size_t done = 0;
  const std::size_t frames = samples.size() / TFrameSynth::Channels;
  while (done < frames) {
    const std::size_t taken =
        frontend_.AudioBatch(samples.data() + done * TFrameSynth::Channels, frames - done);
    if (taken == 0) break;
    done += taken;
  }
}

}  // namespace zarvex
