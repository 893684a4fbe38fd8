// The sound latch's part of a saved state: the latched register bytes and the keys each tone
// channel holds down, decoded and checked apart from the latch so a refused state changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/StateSections.h"
#include "sound/SoundLatch.h"

namespace zarvex {

// The notes are the only part of a state whose size changes as the game plays: a list of two
// bytes a held note, at most one per key of each tone channel.
inline constexpr int MostHeldNotes = SoundToneChannels * MidiKeyCount;
inline constexpr std::size_t StateBytesPerHeldNote = 2;

struct TSoundLatchState {
  std::array<std::uint8_t, sizeof(TSoundLatch::ApuLatch)> Registers{};
  std::array<TSoundingKeys, SoundToneChannels> Sounding{};

  static TSoundLatchState Of(const TSoundLatch& latch);
  void ApplyTo(TSoundLatch& latch) const;  // leaves the MIDI output alone

  void Write(TStateWriter& out) const;
  // Throws TStateError.
  static TSoundLatchState Read(const TStateSections& sections);
};

}  // namespace zarvex
