// The console's 64 colours and the 256-entry colour table the frame buffer is shown through.
#pragma once

#include <array>
#include <cstdint>

namespace zarvex {

struct TRgb {
  std::uint8_t Red;
  std::uint8_t Green;
  std::uint8_t Blue;
};

inline constexpr int SystemColourCount = 64;
inline constexpr int ColourTableSize = 256;

// Colour number n is SystemPalette[n]: row n AND 15, column n >> 4 of the console's chart.
extern const std::array<TRgb, SystemColourCount> SystemPalette;

// One entry in the order an 8-bit bitmap's colour table stores it.
struct TColourEntry {
  std::uint8_t Blue;
  std::uint8_t Green;
  std::uint8_t Red;
  std::uint8_t Reserved;
};

using TColourTable = std::array<TColourEntry, ColourTableSize>;

// Entries 0-63 are the system colours. Palette bytes keep all eight bits, so numbers 64-255
// reach the frame buffer too; they repeat the system colours (entry n shows colour n AND 63),
// which is what the console's own 6-bit colour lines would show for such a byte.
const TColourTable& ColourTable();

}  // namespace zarvex
