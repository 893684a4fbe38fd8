/*
 * Packs a state of varying length into a buffer of fixed size and, by the length stored in front,
 * cuts it out again without its padding.
 */
#include "libretro/SizedState.h"

#include <algorithm>
#include <cstring>

#include "sound/SoundLatchState.h"

namespace zarvex {

std::size_t SizedStateRoom(std::size_t anyStateSize) {
  // The given state may already list held notes; adding a full list on top can leave spare room
  // but never too little.
  return SizedStateHeader + anyStateSize + MostHeldNotes * StateBytesPerHeldNote;
}

bool WriteSizedState(std::span<const std::uint8_t> state, std::span<std::uint8_t> into) {
  // The header test comes first, since the subtraction would wrap around for a buffer under 4
  // bytes.
  if (into.size() < SizedStateHeader || state.size() > into.size() - SizedStateHeader ||
      state.size() > UINT32_MAX) {
    return false;
  }
  const auto length = static_cast<std::uint32_t>(state.size());
  for (std::size_t at = 0; at < SizedStateHeader; ++at) {
    into[at] = static_cast<std::uint8_t>(length >> (8 * at));
  }
  // An empty state may have a null data pointer, which memcpy must not be given.
  if (!state.empty()) std::memcpy(into.data() + SizedStateHeader, state.data(), state.size());
  std::fill(into.begin() + static_cast<std::ptrdiff_t>(SizedStateHeader + state.size()), into.end(),
            std::uint8_t{0});
  return true;
}

std::optional<std::span<const std::uint8_t>> ReadSizedState(std::span<const std::uint8_t> from) {
  if (from.size() < SizedStateHeader) return std::nullopt;
  std::uint32_t length = 0;
  for (std::size_t at = 0; at < SizedStateHeader; ++at) {
    length |= static_cast<std::uint32_t>(from[at]) << (8 * at);
  }
  if (length > from.size() - SizedStateHeader) return std::nullopt;
  // The result is a view into the caller's buffer and lives no longer than it.
  return from.subspan(SizedStateHeader, length);
}

}  // namespace zarvex
