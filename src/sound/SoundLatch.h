// The sound-register latch: the last byte written to each of $4000-$4017, and the MIDI note that
// a write to a tone channel's period registers plays. The machine holds one and hands it the
// register accesses; nothing here knows the rest of the machine.
#pragma once

#include <cstdint>

#include "sound/MidiOut.h"

namespace zarvex {

class TSoundLatch {
 public:
  // $4000-$4017, indexed by address - $4000; $4017's last write is kept here too. $4016's slot
  // stays 0: that write is the controller ports' strobe, which they keep.
  std::uint8_t ApuLatch[24] = {};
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
  // A note-on for each note the registers hold (a channel whose length index is not 0), as the
  // write that started it sent it: after a silence the notes sound on as the program left them.
  void ResoundHeldNotes();

 private:
  void PlayChannelNote(int channel);
};

}  // namespace zarvex
