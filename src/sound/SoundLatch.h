// The sound-register latch: the last byte written to each of $4000-$4017, and the MIDI note that
// a write to a tone channel's period registers plays. The machine holds one and hands it the
// register accesses; nothing here knows the rest of the machine.
#pragma once

#include <array>
#include <cstdint>

#include "sound/MidiOut.h"

namespace zarvex {

inline constexpr int SoundToneChannels = 4;  // pulse 1, pulse 2, triangle, noise
inline constexpr int MidiKeyCount = 128;

// The keys a tone channel's notes hold down on the synthesizer: a Note On with a velocity sets
// its key, one with velocity 0 releases it. A later note does not release an earlier one.
struct TSoundingKeys {
  std::array<std::uint64_t, 2> Bits{};
  bool Has(int key) const { return (Bits[key >> 6] >> (key & 63) & 1) != 0; }
  void Set(int key, bool down) {
    const std::uint64_t bit = std::uint64_t{1} << (key & 63);
    Bits[key >> 6] = down ? Bits[key >> 6] | bit : Bits[key >> 6] & ~bit;
  }
  bool operator==(const TSoundingKeys&) const = default;
};

class TSoundLatch {
 public:
  // $4000-$4017, indexed by address - $4000; $4017's last write is kept here too. $4016's slot
  // stays 0: that write is the controller ports' strobe, which they keep.
  std::uint8_t ApuLatch[24] = {};
  TSoundingKeys Sounding[SoundToneChannels];
  IMidiOut* Midi = &SilentMidiOut();
  // Set, register writes are latched as ever but play nothing (while the game runs fast).
  bool Muted = false;

  void WriteSoundRegister(std::uint16_t address, std::uint8_t value);  // $4000-$4015
  std::uint8_t ReadSoundRegister(std::uint16_t address) const { return ApuLatch[address - 0x4000]; }
  void PlayApuNote(int channel, std::uint16_t frequency, std::uint8_t velocity);
  void OpenMidiOutput();
  void CloseMidiOutput();
  // All Notes Off on every tone channel's MIDI channel.
  void SilenceNotes();
  // A note-on for each key the channels hold down (Sounding), as the write that started it sent
  // it: after a silence the notes sound on as the program left them.
  void ResoundHeldNotes();
  // After the latch has been given other values (a loaded state): the silence, then each held
  // note again, so the synthesizer sounds what the latch holds.
  void Resound();

 private:
  void PlayChannelNote(int channel);
};

}  // namespace zarvex
