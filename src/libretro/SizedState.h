// The machine's state in a buffer of one size for the whole run of an image, as the frontend's
// rewind and run-ahead need: the state's length (4 bytes, little-endian), the state, then zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zarvex {

inline constexpr std::size_t SizedStateHeader = 4;

// The room for every state of an image, from one state of it: a state differs from another of
// the same image only in its list of held notes, which may grow to a note on every key.
std::size_t SizedStateRoom(std::size_t anyStateSize);

// False when the state does not fit into; the rest of into is zeroed.
bool WriteSizedState(std::span<const std::uint8_t> state, std::span<std::uint8_t> into);

// The state inside; none when the length does not fit the buffer.
std::optional<std::span<const std::uint8_t>> ReadSizedState(std::span<const std::uint8_t> from);

}  // namespace zarvex
