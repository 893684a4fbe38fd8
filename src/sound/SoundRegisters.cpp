// PLACEHOLDER: sound registers.
#include "machine/Machine.h"

namespace zarvex {
// Stores the byte and plays no note. Indexes count from $4000, so $4015 is element 21; a lower
// address would give a negative index.
void Machine::WriteSoundRegister(std::uint16_t address, std::uint8_t value) {
  ApuLatch[address - 0x4000] = value;
}
std::uint8_t Machine::ReadSoundRegister(std::uint16_t address) const {
  return ApuLatch[address - 0x4000];
}
void Machine::PlayApuNote(int, std::uint16_t, std::uint8_t) {}
void Machine::OpenMidiOutput() { Host.Midi->Open(); }
void Machine::CloseMidiOutput() { Host.Midi->Close(); }
}  // namespace zarvex
