// What an environment sees after a step, written straight into the caller's array: the picture in
// colour or as colour numbers, the work RAM, or the picture in grey scaled down to 84 x 84.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/Emulator.h"

namespace zarvex {

enum class TObservationKind { Rgb, Indices, Ram, Gray84 };

inline constexpr int GraySide = 84;
inline constexpr std::size_t WorkRamSize = 2048;

// Throws std::invalid_argument for a name that is none of "rgb", "indices", "ram", "gray84".
TObservationKind ObservationKindNamed(const std::string& name);

// The array's shape, rows first; a third extent of 0 means two dimensions, a second of 0 one.
struct TObservationShape {
  std::size_t Extents[3] = {0, 0, 0};
  std::size_t Bytes() const;
};
TObservationShape ObservationShape(TObservationKind kind);

// Writes ObservationShape(kind).Bytes() bytes at into.
void WriteObservation(TObservationKind kind, const TEmulator& emulator, std::uint8_t* into);

// The same in parts of whole rows that threads can write side by side: part 0 to
// ObservationParts(kind) - 1, each at its place in the array at into.
int ObservationParts(TObservationKind kind);
void WriteObservationPart(TObservationKind kind, const TEmulator& emulator, std::uint8_t* into,
                          int part);

// The picture as 240 x 256 x 3 bytes of red, green and blue.
void WriteRgb(const TFrameBuffer& frame, std::uint8_t* into);

}  // namespace zarvex
