// The instruction costs and the N/Z lookup of the 6502 core.
#pragma once

#include <cstdint>

namespace zarvex {

// Cycles charged for each opcode; a taken branch adds one, nothing else does.
extern const std::uint8_t CycleTable[256];

// N and Z for an 8-bit result: $02 for zero, $80 for $80-$FF, 0 otherwise.
extern const std::uint8_t NZTable[256];

}  // namespace zarvex
