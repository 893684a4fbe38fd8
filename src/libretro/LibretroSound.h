// The core's sound: the machine's MIDI notes go to the frontend's MIDI output when it offers one
// and has it switched on, else to the built-in synthesizer, whose samples fill the audio batch of
// each frame at SampleRate. Without a SoundFont the batch is silence of the same length, so the
// frontend's audio keeps its pace either way.
#pragma once

#include <libretro.h>

#include <cstdint>
#include <string>

#include "libretro/LibretroFrontend.h"
#include "platform/midi/FrameSynth.h"
#include "sound/MidiOut.h"

namespace zarvex {

class TLibretroSound final : public IMidiOut {
 public:
  static constexpr int SampleRate = 44100;

  TLibretroSound(const TLibretroFrontend& frontend, const std::string& soundFontPath);

  // The frontend's MIDI interface, or none; asked again at each game's start.
  void SetMidiInterface(const retro_midi_interface* midi);
  // Whether the frontend's MIDI output should have the notes now: offered and switched on.
  bool MidiWanted() const;
  bool MidiOffered() const { return midi_.write != nullptr; }
  bool UsingMidi() const { return usingMidi_; }
  // Moves the notes to the other output from the next message on; the caller silences the old
  // one before and sounds the held notes again on the new one after.
  void UseMidi(bool midi) { usingMidi_ = midi; }
  bool SynthReady() const { return synth_.Ready(); }

  void Open() override {}
  void ShortMessage(std::uint32_t message) override;
  void Close() override {}

  // The frame's end: its samples (or silence) to the audio batch, the MIDI output flushed.
  void EndFrame();

 private:
  void WriteMidi(std::uint32_t message);

  const TLibretroFrontend& frontend_;
  TFrameSynth synth_;
  retro_midi_interface midi_{};  // all null unless the frontend's can be used
  bool usingMidi_ = false;
  double sinceLastWrite_ = 0;  // microseconds of emulated time since the last byte written
};

}  // namespace zarvex
