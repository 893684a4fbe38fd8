// The 6502 core. PLACEHOLDER: the instruction set and run loop are being written.
#pragma once

#include <cstdint>

#include "cpu/CpuState.h"

namespace zarvex {

extern const std::uint8_t CycleTable[256];
extern const std::uint8_t NZTable[256];

// Bus requirements: BusRead, BusWrite, BusFetch and ScanlineTick, resolved at compile time.
template <class Bus>
void CpuReset(TCpuState& s, Bus& bus) {
  s.Y = 0;
  s.X = 0;
  s.A = 0;
  s.P = 0x22;
  s.S = 0xFF;
  s.PC = bus.BusRead(0xFFFC);
  s.PC = static_cast<std::uint16_t>(s.PC | (bus.BusRead(0xFFFD) << 8));
  s.Budget = s.CyclesPerLine;
}

template <class Bus>
void CpuInterrupt(TCpuState&, Bus&, TInterruptKind) {}

template <class Bus>
void ExecuteInstruction(TCpuState& s, Bus& bus) {
  const std::uint8_t opcode = bus.BusFetch(s.PC);
  s.PC = static_cast<std::uint16_t>(s.PC + 1);
  s.Budget -= CycleTable[opcode];
}

template <class Bus>
std::uint16_t CpuStep(TCpuState& s, Bus& bus) {
  ExecuteInstruction(s, bus);
  return s.PC;
}

template <class Bus>
std::uint16_t CpuRun(TCpuState& s, Bus& bus) {
  for (;;) {
    ExecuteInstruction(s, bus);
    if (s.Budget > 0) continue;
    const TInterruptKind kind = bus.ScanlineTick();
    s.Budget = s.CyclesPerLine;
    if (kind == ikStop) return s.PC;
  }
}

}  // namespace zarvex
