// The 6502 core on its own: 64 KiB of plain memory behind the bus operations, and a scanline
// clock that never asks for anything. For tests, benchmarks and tools that need no machine.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"

namespace zarvex {

struct TFlatBus {
  std::uint8_t Memory[65536] = {};

  std::uint8_t BusRead(std::uint16_t address) { return Memory[address]; }
  void BusWrite(std::uint16_t address, std::uint8_t value) { Memory[address] = value; }
  std::uint8_t BusFetch(std::uint16_t address) const { return Memory[address]; }
  TInterruptKind ScanlineTick() { return ikNone; }
};

}  // namespace zarvex
