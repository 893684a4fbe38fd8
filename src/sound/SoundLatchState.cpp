/*
 * Carries the latch's registers and held keys into and out of a saved state. Of copies them from a
 * latch and Write stores them as two sections; Read builds a fresh state from those sections, and
 * ApplyTo copies it into a latch. ApplyTo sends no MIDI, so the synthesizer follows the new keys
 * only once the latch's Resound is called.
 */
#include "sound/SoundLatchState.h"

#include <algorithm>
#include <string>

namespace zarvex {

namespace {
constexpr TSectionTag kRegistersTag = SectionTag("SNDR");
constexpr TSectionTag kNotesTag = SectionTag("NOTE");
}  // namespace

TSoundLatchState TSoundLatchState::Of(const TSoundLatch& latch) {
  TSoundLatchState state;
  std::copy(std::begin(latch.ApuLatch), std::end(latch.ApuLatch), state.Registers.begin());
  std::copy(std::begin(latch.Sounding), std::end(latch.Sounding), state.Sounding.begin());
  return state;
}

void TSoundLatchState::ApplyTo(TSoundLatch& latch) const {
  std::copy(Registers.begin(), Registers.end(), std::begin(latch.ApuLatch));
  std::copy(Sounding.begin(), Sounding.end(), std::begin(latch.Sounding));
}

// The notes as a list of (channel, key): mostly empty or a few entries.
void TSoundLatchState::Write(TStateWriter& out) const {
  out.Begin(kRegistersTag);
  out.Bytes(Registers);
  out.End();

  // The count precedes the pairs, so the keys are walked twice; both walks must pick the same keys
  // or the reader takes the wrong number of pairs. At most 4 * 128 = 512, it fits 16 bits.
  std::uint16_t count = 0;
  for (const TSoundingKeys& keys : Sounding) {
    for (int key = 0; key < MidiKeyCount; ++key)
      count = static_cast<std::uint16_t>(count + keys.Has(key));
  }
  out.Begin(kNotesTag);
  out.U16(count);
  for (int channel = 0; channel < SoundToneChannels; ++channel) {
    for (int key = 0; key < MidiKeyCount; ++key) {
      if (!Sounding[static_cast<std::size_t>(channel)].Has(key)) continue;
      out.U8(static_cast<std::uint8_t>(channel));
      out.U8(static_cast<std::uint8_t>(key));
    }
  }
  out.End();
}

TSoundLatchState TSoundLatchState::Read(const TStateSections& sections) {
  TSoundLatchState state;
  TSectionReader registers = sections.Required(kRegistersTag);
  registers.Bytes(state.Registers);
  registers.Finish();

  TSectionReader notes = sections.Required(kNotesTag);
  const std::uint16_t count = notes.U16();
  if (count > MostHeldNotes) {
    notes.Fail(std::to_string(count) + " held notes, more than the " +
               std::to_string(MostHeldNotes) + " keys of the tone channels");
  }
  for (int k = 0; k < count; ++k) {
    const std::uint8_t channel = notes.U8();
    const std::uint8_t key = notes.U8();
    // Both range checks must come before the lookups below: channel 4 would index past Sounding,
    // and key 128 past the two words of Bits.
    if (channel >= SoundToneChannels) notes.Fail("a note on channel " + std::to_string(channel));
    if (key >= MidiKeyCount) notes.Fail("a note of key " + std::to_string(key));
    TSoundingKeys& keys = state.Sounding[channel];
    // Write emits a held key once, so a repeated pair cannot have come from it.
    if (keys.Has(key)) notes.Fail("key " + std::to_string(key) + " held twice");
    keys.Set(key, true);
  }
  notes.Finish();
  return state;
}

}  // namespace zarvex
