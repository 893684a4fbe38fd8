// The sound registers: every byte written to $4000-$4015 is latched, and a write to a tone
// channel's period registers plays that channel's period as a MIDI note. Nothing is synthesised.
#include "sound/SoundLatch.h"

#include "sound/MidiMessage.h"

namespace zarvex {

namespace {

constexpr int kToneChannels = SoundToneChannels;  // all handled alike
constexpr std::uint32_t kClockDividend = 111860;
constexpr std::uint32_t kKeyDivisor = 49716;
constexpr std::uint8_t kFluteProgram = 73;
constexpr std::uint8_t kSoundingVelocity = 64;
constexpr int kHighestMidiKey = 127;

// Each channel owns four registers; the third holds the period's low 8 bits, the fourth its
// high 3 bits and the 5-bit length index.
constexpr int LowRegister(int channel) {
  return channel * 4 + 2;
}
constexpr int HighRegister(int channel) {
  return channel * 4 + 3;
}

int OctaveOf(std::uint16_t frequency) {
  // Lower bounds of octaves 8 down to 2; anything below is octave 1.
  constexpr std::uint16_t kOctaveFloors[] = {6209, 3105, 1553, 777, 389, 195, 98};
  int octave = 8;
  for (const std::uint16_t floor : kOctaveFloors) {
    if (frequency >= floor) return octave;
    --octave;
  }
  return 1;
}

// q AND $FF reaches 255, which no data byte may carry. Keys above 127 are moved down whole
// octaves into 116-127: the pitch class stays, the note stays as high as MIDI allows, and the
// mapping stays fixed so that a velocity-0 release still finds the key it started.
std::uint8_t MidiKeyOf(std::uint16_t frequency) {
  const int octave = OctaveOf(frequency);
  const std::uint32_t q = (static_cast<std::uint32_t>(frequency) << (20 - octave)) / kKeyDivisor;
  int key = static_cast<int>(q & 0xFF);
  while (key > kHighestMidiKey) key -= 12;
  return static_cast<std::uint8_t>(key);
}

}  // namespace

void TSoundLatch::WriteSoundRegister(std::uint16_t address, std::uint8_t value) {
  const int index = address - 0x4000;
  ApuLatch[index] = value;
  // $4010-$4015 (the sample channel and the enable switch) are only latched.
  if (index >= kToneChannels * 4 || (index & 2) == 0) return;

  PlayChannelNote(index / 4);
}

// The channel's note as its period registers hold it.
void TSoundLatch::PlayChannelNote(int channel) {
  const std::uint8_t high = ApuLatch[HighRegister(channel)];
  const std::uint32_t period = (high & 7u) * 256u + ApuLatch[LowRegister(channel)];
  // Period 0 gives 111860, which does not fit: its low 16 bits are passed on.
  const auto frequency = static_cast<std::uint16_t>(kClockDividend / (period + 1));
  const std::uint8_t velocity = (high >> 3) != 0 ? kSoundingVelocity : 0;
  PlayApuNote(channel, frequency, velocity);
}

void TSoundLatch::PlayApuNote(int channel, std::uint16_t frequency, std::uint8_t velocity) {
  const std::uint8_t key = MidiKeyOf(frequency);
  // Kept while muted too, so that the notes sound on when the sound comes back.
  Sounding[channel].Set(key, velocity != 0);
  if (Muted) return;
  // The flute goes to MIDI channel 0 before every note, whichever channel the note is for.
  Midi->ShortMessage(MidiShortMessage(MidiProgramChange, kFluteProgram));
  const auto noteOn = static_cast<std::uint8_t>(MidiNoteOn + channel);
  Midi->ShortMessage(MidiShortMessage(noteOn, key, velocity));
}

void TSoundLatch::OpenMidiOutput() {
  Midi->Open();
}

void TSoundLatch::SilenceNotes() {
  for (int channel = 0; channel < kToneChannels; ++channel) {
    const auto control = static_cast<std::uint8_t>(MidiControlChange + channel);
    Midi->ShortMessage(MidiShortMessage(control, MidiControllerAllNotesOff, 0));
  }
}

void TSoundLatch::ResoundHeldNotes() {
  if (Muted) return;
  for (int channel = 0; channel < kToneChannels; ++channel) {
    const auto noteOn = static_cast<std::uint8_t>(MidiNoteOn + channel);
    for (int key = 0; key < MidiKeyCount; ++key) {
      if (!Sounding[channel].Has(key)) continue;
      Midi->ShortMessage(MidiShortMessage(MidiProgramChange, kFluteProgram));
      Midi->ShortMessage(
          MidiShortMessage(noteOn, static_cast<std::uint8_t>(key), kSoundingVelocity));
    }
  }
}

void TSoundLatch::Resound() {
  SilenceNotes();
  ResoundHeldNotes();
}

// Notes are only ever released by a velocity-0 Note On, so without this a note would keep
// sounding on an external synthesizer after the cartridge is freed.
void TSoundLatch::CloseMidiOutput() {
  SilenceNotes();
  for (TSoundingKeys& keys : Sounding) keys = {};
  Midi->Close();
}

namespace {
class TSilentMidiOut final : public IMidiOut {
 public:
  void Open() override {}
  void ShortMessage(std::uint32_t) override {}
  void Close() override {}
};
}  // namespace

IMidiOut& SilentMidiOut() {
  static TSilentMidiOut silent;
  return silent;
}

}  // namespace zarvex
